#pragma once

// Shared pieces of the window tests: a scripted desktop, a seeded library and
// the real window over it.

#include "desk/desk.h"
#include "model/firm.h"
#include "storage/library.h"
#include "support/desk_door.h"
#include "ui/window.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace quillbox::test {

// Work held until released: a job cannot end, and its progress sheet stays
// up, until the test says so.
struct Gate {
    std::mutex mutex;
    std::condition_variable opened;
    bool open = false;
    void release() {
        {
            const std::lock_guard lock(mutex);
            open = true;
        }
        opened.notify_all();
    }
    void pass() {
        std::unique_lock lock(mutex);
        opened.wait(lock, [this] { return open; });
    }
};

// Answers the desk's dialogs from a script and records what was asked.
class ScriptedPlatform final : public Platform {
public:
    std::vector<Panel> asked;
    std::deque<std::vector<Path>> answers; // one per choose(); empty: cancelled
    std::vector<Path> revealed;

    std::vector<Path> choose(const Panel& panel) override {
        asked.push_back(panel);
        if (answers.empty()) {
            return {};
        }
        auto answer = answers.front();
        answers.pop_front();
        return answer;
    }
    std::optional<Path> saveAs; // the save panel's answer; nothing: cancelled
    std::optional<Path> chooseSave(const std::string&, const std::string&,
                                   const std::string&) override {
        return saveAs;
    }
    void reveal(const Path& folder) override { revealed.push_back(folder); }
};

inline std::filesystem::path pathOf(const QString& text) {
    return std::filesystem::path(text.toStdString());
}

// An entry of `category` in `year` (0: Permanent).
inline Record entry(std::string title, CategoryTerm category, std::int64_t year,
                    bool archived = false) {
    Record record;
    record.title = std::move(title);
    record.category = std::move(category);
    record.year = year;
    record.mode = Mode::record;
    record.archived = archived;
    return record;
}

// A dark palette as a dark desktop theme gives it: colours set one by one,
// so the derived ones (Light, Dark, Midlight) stay those of the light palette.
inline QPalette darkPalette() {
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(0x2b, 0x2b, 0x2b));
    dark.setColor(QPalette::WindowText, QColor(0xee, 0xee, 0xee));
    dark.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
    dark.setColor(QPalette::AlternateBase, QColor(0x33, 0x33, 0x33));
    dark.setColor(QPalette::Text, QColor(0xee, 0xee, 0xee));
    dark.setColor(QPalette::Button, QColor(0x3a, 0x3a, 0x3a));
    dark.setColor(QPalette::ButtonText, QColor(0xee, 0xee, 0xee));
    dark.setColor(QPalette::Mid, QColor(0x55, 0x55, 0x55));
    dark.setColor(QPalette::PlaceholderText, QColor(0x99, 0x99, 0x99));
    for (const auto role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text}) {
        dark.setColor(QPalette::Disabled, role, QColor(0x80, 0x80, 0x80));
    }
    return dark;
}

// The desk and the window over a library in a temporary folder.
struct Shell {
    QTemporaryDir folder;
    ScriptedPlatform platform;
    std::unique_ptr<Desk> desk = std::make_unique<Desk>(platform);
    std::unique_ptr<ui::Window> window;

    std::filesystem::path root() const { return pathOf(folder.path()) / "Quillbox"; }

    // Saves `firms` as the library, starts the desk on it and shows the window.
    void open(const std::vector<Firm>& firms = {}) {
        if (!firms.empty()) {
            Library::init(root()).save({Library::parts(firms)}); // the lock ends with the temporary
        }
        desk->start(root());
        show();
    }
    void show() {
        window = std::make_unique<ui::Window>(*desk);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }
    template <typename T> T* find(const QString& name) const { return window->findChild<T*>(name); }
    ~Shell() {
        window.reset();
        desk.reset();
    }
};

} // namespace quillbox::test
