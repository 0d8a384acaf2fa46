// The window while long work runs, through the desk and the real window
// (offscreen): the longest gap between two turns of the event loop during a
// 1 GiB import and during a tax packet export of 200 documents of 1 MiB, and
// the time from Cancel to the end of the unwind of a 1 GiB import stopped
// halfway. A turn is one return of QCoreApplication::processEvents, called
// in a loop until the action's banner or alert shows; the action itself is
// started from a queued call, so a window that blocks shows the whole action
// as one gap. Prints `name: value` lines.

#include "desk/desk.h"
#include "storage/progress.h"
#include "ui/window.h"

#include <QApplication>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace quillbox;

namespace {

constexpr std::size_t mib = std::size_t{1} << 20;
using Clock = std::chrono::steady_clock;

double ms(Clock::duration span) {
    return std::chrono::duration<double, std::milli>(span).count();
}

struct Work {
    Work() {
        fs::path base = "/var/tmp";
        if (!fs::is_directory(base)) {
            base = fs::temp_directory_path();
        }
        std::string pattern = (base / "quillbox-jobs-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("cannot create a work folder");
        }
        path = pattern;
    }
    ~Work() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    fs::path path;
};

void writeRandom(const fs::path& file, std::size_t size, std::uint64_t seed) {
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
double longestTurn(const std::function<void()>& action, const std::function<bool()>& ended,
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

void addBusiness(Desk& desk, const std::string& name) {
    desk.newFirm();
    desk.firm.name = name;
    desk.save();
    while (desk.working()) {
        QCoreApplication::processEvents();
    }
}

bool saved(const Desk& desk) {
    return desk.banner.rfind("Saved", 0) == 0 || desk.issue.has_value();
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    try {
        Work work;
        Scripted platform;
        Desk desk(platform);
        desk.start(work.path / "library");
        ui::Window window(desk);
        window.show();
        QCoreApplication::processEvents();

        const fs::path big = work.path / "big.pdf";
        writeRandom(big, 1024 * mib, 1);

        // Cancel halfway through the import.
        addBusiness(desk, "Cancelled import");
        platform.answers.push_back({big});
        desk.beginRecord(true);
        Clock::time_point cancelled{};
        bool asked = false;
        longestTurn([&] { desk.save(); }, [&] { return asked && !desk.working(); },
                    [&] {
                        const Desk::Job* job = desk.job();
                        if (!asked && job) {
                            const auto now = job->progress->snapshot();
                            if (now.totalBytes > 0 && now.bytes * 2 >= now.totalBytes) {
                                cancelled = Clock::now();
                                asked = true;
                                desk.stopJob();
                            }
                        }
                    });
        const double cancel = ms(Clock::now() - cancelled);
        desk.dismiss();

        // The whole import.
        addBusiness(desk, "Import");
        platform.answers.push_back({big});
        desk.beginRecord(true);
        const double importStall = longestTurn([&] { desk.save(); }, [&] { return saved(desk); });
        if (desk.issue) {
            throw std::runtime_error(*desk.issue);
        }
        fs::remove(big);

        // A packet of 200 documents.
        addBusiness(desk, "Export");
        const fs::path sources = work.path / "sources";
        fs::create_directory(sources);
        std::vector<fs::path> files;
        for (int i = 0; i < 200; ++i) {
            files.push_back(sources / ("receipt-" + std::to_string(i) + ".pdf"));
            writeRandom(files.back(), mib, 1000 + static_cast<std::uint64_t>(i));
        }
        platform.answers.push_back(files);
        desk.beginRecord(true);
        longestTurn([&] { desk.save(); }, [&] { return saved(desk); });
        const fs::path out = work.path / "out";
        fs::create_directory(out);
        desk.clearBanner();
        desk.openExport(false);
        platform.answers.push_back({out});
        const double exportStall =
            longestTurn([&] { desk.exportFirm(); }, [&] { return saved(desk); });
        if (desk.issue) {
            throw std::runtime_error(*desk.issue);
        }

        std::cout << "ui-stall-import-1gib-ms: " << importStall << "\n"
                  << "ui-stall-export-200-ms: " << exportStall << "\n"
                  << "cancel-import-1gib-ms: " << cancel << "\n";
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "jobs_qtbench: " << e.what() << "\n";
        return 1;
    }
}
