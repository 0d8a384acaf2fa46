// The card "Before you send this packet" for a year of 99,999 entries: most
// without a document, some made from a kept statement (income it proves,
// payments it does not). `missing-list-99k-ms` runs from the refresh of the
// card to its rows being set (the list of what is missing included);
// `missing-gaps-99k-ms` is the list alone. Medians of 15 runs.

#include "desk/desk.h"
#include "desk/missing.h"
#include "model/dates.h"
#include "model/firm.h"
#include "storage/library.h"
#include "ui/missing_card.h"
#include "ui/qt_platform.h"

#include <QApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

using namespace quillbox;

namespace {

double msSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

// Takes its list by value, so the sort leaves the caller's order alone. The list must not be
// empty; of 15 times it returns the one at index 7, with seven on either side.
double median(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Builds the year from the index alone, with no random draws, so each run measures the same
// entries. The remainders by 2, 3 and 5 vary independently: entry 6 is income with a statement and
// no document, entry 10 an expense with both.
Firm yearOfEntries() {
    Firm firm = Firm::init("Harbor Bakery", Structure::singleMemberLlc, "Maine");
    firm.records.reserve(99'999);
    Record statement;
    statement.title = "Checking 2026";
    statement.category = Category::bankStatements;
    statement.year = 2026;
    statement.filename = "Checking 2026.ofx";
    statement.hash = std::string(64, 'a');
    // The statement goes in first and counts towards the 99,999 records, which is why the loop
    // starts at 1. The local copy stays usable for its id below.
    firm.records.push_back(statement);
    for (int i = 1; i < 99'999; ++i) {
        Record entry;
        entry.title = "Entry " + std::to_string(i);
        entry.category = all<Category>()[static_cast<std::size_t>(i) % all<Category>().size()];
        entry.year = 2026;
        entry.mode = i % 3 == 0 ? Mode::income : Mode::expense;
        entry.cents = 100 + i;
        // Days stop at 28 so that each month has them: entry 1 is posted at noon on February 2,
        // entry 27 on April 28.
        entry.posted = dates::instant({2026, i % 12 + 1, i % 28 + 1, 12, 0, 0, 0});
        if (i % 2 == 0) {
            entry.statement = statement.id;
        }
        if (i % 5 == 0) {
            entry.filename = "receipt.pdf";
            entry.hash = std::string(64, 'b');
        }
        firm.records.push_back(entry);
    }
    return firm;
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    // Declared before the desk, so it is destroyed after it and the folder outlives the desk's use
    // of it.
    QTemporaryDir folder;
    const std::filesystem::path root = folder.filePath(QStringLiteral("Quillbox")).toStdString();
    const Firm firm = yearOfEntries();
    // The library has to be on disk before the desk starts on the same root.
    Library::init(root).save({Library::parts({firm})});
    ui::QtPlatform platform;
    Desk desk(platform);
    desk.start(root);
    desk.wait();
    // A business that loaded only in part would give times that look good but measure a smaller
    // list.
    if (!desk.current() || desk.current()->records.size() != 99'999) {
        std::fprintf(stderr, "the business did not load\n");
        return 1;
    }
    desk.setYear(2026);

    std::vector<double> lists;
    std::size_t found = 0;
    for (int run = 0; run < 15; ++run) {
        const auto start = std::chrono::steady_clock::now();
        // The list is a temporary destroyed at the end of this statement, so the time covers
        // freeing it as well as building it.
        found = gaps(*desk.current(), 2026, dates::now()).size();
        lists.push_back(msSince(start));
    }
    // Built outside the timed loop, so only refreshes are measured. The card is never shown and no
    // events are processed between runs.
    ui::MissingCard card(desk);
    std::vector<double> cards;
    for (int run = 0; run < 15; ++run) {
        const auto start = std::chrono::steady_clock::now();
        card.refresh();
        cards.push_back(msSince(start));
    }
    std::printf("missing-rows-99k: %zu\n", found);
    std::printf("missing-gaps-99k-ms: %.2f\n", median(lists));
    std::printf("missing-list-99k-ms: %.2f\n", median(cards));
    // An empty list would make the times meaningless, so it fails the run.
    return found > 0 ? 0 : 1;
}
