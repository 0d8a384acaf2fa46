// Importing 1,000 files of 10 KB through the real window (offscreen), into a
// business of 98,999 records and into an empty one, from Save until the
// banner shows, the index is saved and the window has drawn the new entries
// at the top of the list: the longest turn of the event loop meanwhile and
// the whole time. The crowded business is full after one import, so each
// round starts a library, a desk and a window of its own; the stalls are the
// longest of every round, the times their medians. Then, in the full
// business, a save after an edit of the first entry's title, from Save until
// the list shows it.
// Prints `name: value` lines.

#include "desk/desk.h"
#include "index_gen.h"
#include "model/codec.h"
#include "stall.h"
#include "ui/window.h"
#include "work.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QListView>

#include <algorithm>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <vector>

namespace fs = std::filesystem;
using namespace quillbox;
using namespace quillbox::bench;

namespace {

constexpr int rounds = 5;

struct Run {
    double worst = 0; // ms
    double whole = 0; // ms
};

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The title of the first entry the window's records list shows.
QString firstShown(const QWidget& window) {
    const auto* list = window.findChild<QListView*>(QStringLiteral("records"));
    if (!list || !list->isVisible() || list->model()->rowCount() == 0) {
        return {};
    }
    return list->model()->index(0, 0).data(Qt::DisplayRole).toString();
}

// One import of `files` into the business at `position`, measured from Save
// until `window` shows the newest of them first.
Run importInto(Desk& desk, Scripted& platform, const QWidget& window, int position,
               const std::vector<fs::path>& files) {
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
    // Newest first: the last file's entry heads the list.
    const QString newest = QString::fromStdString(files.back().stem().string());
    if (firstShown(window) != newest) {
        throw std::runtime_error("the list does not show the new entries first");
    }
    return run;
}

// A save after an edit of the first entry of the business shown (its title),
// measured from Save until `window` shows the new title.
Run editFirst(Desk& desk, const QWidget& window, const std::string& title) {
    desk.clearBanner();
    desk.editRecord(desk.current()->records.front());
    desk.setRecordTitle(title);
    if (desk.state().modal != Sheet::record) {
        throw std::runtime_error("the entry sheet did not open");
    }
    const Clock::time_point start = Clock::now();
    Run run;
    run.worst = longestTurn(
        [&] { desk.save(); },
        [&] { return !desk.working() && (!desk.state().banner.empty() || desk.state().issue); });
    const Clock::time_point before = Clock::now();
    QCoreApplication::processEvents();
    run.worst = std::max(run.worst, ms(Clock::now() - before));
    run.whole = ms(Clock::now() - start);
    if (desk.state().issue) {
        throw std::runtime_error(*desk.state().issue);
    }
    if (firstShown(window) != QString::fromStdString(title)) {
        throw std::runtime_error("the list does not show the edited entry");
    }
    return run;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    try {
        Work work;
        std::vector<fs::path> files;
        const fs::path folder = work.path / "files";
        fs::create_directories(folder);
        for (int i = 0; i < 1000; ++i) {
            files.push_back(folder / ("receipt-" + std::to_string(i) + ".pdf"));
            writeRandom(files.back(), 10 * 1024, std::uint64_t(i));
        }
        const Firm crowded = largeBusiness(98'999);
        const Firm empty = Firm::init("Empty Studio", Structure::soleProprietorship, "Maine");
        const std::string index = codec::encode(std::vector<Firm>{crowded, empty});

        std::vector<Run> intoEmpty;
        std::vector<Run> intoCrowded;
        std::vector<Run> edits;
        for (int round = 0; round < rounds; ++round) {
            const fs::path root = work.path / ("library-" + std::to_string(round));
            {
                Opened opened(root, index);
                Desk& desk = opened.desk;
                const QWidget& window = *opened.window;
                // The empty business first, so that the files' pages are
                // cached for both.
                intoEmpty.push_back(importInto(desk, opened.platform, window, 1, files));
                intoCrowded.push_back(importInto(desk, opened.platform, window, 0, files));
                edits.push_back(editFirst(desk, window, "Edited receipt " + std::to_string(round)));
            }
            fs::remove_all(root);
        }
        const auto worst = [](const std::vector<Run>& runs) {
            double most = 0;
            for (const Run& run : runs) {
                most = std::max(most, run.worst);
            }
            return most;
        };
        const auto whole = [](const std::vector<Run>& runs) {
            std::vector<double> times;
            for (const Run& run : runs) {
                times.push_back(run.whole);
            }
            return median(times);
        };
        std::cout << "ui-stall-import-into-empty-ms: " << worst(intoEmpty) << "\n"
                  << "ui-stall-import-into-99k-ms: " << worst(intoCrowded) << "\n"
                  << "ui-import-1000-into-99k-ms: " << whole(intoCrowded) << "\n"
                  << "ui-import-1000-into-empty-ms: " << whole(intoEmpty) << "\n"
                  << "ui-stall-save-after-edit-100k-ms: " << worst(edits) << "\n"
                  << "save-after-edit-100k-ms: " << whole(edits) << "\n"
                  << "import-1000-into-99k-vs-empty: " << whole(intoCrowded) / whole(intoEmpty)
                  << "\n";
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "import_stall_qtbench: " << e.what() << "\n";
        return 1;
    }
}
