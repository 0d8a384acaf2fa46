// The sizes at which the index's save starts extra threads, against what a
// thread costs: starting and joining one thread, encoding one piece of 20,000
// records, validating 10,000 records. Each side runs several times in one run
// and the medians are compared. Then the two values chosen by measurement:
// the write-back stride of a copy (a 256 MiB copy made with copy_file_range,
// write-back started every 4, 16 or 64 MiB, then fsync) and the most pieces
// one business is encoded in (100,000 records on 1, 2, 4 or 8 threads, each
// thread encoding its share as businesses of one piece each). Prints
// `name: value` lines, ratios last.

#include "index_gen.h"
#include "model/codec.h"
#include "storage/library.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <string>
#include <thread>
#include <unistd.h>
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

constexpr off_t copySize = off_t{256} << 20;

// One copy of `source` into a new file of `folder`, write-back started every
// `stride` bytes and for the whole file at the end, then fsync: what a
// library copy does, in milliseconds.
double copyMs(const std::string& source, const std::string& folder, off_t stride) {
    const std::string dest = folder + "/copy";
    ::unlink(dest.c_str());
    const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    const int out = ::open(dest.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (in < 0 || out < 0) {
        std::perror("copy bench");
        std::exit(1);
    }
    const double ms = microseconds([&] {
                          off_t from = 0;
                          off_t end = 0;
                          for (;;) {
                              const ssize_t n = ::copy_file_range(
                                  in, nullptr, out, nullptr, static_cast<std::size_t>(stride), 0);
                              if (n <= 0) {
                                  break;
                              }
                              end += n;
                              if (end - from >= stride) {
                                  ::sync_file_range(out, from, end - from, SYNC_FILE_RANGE_WRITE);
                                  from = end;
                              }
                          }
                          ::sync_file_range(out, 0, 0, SYNC_FILE_RANGE_WRITE);
                          ::fsync(out);
                      }) /
                      1000;
    ::close(in);
    ::close(out);
    ::unlink(dest.c_str());
    return ms;
}

void strides() {
    char pattern[] = "./.thresholds-bench-XXXXXX";
    const char* folder = ::mkdtemp(pattern);
    if (folder == nullptr) {
        std::perror("copy bench");
        std::exit(1);
    }
    const std::string source = std::string(folder) + "/source";
    {
        const int fd = ::open(source.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        std::vector<char> block(std::size_t{1} << 20);
        for (std::size_t i = 0; i < block.size(); ++i) {
            block[i] = static_cast<char>(i * 2654435761U >> 13);
        }
        for (off_t at = 0; at < copySize; at += static_cast<off_t>(block.size())) {
            block[0] = static_cast<char>(at >> 20);
            if (::write(fd, block.data(), block.size()) != static_cast<ssize_t>(block.size())) {
                std::perror("copy bench");
                std::exit(1);
            }
        }
        ::fsync(fd);
        ::close(fd);
    }
    const off_t sizes[] = {off_t{4} << 20, off_t{16} << 20, off_t{64} << 20};
    std::vector<double> times[3];
    // Interleaved, so that a change of the machine's load falls on each.
    for (int run = 0; run < 5; ++run) {
        for (int k = 0; k < 3; ++k) {
            times[k].push_back(copyMs(source, folder, sizes[k]));
        }
    }
    ::unlink(source.c_str());
    ::rmdir(folder);
    const double base = median(times[1]);
    for (int k = 0; k < 3; ++k) {
        const double mbs = static_cast<double>(copySize >> 20) / (median(times[k]) / 1000);
        std::printf("copy-256mb-stride-%dmb-mb-per-s: %.0f\n", static_cast<int>(sizes[k] >> 20),
                    mbs);
    }
    std::printf("copy-stride-4mb-vs-16mb: %.2f\n", median(times[0]) / base);
    std::printf("copy-stride-64mb-vs-16mb: %.2f\n", median(times[2]) / base);
}

void pieces() {
    // Each thread's share is made of businesses of 12,500 records: below the
    // size at which the writer splits one, so every share encodes on its own
    // thread only.
    constexpr std::size_t total = 100'000;
    constexpr std::size_t part = 12'500;
    const Firm one = bench::largeBusiness(part);
    const std::size_t counts[] = {1, 2, 4, 8};
    std::vector<double> times[4];
    for (int run = 0; run < 9; ++run) {
        for (int k = 0; k < 4; ++k) {
            const std::size_t threads = counts[k];
            const std::vector<Firm> share(total / part / threads, one);
            times[k].push_back(microseconds([&] {
                                   std::vector<std::thread> others;
                                   for (std::size_t t = 1; t < threads; ++t) {
                                       others.emplace_back([&] { codec::encode(share); });
                                   }
                                   codec::encode(share);
                                   for (auto& t : others) {
                                       t.join();
                                   }
                               }) /
                               1000);
        }
    }
    for (int k = 0; k < 4; ++k) {
        std::printf("encode-100k-records-%zu-pieces-ms: %.1f\n", counts[k], median(times[k]));
    }
    const double base = median(times[2]);
    std::printf("encode-100k-2-pieces-vs-4: %.2f\n", median(times[1]) / base);
    std::printf("encode-100k-8-pieces-vs-4: %.2f\n", median(times[3]) / base);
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
    pieces();
    strides();
}
