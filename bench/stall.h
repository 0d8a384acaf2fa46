#pragma once

// What the window benchmarks share besides work.h: scripted dialogs and the
// measure of the window's stalls, the longest gap
// between two turns of its event loop while an action runs.

#include "desk/desk.h"
#include "desk/platform.h"
#include "ui/window.h"
#include "work.h"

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
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace quillbox::bench {

// The dialogs, scripted.
class Scripted final : public Platform {
public:
    std::deque<std::vector<Path>> answers;
    std::vector<Path> choose(const Panel&) override {
        if (answers.empty()) {
            return {};
        }
        auto answer = answers.front();
        answers.pop_front();
        return answer;
    }
    std::optional<Path> chooseSave(const std::string&, const std::string&,
                                   const std::string&) override {
        return {};
    }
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

// Turns the event loop until the desk's job has ended.
inline void waitIdle(Desk& desk) {
    while (desk.working()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    }
}

// A library made at `root` from the index text `index`, opened by a desk
// with scripted dialogs and shown in a window of 1100×760 (offscreen).
struct Opened {
    Scripted platform;
    Desk desk{platform};
    std::unique_ptr<ui::Window> window;

    Opened(const std::filesystem::path& root, const std::string& index) {
        std::filesystem::create_directories(root);
        {
            std::ofstream out(root / "library.json", std::ios::binary);
            out << index;
        }
        desk.start(root);
        waitIdle(desk);
        window = std::make_unique<ui::Window>(desk);
        window->resize(1100, 760);
        window->show();
        QCoreApplication::processEvents();
        if (!desk.state().trouble.empty()) {
            throw std::runtime_error(desk.state().trouble);
        }
    }
    ~Opened() { window->close(); }
    Opened(const Opened&) = delete;
    Opened& operator=(const Opened&) = delete;
};

// Adds a business named `name` through the desk and waits for its save.
inline void addBusiness(Desk& desk, const std::string& name) {
    desk.newFirm();
    desk.setFirmName(name);
    desk.save();
    while (desk.working()) {
        QCoreApplication::processEvents();
    }
}

} // namespace quillbox::bench
