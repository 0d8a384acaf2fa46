// Importing a bank statement of 200 transactions through the real window
// (offscreen) into a business of 99,000 records, statement kept: from
// Import until the banner shows, the index is saved and the window has drawn
// the new entries. The longest turn of the event loop meanwhile (the worst
// of every round) and the whole time (their median). Each round starts a
// library, a desk and a window of its own. Then, in the same business, a
// receipt attached to one of the new entries, from the drop until the
// banner shows: its longest turn and its whole time.
// Prints `name: value` lines.

#include "desk/desk.h"
#include "index_gen.h"
#include "model/codec.h"
#include "stall.h"
#include "statement_gen.h"
#include "ui/window.h"
#include "work.h"

#include <QApplication>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace quillbox;
using namespace quillbox::bench;

namespace {

constexpr int rounds = 5;
constexpr int transactions = 200;

struct Run {
    double worst = 0; // ms
    double whole = 0; // ms
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    try {
        Work work;
        const fs::path file = work.path / "Checking 2025.ofx";
        {
            std::ofstream out(file, std::ios::binary);
            out << statement(transactions);
        }
        const fs::path receipt = work.path / "Receipt.pdf";
        writeRandom(receipt, 10 * 1024, 7);
        const std::string index = codec::encode(std::vector<Firm>{largeBusiness(99'000)});
        std::vector<Run> runs;
        std::vector<Run> attaches;
        // One round in a library of its own at `root`, closed when it ends.
        const auto measure = [&](const fs::path& root) {
            Opened opened(root, index);
            Desk& desk = opened.desk;
            Scripted& platform = opened.platform;
            desk.select(0);
            desk.show(Page::files);
            QCoreApplication::processEvents();
            platform.answers.push_back({file});
            desk.importStatement();
            waitIdle(desk);
            QCoreApplication::processEvents();
            if (desk.state().modal != Sheet::bankPreview) {
                throw std::runtime_error(desk.state().issue.value_or("the preview did not open"));
            }
            desk.clearBanner();
            const std::size_t before = desk.current()->records.size();
            const Clock::time_point start = Clock::now();
            Run run;
            run.worst = longestTurn([&] { desk.save(); },
                                    [&] {
                                        return !desk.working() &&
                                               (!desk.state().banner.empty() || desk.state().issue);
                                    });
            const Clock::time_point drawn = Clock::now();
            QCoreApplication::processEvents();
            run.worst = std::max(run.worst, ms(Clock::now() - drawn));
            run.whole = ms(Clock::now() - start);
            if (desk.state().issue) {
                throw std::runtime_error(*desk.state().issue);
            }
            // The kept statement and at least most of its rows (a few may
            // start unchecked as possibly entered already).
            if (desk.current()->records.size() < before + transactions / 2) {
                throw std::runtime_error("the statement's entries were not all saved");
            }
            runs.push_back(run);

            // A receipt for the first of the new entries without a document.
            const auto bare =
                std::find_if(desk.current()->records.begin(), desk.current()->records.end(),
                             [](const Record& each) {
                                 return each.mode != Mode::record && each.filename.empty();
                             });
            if (bare == desk.current()->records.end()) {
                throw std::runtime_error("no entry without a document");
            }
            const Uuid entry = bare->id;
            desk.clearBanner();
            const Clock::time_point dropped = Clock::now();
            Run attach;
            attach.worst = longestTurn(
                [&] { desk.attachFile(entry, receipt); },
                [&] {
                    return !desk.working() && (!desk.state().banner.empty() || desk.state().issue);
                });
            const Clock::time_point shown = Clock::now();
            QCoreApplication::processEvents();
            attach.worst = std::max(attach.worst, ms(Clock::now() - shown));
            attach.whole = ms(Clock::now() - dropped);
            if (desk.state().issue) {
                throw std::runtime_error(*desk.state().issue);
            }
            attaches.push_back(attach);
        };
        for (int round = 0; round < rounds; ++round) {
            const fs::path root = work.path / ("library-" + std::to_string(round));
            measure(root);
            fs::remove_all(root);
        }
        const auto worst = [](const std::vector<Run>& all) {
            double most = 0;
            for (const Run& run : all) {
                most = std::max(most, run.worst);
            }
            return most;
        };
        const auto median = [](const std::vector<Run>& all) {
            std::vector<double> wholes;
            for (const Run& run : all) {
                wholes.push_back(run.whole);
            }
            std::sort(wholes.begin(), wholes.end());
            return wholes[wholes.size() / 2];
        };
        std::cout << "ui-stall-bank-import-into-99k-ms: " << worst(runs) << "\n"
                  << "ui-bank-import-200-into-99k-ms: " << median(runs) << "\n"
                  << "ui-stall-attach-into-99k-ms: " << worst(attaches) << "\n"
                  << "ui-attach-into-99k-ms: " << median(attaches) << "\n";
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "bank_stall_qtbench: " << e.what() << "\n";
        return 1;
    }
}
