#pragma once

// What the benchmarks share: a work folder on a disk-backed file system, and
// files of pseudo-random bytes to fill it with.

#include <linux/magic.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace quillbox::bench {

using Clock = std::chrono::steady_clock;

inline double ms(Clock::duration span) {
    return std::chrono::duration<double, std::milli>(span).count();
}

// A folder named `prefix`-XXXXXX in /var/tmp, or in the current folder when
// /var/tmp is missing or in memory (a copy there would not touch a disk);
// removed with everything in it at the end.
struct Work {
    explicit Work(const std::string& prefix = "quillbox-bench") {
        std::filesystem::path base = "/var/tmp";
        struct statfs info {};
        if (::statfs(base.c_str(), &info) != 0 || info.f_type == TMPFS_MAGIC) {
            base = std::filesystem::current_path();
        }
        std::string pattern = (base / (prefix + "-XXXXXX")).string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("cannot create a work folder in " + base.string());
        }
        path = pattern;
    }
    ~Work() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    Work(const Work&) = delete;
    Work& operator=(const Work&) = delete;

    std::filesystem::path path;
};

// `size` fast pseudo-random bytes (splitmix64 from `seed`), written a MiB at
// a time, so a file of a GiB takes little time and memory.
inline void writeRandom(const std::filesystem::path& file, std::size_t size, std::uint64_t seed) {
    constexpr std::size_t mib = std::size_t{1} << 20;
    std::vector<std::uint64_t> block(mib / sizeof(std::uint64_t));
    std::ofstream out(file, std::ios::binary);
    for (std::size_t done = 0; done < size; done += mib) {
        for (auto& word : block) {
            seed += 0x9E3779B97F4A7C15ull;
            std::uint64_t z = seed;
            z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
            z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
            word = z ^ (z >> 31);
        }
        out.write(reinterpret_cast<const char*>(block.data()),
                  static_cast<std::streamsize>(std::min(mib, size - done)));
    }
    if (!out) {
        throw std::runtime_error("cannot write " + file.string());
    }
}

} // namespace quillbox::bench
