#pragma once

// What the window benchmarks share: a work folder, scripted dialogs, files of
// random bytes, and the measure of the window's stalls, the longest gap
// between two turns of its event loop while an action runs.

#include "desk/desk.h"
#include "desk/platform.h"

#include <QCoreApplication>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace quillbox::bench {

using Clock = std::chrono::steady_clock;

inline double ms(Clock::duration span) {
    return std::chrono::duration<double, std::milli>(span).count();
}

struct Work {
    Work() {
        std::filesystem::path base = "/var/tmp";
        if (!std::filesystem::is_directory(base)) {
            base = std::filesystem::temp_directory_path();
        }
        std::string pattern = (base / "quillbox-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("cannot create a work folder");
        }
        path = pattern;
    }
    ~Work() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::filesystem::path path;
};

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

// The dialogs, scripted.
class Scripted final : public Platform {
public:
    std::deque<std::vector<Path>> answers;
    std::vector<Path> choose(bool, bool) override {
        if (answers.empty()) {
            return {};
        }
        auto answer = answers.front();
        answers.pop_front();
        return answer;
    }
    std::optional<Path> chooseSave(const std::string&, const std::string&) override { return {}; }
    void reveal(const Path&) override {}
};

// Starts `action` from a queued call and turns the event loop until `ended`
// holds; returns the longest turn in milliseconds. `during` runs after each turn.
inline double longestTurn(const std::function<void()>& action, const std::function<bool()>& ended,
                          const std::function<void()>& during = nullptr) {
    bool started = false;
    QTimer::singleShot(0, [&] {
        started = true;
        action();
    });
    Clock::time_point last = Clock::now();
    double worst = 0;
    while (!started || !ended()) {
        QCoreApplication::processEvents();
        const Clock::time_point now = Clock::now();
        worst = std::max(worst, ms(now - last));
        last = now;
        if (during) {
            during();
        }
    }
    return worst;
}

// Adds a business named `name` through the desk and waits for its save.
inline void addBusiness(Desk& desk, const std::string& name) {
    desk.newFirm();
    desk.firm.name = name;
    desk.save();
    while (desk.working()) {
        QCoreApplication::processEvents();
    }
}

} // namespace quillbox::bench
