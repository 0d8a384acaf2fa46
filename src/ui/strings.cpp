/*
 * qs and str pass explicit lengths, so a view needs no terminating zero and zeros inside a text
 * survive.
 */
#include "ui/strings.h"

#include "desk/sentence.h"

namespace quillbox::ui {

QString qs(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

QString said(std::string_view utf8) {
    return qs(translated(utf8));
}

std::string str(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    return std::string(bytes.constData(), std::size_t(bytes.size()));
}

} // namespace quillbox::ui
