// The sizes at which the index's save starts extra threads, against what a
// thread costs: starting and joining one thread, encoding one piece of 20,000
// records, validating 10,000 records. Each side runs several times in one run
// and the medians are compared. Prints `name: value` lines, ratios last.

#include "index_gen.h"
#include "model/codec.h"
#include "storage/library.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>
#include <vector>

using namespace quillbox;

namespace {

double microseconds(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
        .count();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main() {
    // Exactly one piece: the writer splits a business only from 20,000 records on.
    const std::vector<Firm> piece{bench::largeBusiness(20'000)};
    const Firm validated = bench::largeBusiness(10'000);
    std::vector<double> thread;
    std::vector<double> encode;
    std::vector<double> validate;
    for (int run = 0; run < 15; ++run) {
        for (int i = 0; i < 20; ++i) {
            thread.push_back(microseconds([] { std::thread([] {}).join(); }));
        }
        encode.push_back(microseconds([&] { codec::encode(piece); }));
        validate.push_back(microseconds([&] { Library::validate(validated); }));
    }
    const double start = median(thread);
    std::printf("thread-start-join-us: %.1f\n", start);
    std::printf("encode-20k-records-us: %.0f\n", median(encode));
    std::printf("validate-10k-records-us: %.0f\n", median(validate));
    std::printf("encode-20k-records-vs-thread-start: %.0f\n", median(encode) / start);
    std::printf("validate-10k-records-vs-thread-start: %.0f\n", median(validate) / start);
}
