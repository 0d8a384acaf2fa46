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

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace quillbox::test {

// Answers the desk's dialogs from a script and records what was asked.
class ScriptedPlatform final : public Platform {
public:
    struct Ask {
        bool folders;
        bool several;
    };
    std::vector<Ask> asked;
    std::deque<std::vector<Path>> answers; // one per choose(); empty: cancelled
    std::vector<Path> revealed;

    std::vector<Path> choose(bool folders, bool several) override {
        asked.push_back({folders, several});
        if (answers.empty()) {
            return {};
        }
        auto answer = answers.front();
        answers.pop_front();
        return answer;
    }
    std::optional<Path> chooseSave(const std::string&, const std::string&) override {
        return std::nullopt;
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
