// CSV statements at the 64 MiB limit, as the statement reader handles them:
// the column sheet's head (the rows the guess looks at) and the rows read for
// the preview, for a statement of one 60 MB description and for one of some
// two million ordinary rows. Each case runs in a child process so that its
// peak memory is its own. Prints `name: value` lines.

#include "exchange/bank_csv.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <iostream>
#include <string>

using namespace quillbox;

namespace {

using Clock = std::chrono::steady_clock;

std::string oneField() {
    std::string out = "Date,Description,Amount\n2025-01-03,\"";
    out.append(60'000'000, 'x');
    out += "\",-1.00\n";
    return out;
}

std::string manyRows() {
    std::string out = "Date,Description,Amount\n";
    char line[64];
    for (int i = 0; out.size() + sizeof line < bank::maxBytes; ++i) {
        const int length = std::snprintf(line, sizeof line, "2025-%02d-%02d,Shop %d,-%d.%02d\n",
                                         i % 12 + 1, i % 28 + 1, i, i % 900 + 1, i % 100);
        out.append(line, static_cast<std::size_t>(length));
    }
    return out;
}

// Runs `work` over `make()` in a child; prints its time and its peak memory
// beside the statement's size.
void measure(const std::string& name, const std::function<std::string()>& make,
             const std::function<std::size_t(const std::string&)>& work) {
    std::cout.flush();
    const pid_t child = ::fork();
    if (child == 0) {
        const std::string bytes = make();
        const auto start = Clock::now();
        const std::size_t count = work(bytes);
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        std::printf("%s-ms: %.0f\n%s-count: %zu\n", name.c_str(), ms, name.c_str(), count);
        std::printf("%s-input-mib: %.1f\n", name.c_str(),
                    static_cast<double>(bytes.size()) / (1 << 20));
        std::fflush(stdout);
        ::_exit(0);
    }
    int status = 0;
    rusage usage{};
    ::wait4(child, &status, 0, &usage);
    std::cout << name << "-peak-mib: " << usage.ru_maxrss / 1024 << "\n";
}

} // namespace

int main() {
    const auto head = [](const std::string& bytes) {
        const bank::Table cells = bank::table(bytes, bank::guessRows);
        (void)bank::guess(cells);
        return cells.rows.size();
    };
    const auto rows = [](const std::string& bytes) {
        const bank::Mapping mapping = bank::guess(bank::table(bytes, bank::guessRows));
        return bank::readCsv(bytes, mapping).size();
    };
    measure("csv-one-field-columns", oneField, head);
    measure("csv-one-field-rows", oneField, rows);
    measure("csv-64mib-columns", manyRows, head);
    measure("csv-64mib-rows", manyRows, rows);
    return 0;
}
