#include "app/arguments.h"

#include <QByteArray>
#include <QFile>

#include <filesystem>
#include <system_error>

#include <sys/stat.h>

namespace quillbox::app {

QList<QUrl> openUrls(int argc, char** argv) {
    QList<QUrl> urls;
    for (int i = 1; i < argc; ++i) {
        const QByteArray word(argv[i]);
        struct stat info {};
        if (word.isEmpty() || ::stat(word.constData(), &info) != 0 || S_ISDIR(info.st_mode)) {
            continue;
        }
        std::error_code error;
        // Lexically absolute only: resolving ".." or links here could name
        // another file than the one the user meant.
        const std::filesystem::path absolute =
            std::filesystem::absolute(std::filesystem::path(word.toStdString()), error);
        if (error) {
            continue;
        }
        const QByteArray bytes(absolute.c_str());
        const QString path = QFile::decodeName(bytes);
        if (QFile::encodeName(path) != bytes) {
            continue;
        }
        urls.append(QUrl::fromLocalFile(path));
    }
    return urls;
}

} // namespace quillbox::app
