// The window while long work runs, through the desk and the real window
// (offscreen): the longest gap between two turns of the event loop during a
// 1 GiB import and during a tax packet export of 200 documents of 1 MiB, and
// the time from Cancel to the end of the unwind of a 1 GiB import stopped
// halfway. A turn is one return of QCoreApplication::processEvents, called
// in a loop until the action's banner or alert shows; the action itself is
// started from a queued call, so a window that blocks shows the whole action
// as one gap. Prints `name: value` lines.

#include "desk/desk.h"
#include "stall.h"
#include "storage/progress.h"
#include "ui/window.h"

#include <QApplication>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace quillbox;
using namespace quillbox::bench;

namespace {

constexpr std::size_t mib = std::size_t{1} << 20;

bool saved(const Desk& desk) {
    return desk.state().banner.rfind("Saved", 0) == 0 || desk.state().issue.has_value();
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
        window.show();
        QCoreApplication::processEvents();

        const fs::path big = work.path / "big.pdf";
        writeRandom(big, 1024 * mib, 1);

        // Cancel halfway through the import.
        addBusiness(desk, "Cancelled import");
        platform.answers.push_back({big});
        desk.beginRecord(true);
        Clock::time_point cancelled{};
        bool asked = false;
        longestTurn([&] { desk.save(); }, [&] { return asked && !desk.working(); },
                    [&] {
                        const Desk::Job* job = desk.job();
                        if (!asked && job) {
                            const auto now = job->progress->snapshot();
                            if (now.totalBytes > 0 && now.bytes * 2 >= now.totalBytes) {
                                cancelled = Clock::now();
                                asked = true;
                                desk.stopJob();
                            }
                        }
                    });
        const double cancel = ms(Clock::now() - cancelled);
        desk.dismiss();

        // The whole import.
        addBusiness(desk, "Import");
        platform.answers.push_back({big});
        desk.beginRecord(true);
        const double importStall = longestTurn([&] { desk.save(); }, [&] { return saved(desk); });
        if (desk.state().issue) {
            throw std::runtime_error(*desk.state().issue);
        }
        fs::remove(big);

        // A packet of 200 documents.
        addBusiness(desk, "Export");
        const fs::path sources = work.path / "sources";
        fs::create_directory(sources);
        std::vector<fs::path> files;
        for (int i = 0; i < 200; ++i) {
            files.push_back(sources / ("receipt-" + std::to_string(i) + ".pdf"));
            writeRandom(files.back(), mib, 1000 + static_cast<std::uint64_t>(i));
        }
        platform.answers.push_back(files);
        desk.beginRecord(true);
        longestTurn([&] { desk.save(); }, [&] { return saved(desk); });
        const fs::path out = work.path / "out";
        fs::create_directory(out);
        desk.clearBanner();
        desk.openExport(false);
        platform.answers.push_back({out});
        const double exportStall =
            longestTurn([&] { desk.exportFirm(); }, [&] { return saved(desk); });
        if (desk.state().issue) {
            throw std::runtime_error(*desk.state().issue);
        }

        std::cout << "ui-stall-import-1gib-ms: " << importStall << "\n"
                  << "ui-stall-export-200-ms: " << exportStall << "\n"
                  << "cancel-import-1gib-ms: " << cancel << "\n";
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "jobs_qtbench: " << e.what() << "\n";
        return 1;
    }
}
