// From a chosen 10,000-transaction OFX statement to the filled preview: the
// bounded read, the parse in the statement reader's own process, the exact
// and near duplicate check and the remembered categories against a business
// of 99,999 records (many of the statement's amounts within days of an entry); and how long a stop
// takes to end the reading of a statement nested 16,000 deep. Medians of
// several runs. Prints `name: value` lines.

#include "exchange/bank.h"
#include "exchange/statement_reader.h"
#include "model/dates.h"
#include "model/firm.h"
#include "statement_gen.h"
#include "storage/progress.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using namespace quillbox;
using quillbox::bench::statement;

int main() {
    const fs::path file =
        fs::temp_directory_path() / ("quillbox-bank-bench-" + std::to_string(::getpid()) + ".ofx");
    {
        std::ofstream out(file, std::ios::binary);
        out << statement(10'000);
    }
    // Entries of the statement's amounts and days, some days off, a tenth
    // of them from a statement.
    Firm business;
    business.records.reserve(99'999);
    const Uuid kept = Uuid::random();
    for (int i = 0; i < 99'999; ++i) {
        Record entry;
        entry.title = "Entry " + std::to_string(i);
        entry.mode = i % 7 == 0 ? Mode::income : Mode::expense;
        entry.cents = (i % 900 + 1) * 100 + i % 100;
        entry.year = 2025;
        entry.posted = dates::instant({2025, i % 12 + 1, (i + i / 10'000) % 28 + 1, 9, 0, 0, 0});
        if (i % 10 == 0) {
            entry.statement = kept;
        }
        business.records.push_back(entry);
    }
    // The statement's descriptions are "Merchant 17" and the like: one key.
    business.remembered = std::vector<Choice>{{"merchant", Mode::expense, Category::receipts},
                                              {"merchant", Mode::income, Category::invoices}};
    const bank::StatementReader reader(QUILLBOX_STATEMENT_READER);
    std::vector<double> times;
    std::size_t rows = 0;
    std::size_t near = 0;
    for (int run = 0; run < 7; ++run) {
        const auto start = std::chrono::steady_clock::now();
        const bank::Source source = bank::load(file);
        const auto preview = bank::mark(reader.ofx(source.bytes, nullptr), business);
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
        rows = preview.size();
        near = static_cast<std::size_t>(
            std::count_if(preview.begin(), preview.end(),
                          [](const bank::Row& row) { return row.mark == bank::Mark::near; }));
    }
    fs::remove(file);

    // A stop asked 50 ms into the reading; the time until the reading has
    // ended (0 when it had ended before the stop).
    std::string nested = "OFXHEADER:100\r\nDATA:OFXSGML\r\nVERSION:102\r\n\r\n<OFX>";
    for (int i = 0; i < 16'000; ++i) {
        nested += "<STMTRS>";
    }
    std::vector<double> stops;
    for (int run = 0; run < 5; ++run) {
        Progress progress;
        std::thread reading([&] {
            try {
                (void)reader.ofx(nested, &progress);
            } catch (...) {
            }
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const auto asked = std::chrono::steady_clock::now();
        progress.stop();
        reading.join();
        stops.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - asked)
                .count());
    }
    std::sort(stops.begin(), stops.end());
    std::cout << "bank-nesting-cancel-ms: " << stops[stops.size() / 2] << "\n";

    std::sort(times.begin(), times.end());
    std::cout << "bank-preview-rows: " << rows << "\n";
    std::cout << "bank-preview-near-rows: " << near << "\n";
    std::cout << "bank-preview-10k-ms: " << times[times.size() / 2] << "\n";
    return rows == 10'000 ? 0 : 1;
}
