// Opening previews of hostile documents in the real window (offscreen): the
// longest gap between two turns of the window's event loop from the click
// that opens a preview until its first page is drawn (or the preview has
// given up), scrolling halfway down a long document, and closing it again.
// The documents are a PDF whose content stream inflates to 1 GiB, a PDF of
// 100,000 pages and a text of 1.2 MB of combining marks. Prints
// `preview-open-stall-ms` (the worst of the three) and the figure of each.

#include "desk/desk.h"
#include "pdf.h"
#include "stall.h"
#include "ui/preview.h"
#include "ui/window.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QFile>
#include <QScrollBar>

#include <iostream>
#include <stdexcept>
#include <string>

namespace fs = std::filesystem;
using namespace quillbox;
using namespace quillbox::bench;

namespace {

// The preview the window shows, if any.
ui::Preview* shown(const ui::Window& window) {
    for (auto* preview : window.findChildren<ui::Preview*>()) {
        if (preview->isVisible()) {
            return preview;
        }
    }
    return nullptr;
}

// Opens the preview of `record`, waits for its first page (or its end),
// scrolls halfway and waits for the page there, then closes it: the longest
// stall of the window meanwhile. A renderer that works on past `patience`
// ends the wait; the window's stalls until then still count.
double previewStall(Desk& desk, const ui::Window& window, const Record& record) {
    const auto patience = std::chrono::seconds(20);
    const Clock::time_point until = Clock::now() + patience;
    bool scrolled = false;
    // A page far down has been drawn since the scroll.
    bool farDrawn = false;
    const double opening = longestTurn(
        [&] { desk.openPreview(record); },
        [&] {
            const ui::Preview* preview = shown(window);
            if (Clock::now() > until || desk.state().issue) {
                return true;
            }
            if (preview == nullptr) {
                return false;
            }
            const auto state = preview->state();
            if (state == ui::Preview::State::failed || state == ui::Preview::State::other) {
                return true;
            }
            if (state != ui::Preview::State::pages) {
                return false;
            }
            // The first page, then (for a long document) one far down.
            return scrolled ? farDrawn
                            : preview->pageCount() < 2 && !preview->pageImage(0).isNull();
        },
        [&] {
            ui::Preview* preview = shown(window);
            if (!scrolled && preview != nullptr && preview->pageCount() >= 2 &&
                !preview->pageImage(0).isNull()) {
                auto* view =
                    preview->findChild<QAbstractScrollArea*>(QStringLiteral("previewPages"));
                QObject::connect(preview, &ui::Preview::pageDrawn, preview,
                                 [&farDrawn](int index) { farDrawn = farDrawn || index > 10; });
                view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum() / 2);
                scrolled = true;
            }
        });
    if (desk.state().issue) {
        throw std::runtime_error(*desk.state().issue);
    }
    // How the preview ended, for the reader of the figures.
    if (const ui::Preview* preview = shown(window)) {
        const auto state = preview->state();
        std::cerr << record.filename << ": "
                  << (state == ui::Preview::State::failed  ? "could not be shown"
                      : state == ui::Preview::State::pages ? "drawn"
                                                           : "still loading")
                  << " after " << ms(Clock::now() - (until - patience)) << " ms\n";
    }
    const double closing =
        longestTurn([&] { desk.dismiss(); }, [&] { return shown(window) == nullptr; });
    return std::max(opening, closing);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    try {
        Work work;
        Scripted platform;
        Desk desk(platform);
        desk.start(work.path / "library");
        ui::Window window(desk);
        window.resize(1100, 800);
        window.show();
        QCoreApplication::processEvents();

        const auto write = [&](const std::string& name, const QByteArray& bytes) {
            const fs::path file = work.path / name;
            QFile out(QFile::decodeName(file.c_str()));
            if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size()) {
                throw std::runtime_error("cannot write " + file.string());
            }
            return file;
        };
        QByteArray marks = "a";
        while (marks.size() < 1'200'000) {
            marks += "\xcc\x81"; // U+0301, all on the first letter
        }
        const std::vector<fs::path> documents{
            write("bomb.pdf", hardening::contentBomb(qint64{1} << 30)),
            write("pages.pdf", hardening::manyPages(100'000)),
            write("marks.txt", marks),
        };

        addBusiness(desk, "Previews");
        platform.answers.push_back(documents);
        desk.beginRecord(true);
        desk.save();
        while (desk.working()) {
            QCoreApplication::processEvents();
        }
        if (desk.state().issue) {
            throw std::runtime_error(*desk.state().issue);
        }

        const std::vector<Record> records = desk.current()->records;
        double worst = 0;
        for (const char* name : {"bomb.pdf", "pages.pdf", "marks.txt"}) {
            const auto found = std::find_if(records.begin(), records.end(),
                                            [&](const Record& r) { return r.filename == name; });
            if (found == records.end()) {
                throw std::runtime_error(std::string("no record for ") + name);
            }
            const double stall = previewStall(desk, window, *found);
            std::cout << "preview-open-stall-" << fs::path(name).stem().string() << "-ms: " << stall
                      << "\n";
            worst = std::max(worst, stall);
        }
        std::cout << "preview-open-stall-ms: " << worst << "\n";
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "preview_qtbench: " << e.what() << "\n";
        return 1;
    }
}
