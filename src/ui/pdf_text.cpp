/*
 * Turns a file's bytes into text, through QtPdf when the extension is exactly "pdf" and through
 * words::plainText otherwise.
 */
#include "ui/pdf_text.h"

#include "exchange/words.h"

#include <QBuffer>
#include <QByteArray>
#include <QPdfDocument>
#include <QPdfSelection>

namespace quillbox::ui {

std::string PdfText::text(std::string_view bytes, std::string_view extension) {
    if (extension != "pdf") {
        return words::plainText(bytes);
    }
    QByteArray data(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    if (!buffer.open(QIODevice::ReadOnly)) {
        return {};
    }
    // Declared after the buffer it reads from, so it is destroyed first.
    QPdfDocument document;
    document.load(&buffer);
    if (document.status() != QPdfDocument::Status::Ready) {
        return {};
    }
    QString all;
    for (int page = 0; page < document.pageCount(); ++page) {
        all += document.getAllText(page).text();
        // Keeps the last word of a page apart from the first of the next.
        all += QLatin1Char('\n');
    }
    return all.toStdString();
}

} // namespace quillbox::ui
