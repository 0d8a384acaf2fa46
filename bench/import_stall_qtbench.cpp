// Importing 1,000 files of 10 KB through the real window (offscreen), into a
// business of 98,999 records and into an empty one, from Save until the
// banner shows and the window has drawn the new entries: the longest turn of
// the event loop meanwhile and the whole time. The crowded business is full
// after one import, so each figure is of one run.
// Prints `name: value` lines.

#include "desk/desk.h"
#include "index_gen.h"
#include "model/codec.h"
#include "stall.h"
#include "ui/window.h"
#include "work.h"

#include <QApplication>

#include <algorithm>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <vector>

namespace fs = std::filesystem;
using namespace quillbox;
using namespace quillbox::bench;

namespace {

struct Run {
    double worst = 0; // ms
    double whole = 0; // ms
};

void waitIdle(Desk& desk) {
    while (desk.working()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    }
}

// One import of `files` into the business at `position`, measured from Save.
Run importInto(Desk& desk, Scripted& platform, int position, const std::vector<fs::path>& files) {
    desk.select(position);
    desk.show(Page::files);
    QCoreApplication::processEvents();
    desk.clearBanner();
    platform.answers.push_back(files);
    desk.beginRecord(true);
    const Clock::time_point start = Clock::now();
    Run run;
    if (desk.state().modal != Sheet::record) {
        throw std::runtime_error("the entry sheet did not open");
    }
    run.worst = longestTurn(
        [&] { desk.save(); },
        [&] { return !desk.working() && (!desk.state().banner.empty() || desk.state().issue); });
    // The turn that follows draws what the banner's change laid out.
    const Clock::time_point before = Clock::now();
    QCoreApplication::processEvents();
    run.worst = std::max(run.worst, ms(Clock::now() - before));
    run.whole = ms(Clock::now() - start);
    if (desk.state().issue) {
        throw std::runtime_error(*desk.state().issue);
    }
    return run;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    try {
        Work work;
        const fs::path root = work.path / "library";
        fs::create_directories(root);
        Firm crowded = largeBusiness(98'999);
        Firm empty = Firm::init("Empty Studio", Structure::soleProprietorship, "Maine");
        {
            std::ofstream out(root / "library.json", std::ios::binary);
            out << codec::encode(std::vector<Firm>{crowded, empty});
        }
        Scripted platform;
        Desk desk(platform);
        desk.start(root);
        waitIdle(desk);
        ui::Window window(desk);
        window.resize(1100, 760);
        window.show();
        QCoreApplication::processEvents();
        if (!desk.state().trouble.empty()) {
            throw std::runtime_error(desk.state().trouble);
        }

        std::vector<fs::path> files;
        const fs::path folder = work.path / "files";
        fs::create_directories(folder);
        for (int i = 0; i < 1000; ++i) {
            files.push_back(folder / ("receipt-" + std::to_string(i) + ".pdf"));
            writeRandom(files.back(), 10 * 1024, std::uint64_t(i));
        }
        // The empty business first, so that the files' pages are cached for both.
        const Run intoEmpty = importInto(desk, platform, 1, files);
        const Run intoCrowded = importInto(desk, platform, 0, files);
        std::cout << "ui-stall-import-into-empty-ms: " << intoEmpty.worst << "\n"
                  << "ui-stall-import-into-99k-ms: " << intoCrowded.worst << "\n"
                  << "ui-import-1000-into-99k-ms: " << intoCrowded.whole << "\n"
                  << "ui-import-1000-into-empty-ms: " << intoEmpty.whole << "\n"
                  << "import-1000-into-99k-vs-empty: " << intoCrowded.whole / intoEmpty.whole
                  << "\n";
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "import_stall_qtbench: " << e.what() << "\n";
        return 1;
    }
}
