/*
 * Reads the raw command line twice, for two questions: whether to print a text or open the window,
 * and which files to open. request stops at the first option it knows, while openUrls knows no
 * options and judges each word by the file system alone. Both skip index 0, the program's name,
 * and leave argv as it was. The two text functions build what is printed in place of a window.
 */
#include "app/arguments.h"

#include "version/version.h"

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
        // stat follows links, so a link to a folder is skipped like the folder, and a link that
        // leads nowhere counts as missing.
        if (word.isEmpty() || ::stat(word.constData(), &info) != 0 || S_ISDIR(info.st_mode)) {
            continue;
        }
        std::error_code error;
        // Lexically absolute only: resolving ".." or links here could name
        // another file than the one the user meant.
        const std::filesystem::path absolute =
            std::filesystem::absolute(std::filesystem::path(word.toStdString()), error);
        // This overload reports a failure in `error` instead of throwing, so one bad word costs
        // only itself.
        if (error) {
            continue;
        }
        const QByteArray bytes(absolute.c_str());
        const QString path = QFile::decodeName(bytes);
        // A name that does not survive the way to text and back would give a URL for some other
        // file.
        if (QFile::encodeName(path) != bytes) {
            continue;
        }
        urls.append(QUrl::fromLocalFile(path));
    }
    return urls;
}

Request request(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const QByteArray word(argv[i]);
        // With "-- --help" the search ends here and the window opens.
        if (word == "--") {
            break;
        }
        if (word == "--version") {
            return Request::version;
        }
        if (word == "--help") {
            return Request::help;
        }
    }
    return Request::window;
}

QString versionText() {
    return QStringLiteral("Quillbox %1\n").arg(QLatin1String(version));
}

QString helpText(const QString& folder) {
    return QStringLiteral(
               "Usage: quillbox [PLAN-FILE...]\n"
               "\n"
               "Quillbox keeps the papers and figures that a small business needs for its\n"
               "taxes on this computer: verified copies of documents, income and expense\n"
               "entries, and a checklist of tasks with due dates. It has no accounts, no\n"
               "server and uses no network.\n"
               "\n"
               "Each PLAN-FILE is a starter plan, a file ending in \".quillboxplan\": it opens\n"
               "the sheet for a new business, filled in from the plan. Other words are\n"
               "ignored. When Quillbox is already running, the files go to its window.\n"
               "\n"
               "The library, with every business and its documents, is the folder\n"
               "  %1\n"
               "\n"
               "Options:\n"
               "  --help     show this text and exit\n"
               "  --version  show the version and exit\n")
        .arg(folder);
}

} // namespace quillbox::app
