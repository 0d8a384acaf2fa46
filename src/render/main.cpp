// Draws one document's pages for the window, in a process of its own, so that
// a hostile or broken document can exhaust only this process. The document is
// the descriptor 3 the window handed over; requests arrive as lines on
// standard input, answers leave on standard output:
//   start:               "pages N K\n" then K lines "W H\n" (points) for the first
//                        K pages (later ones: as the last), or "failed\n"
//   "page I WIDTH\n"  -> "image I W H\n" and W*H*4 bytes (ARGB32, premultiplied)
//   "text I\n"        -> "text I LENGTH\n" and LENGTH bytes of UTF-8
// Anything else, or a page that cannot be drawn, ends the process.
// With the word "words" it reads a PDF's words instead: the text of every page
// in turn, each followed by a line break, up to 4 MiB, then it ends; nothing
// is drawn, so the toolkit starts without a platform or fonts.
#include "render/pages.h"
#include "render/sandbox.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImageReader>
#include <QLibraryInfo>
#include <QPainter>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

using namespace quillbox::render;

constexpr int documentFd = 3;
constexpr int widest = 4096;
constexpr int listed = 256;           // pages whose size is sent up front
constexpr qint64 largest = 64 << 20;  // bytes of one answered image
constexpr qint64 mostWords = 4 << 20; // bytes of a document's words

bool send(const QByteArray& bytes) {
    return std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout) == size_t(bytes.size());
}

// Opens the fonts the text pages use while files can still be read freely,
// and for an image every image-format plugin (which reading one tries in
// turn), so that the libraries they need are loaded before confine() and
// only fonts remain to be opened later.
void warmUp(Kind kind) {
    QImage scratch(8, 8, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&scratch);
    painter.setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    painter.drawText(QPointF(0, 8), QStringLiteral("Aa0"));
    if (kind == Kind::image) {
        QBuffer nothing;
        nothing.open(QIODevice::ReadOnly);
        QImageReader(&nothing).canRead();
    }
}

// What drawing text may still open once confined: fontconfig's configuration
// and caches, the fonts of the system and of the user (a fallback font is
// opened when a text first needs it) and Qt's plugins.
Access drawing() {
    const QString home = QDir::homePath();
    const auto xdg = [&home](const char* name, const QString& otherwise) {
        const QString set = qEnvironmentVariable(name);
        return set.startsWith(u'/') ? set : home + otherwise;
    };
    const QStringList folders = {
        QStringLiteral("/etc/fonts"),
        QStringLiteral("/usr/share/fontconfig"),
        QStringLiteral("/usr/share/fonts"),
        QStringLiteral("/usr/local/share/fonts"),
        QStringLiteral("/var/cache/fontconfig"),
        xdg("XDG_CONFIG_HOME", QStringLiteral("/.config")) + QStringLiteral("/fontconfig"),
        xdg("XDG_DATA_HOME", QStringLiteral("/.local/share")) + QStringLiteral("/fonts"),
        xdg("XDG_CACHE_HOME", QStringLiteral("/.cache")) + QStringLiteral("/fontconfig"),
        home + QStringLiteral("/.fonts"),
        QLibraryInfo::path(QLibraryInfo::PluginsPath),
    };
    Access access;
    for (const QString& folder : folders) {
        access.readable.push_back(QFile::encodeName(folder).toStdString());
    }
    // Qt's pools for image work start up to a thread per processor each.
    access.threads = 2 * QThread::idealThreadCount() + 8;
    return access;
}

// A PDF's words, for the documents search.
int words(char* program) {
    int toolkitArgc = 1;
    char* toolkitArgv[] = {program, nullptr};
    QCoreApplication application(toolkitArgc, toolkitArgv);
    // The PDF engine may look for system fonts while it reads the text.
    if (!confine(drawing())) {
        return 1;
    }
    const std::unique_ptr<Pages> pages = open(Kind::pdf, documentFd);
    if (!pages) {
        return 1;
    }
    qint64 sent = 0;
    for (int index = 0; index < pages->count() && sent < mostWords; ++index) {
        QByteArray text = pages->text(index).toUtf8();
        text.truncate(qsizetype(std::min<qint64>(text.size(), mostWords - sent)));
        text += '\n';
        if (!send(text)) {
            return 1;
        }
        sent += text.size();
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    limit();
    if (argc != 2) {
        return 2;
    }
    const std::string word = argv[1];
    if (word == "words") {
        return words(argv[0]);
    }
    Kind kind;
    if (word == "pdf") {
        kind = Kind::pdf;
    } else if (word == "image") {
        kind = Kind::image;
    } else if (word == "text") {
        kind = Kind::text;
    } else {
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int toolkitArgc = 1;
    char* toolkitArgv[] = {argv[0], nullptr};
    QGuiApplication application(toolkitArgc, toolkitArgv);
    warmUp(kind);
    if (!confine(drawing())) {
        send("failed\n");
        return 1;
    }

    const std::unique_ptr<Pages> pages = open(kind, documentFd);
    if (!pages) {
        send("failed\n");
        return 1;
    }
    const int count = pages->count();
    const QList<QSizeF> sizes = pages->sizes(listed);
    QByteArray head =
        "pages " + QByteArray::number(count) + ' ' + QByteArray::number(sizes.size()) + '\n';
    for (const QSizeF& size : sizes) {
        head += QByteArray::number(size.width(), 'f', 2) + ' ' +
                QByteArray::number(size.height(), 'f', 2) + '\n';
    }
    if (!send(head) || std::fflush(stdout) != 0) {
        return 1;
    }

    char line[128];
    while (std::fgets(line, sizeof line, stdin) != nullptr) {
        int index = -1;
        int width = 0;
        if (std::sscanf(line, "page %d %d", &index, &width) == 2) {
            if (index < 0 || index >= count || width < 1 || width > widest) {
                return 2;
            }
            QImage image = pages->draw(index, width);
            if (image.isNull()) {
                return 1;
            }
            image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
            const qint64 bytes = qint64(image.width()) * image.height() * 4;
            if (bytes > largest) {
                return 1;
            }
            QByteArray answer = "image " + QByteArray::number(index) + ' ' +
                                QByteArray::number(image.width()) + ' ' +
                                QByteArray::number(image.height()) + '\n';
            if (!send(answer)) {
                return 1;
            }
            for (int y = 0; y < image.height(); ++y) {
                if (std::fwrite(image.constScanLine(y), 4, size_t(image.width()), stdout) !=
                    size_t(image.width())) {
                    return 1;
                }
            }
        } else if (std::sscanf(line, "text %d", &index) == 1) {
            if (index < 0 || index >= count) {
                return 2;
            }
            const QByteArray words = pages->text(index).toUtf8();
            if (!send("text " + QByteArray::number(index) + ' ' + QByteArray::number(words.size()) +
                      '\n') ||
                !send(words)) {
                return 1;
            }
        } else {
            return 2;
        }
        if (std::fflush(stdout) != 0) {
            return 1;
        }
    }
    return 0;
}
