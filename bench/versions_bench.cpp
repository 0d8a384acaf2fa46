// Earlier versions at the largest business (99,999 records):
// - commit-100k-with-versions-vs-without: the median save of a one-record
//   change in a library that keeps versions, against the same save in one
//   that keeps none, measured in turns (a save waits for the upkeep of the
//   one before it, so that time counts);
// - versions-disk-vs-index: after 200 such changes, the bytes of the
//   versions' folder against the index's.
// Prints `name: value` lines.

#include "index_gen.h"
#include "storage/library.h"
#include "storage/versions.h"
#include "work.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace fs = std::filesystem;
using namespace quillbox;

namespace {

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

std::uintmax_t folderBytes(const fs::path& folder) {
    std::uintmax_t total = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        total += entry.file_size();
    }
    return total;
}

} // namespace

int main() {
    const bench::Work work;
    Firm firm = bench::largeBusiness();
    Library with = Library::init(work.path / "with");
    Library without = Library::init(work.path / "without");
    without.keepVersions(false);
    with.save({Library::parts({firm})});
    without.save({Library::parts({firm})});

    std::vector<double> kept;
    std::vector<double> plain;
    for (int change = 0; change < 200; ++change) {
        // One record changed, somewhere in the list.
        Record& record = firm.records[static_cast<std::size_t>(change * 499) % firm.records.size()];
        record.note = "Change " + std::to_string(change);
        const std::vector<codec::Part> parts{{&firm}};
        if (change % 2 == 0 || change >= 40) {
            const auto start = bench::Clock::now();
            with.save({parts});
            kept.push_back(bench::ms(bench::Clock::now() - start));
        }
        if (change % 2 == 1 && change < 40) {
            const auto start = bench::Clock::now();
            without.save({parts});
            plain.push_back(bench::ms(bench::Clock::now() - start));
        }
        if (change == 39) {
            std::printf("commit-100k-with-versions-ms: %.1f\n", median(kept));
            std::printf("commit-100k-without-versions-ms: %.1f\n", median(plain));
            std::printf("commit-100k-with-versions-vs-without: %.3f\n",
                        median(kept) / median(plain));
        }
    }
    // The upkeep of the last save has ended when the library is gone.
    const fs::path index = with.index();
    const fs::path folder = with.root() / versions::folderName;
    { Library done = std::move(with); }
    const auto listed = versions::list(work.path / "with");
    std::printf("versions-kept: %zu\n", listed.size());
    std::printf("versions-disk-vs-index: %.3f\n", static_cast<double>(folderBytes(folder)) /
                                                      static_cast<double>(fs::file_size(index)));
    return 0;
}
