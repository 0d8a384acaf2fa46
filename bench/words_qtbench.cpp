// Reading the text of 500 stored PDFs as the documents search does (the
// verified read of each copy, then its words from the page renderer, a
// process of its own per document) against poppler's `pdftotext` over the
// same files, one after the other. Prints `name: value` lines, the ratio last.

#include "desk/helpers.h"
#include "desk/rendered_text.h"
#include "desk/words.h"
#include "model/firm.h"
#include "pdf.h"
#include "storage/library.h"

#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <spawn.h>
#include <string>
#include <vector>

// Fills a temporary folder with small generated PDFs, attaches them to a new library, then times
// two ways of getting their text: DocumentWords driven by this thread's event loop, and one
// pdftotext child per original file. The two sides alternate over three runs, and the middle time
// of each is reported. Every pass shares the same library and firm, so attaching comes before the
// first reading, and the oversized PDF is added only after the last timed run.
extern char** environ;

using namespace quillbox;

namespace {

constexpr int documents = 500;

double seconds(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Waits for the child before returning, so calls in a row never overlap. A failed spawn, a
// non-zero exit and death by a signal all give false.
bool pdftotext(const std::string& file) {
    const char* argv[] = {"pdftotext", "-q", file.c_str(), "/dev/null", nullptr};
    pid_t child = 0;
    if (::posix_spawnp(&child, "pdftotext", nullptr, nullptr, const_cast<char**>(argv), environ) !=
        0) {
        return false;
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

int main(int argc, char** argv) {
    // Must run before the application object exists, since Qt picks its platform plugin there. A
    // value already set wins; an empty one counts as unset.
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication application(argc, argv);
    QTemporaryDir folder;
    std::vector<Library::Path> files;
    for (int i = 0; i < documents; ++i) {
        const QString path = folder.path() + QStringLiteral("/%1.pdf").arg(i);
        {
            // The painter is destroyed before the writer at the end of this scope, which completes
            // the PDF before its path is used.
            QPdfWriter writer(path);
            QPainter painter(&writer);
            for (int page = 0; page < 3; ++page) {
                if (page > 0) {
                    writer.newPage();
                }
                for (int line = 0; line < 40; ++line) {
                    painter.drawText(300, 300 + line * 300,
                                     QStringLiteral("Invoice %1 page %2 line %3: office supplies, "
                                                    "harbor delivery, total due 42.%4")
                                         .arg(i)
                                         .arg(page)
                                         .arg(line)
                                         .arg(line % 100));
                }
            }
        }
        files.push_back(path.toStdString());
    }
    Library lib = Library::init((folder.path() + QStringLiteral("/lib")).toStdString());
    Firm firm = Firm::init("Harbor Bakery", StructureTerm::fromToken("Sole proprietor"), "");
    Record kind;
    kind.year = 2025;
    kind.mode = Mode::record;
    kind.category = Category::receipts;
    Library::Attached attached = lib.attach(files, kind, firm);
    Library::finish(attached);

    std::vector<double> ours, theirs;
    std::size_t characters = 0;
    for (int run = 0; run < 3; ++run) {
        auto start = std::chrono::steady_clock::now();
        {
            // A new reader for each run keeps results of an earlier run out of the timing; its
            // construction is counted.
            DocumentWords words(std::make_unique<RenderedText>(helperProgram("quillbox-render")));
            words.want(lib, {firm});
            while (words.total() != 0) {
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
            }
            ours.push_back(seconds(start));
            // Reset in each run, so the printed size is that of the last run, not a sum of three.
            // The counting comes after the clock has stopped.
            characters = 0;
            for (const Record& record : firm.records) {
                if (const DocumentWords::Text* text = words.find(record.hash)) {
                    characters += text->shown.size();
                }
            }
        }
        start = std::chrono::steady_clock::now();
        for (const auto& file : files) {
            // One failure ends the benchmark, as a time over fewer documents could not be
            // compared.
            if (!pdftotext(file)) {
                std::fprintf(stderr, "pdftotext failed (is poppler-utils installed?)\n");
                return 1;
            }
        }
        theirs.push_back(seconds(start));
    }
    // The same library with a PDF whose one page inflates to a gibibyte of
    // drawing: its reading runs in the renderer, so the window's own peak
    // (the whole run's, for this process) stays that of an ordinary run.
    const QString bombPath = folder.path() + QStringLiteral("/bomb.pdf");
    {
        // Closed at the end of this scope, so the bytes are written out before the file is
        // attached.
        QFile bomb(bombPath);
        bomb.open(QIODevice::WriteOnly);
        bomb.write(hardening::contentBomb(qint64(1) << 30));
    }
    Library::Attached withBomb = lib.attach({bombPath.toStdString()}, kind, firm);
    Library::finish(withBomb);
    {
        DocumentWords words(std::make_unique<RenderedText>(helperProgram("quillbox-render")));
        words.want(lib, {firm});
        while (words.total() != 0) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        }
    }
    // RUSAGE_SELF leaves out child processes. Linux gives ru_maxrss in KiB, so 204800 prints as
    // 200.0.
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    std::printf("words-bomb-window-peak-mb: %.1f\n", double(usage.ru_maxrss) / 1024.0);

    // With three sorted samples, index 1 is the median. The ratio divides the two medians: 2 s
    // against 4 s prints 0.500, and below 1 means DocumentWords was faster.
    std::sort(ours.begin(), ours.end());
    std::sort(theirs.begin(), theirs.end());
    std::printf("document-words-text-bytes: %zu\n", characters);
    std::printf("document-words-500-pdfs-s: %.3f\n", ours[1]);
    std::printf("document-words-500-pdftotext-s: %.3f\n", theirs[1]);
    std::printf("document-words-500-pdfs-vs-pdftotext: %.3f\n", ours[1] / theirs[1]);
    return 0;
}
