// Checking a library of 1,000 stored copies of 1 MiB against `sha256sum -c`
// over the same files with the same expected digests. Both sides see the
// same page-cache state (every file read once before); each side runs
// several times, alternating, and the medians are compared. Prints
// `name: value` lines, the ratio last.

#include "model/firm.h"
#include "storage/check.h"
#include "storage/digest.h"
#include "storage/library.h"
#include "work.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <stdexcept>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using namespace quillbox;

namespace {

constexpr std::size_t mib = std::size_t{1} << 20;
constexpr int copies = 1000;
// An odd count, so that the median is one measured run: of five sorted times, the one at index 2.
constexpr int runs = 5;

using bench::Work;
using bench::writeRandom;

// Elapsed wall time on a clock that never steps back. An exception from `work` passes through, so
// a failed run leaves no time behind.
double seconds(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Sorts its own copy, so the caller's runs keep their order. `values` must not be empty.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main() {
    try {
        const Work work("quillbox-check");
        const Library lib = Library::init(work.path / "Quillbox");
        Firm firm;
        firm.id = Uuid::random();
        firm.name = "Bench";
        fs::create_directories(lib.root() / firm.id.text());
        std::ofstream sums(work.path / "SHA256SUMS");
        for (int i = 0; i < copies; ++i) {
            Record record;
            record.title = "Statement " + std::to_string(i);
            record.category = Category::bankStatements;
            record.year = 2025;
            record.mode = Mode::record;
            record.filename = record.title + ".pdf";
            // Asked for only once the record's fields are filled in, because the path is worked
            // out from the business and the record.
            const fs::path file = lib.file(firm, record);
            // Seeds run from 1 to 1000, a different one for each copy.
            writeRandom(file, mib, static_cast<std::uint64_t>(i) + 1);
            // One digest serves both sides: the record carries it for `check`, and the sums file
            // lists it for sha256sum.
            record.hash = digest(file);
            sums << record.hash << "  " << file.string() << "\n";
            firm.records.push_back(std::move(record));
        }
        // Flushes the last buffered lines; without this the tool could read a list that is cut
        // short.
        sums.close();
        const std::vector<Firm> firms{firm};
        // With --quiet the tool prints no OK line for each of the 1000 files, which would mix with
        // the results.
        const std::string tool = "sha256sum -c --quiet " + (work.path / "SHA256SUMS").string();

        std::vector<double> ours;
        std::vector<double> theirs;
        for (int run = 0; run < runs; ++run) {
            ours.push_back(seconds([&] {
                // The count is tested inside the timed work, so a run that skipped or failed a
                // copy ends the bench instead of looking fast.
                const auto audits = check(lib, firms);
                if (audits.at(0).verified != copies)
                    throw std::runtime_error("the check did not verify every copy");
            }));
            // This time includes starting a shell and the tool.
            theirs.push_back(seconds([&] {
                if (std::system(tool.c_str()) != 0)
                    throw std::runtime_error("sha256sum -c failed");
            }));
        }
        // hardware_concurrency may return 0 when the number is unknown; 1 is printed then. In the
        // last line, 0.5 s against 1 s gives 0.5, so below 1 means `check` was faster.
        std::cout << "check-1000-threads: " << std::max(1u, std::thread::hardware_concurrency())
                  << "\n"
                  << "check-1000-sha256sum-s: " << median(theirs) << "\n"
                  << "check-1000-quillbox-s: " << median(ours) << "\n"
                  << "check-1000-vs-sha256sum: " << median(ours) / median(theirs) << "\n";
        return 0;
    } catch (const std::exception& error) {
        std::cerr << "check bench: " << error.what() << "\n";
        return 1;
    }
}
