#pragma once

#include "support/scratch.h"

#include "desk/desk.h"
#include "model/codec.h"
#include "model/problem.h"
#include "support/desk_door.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <stdlib.h>

namespace quillbox::testing {

namespace fs = std::filesystem;
using support::Scratch;

inline std::string slurp(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    // One read of the whole file: a byte-at-a-time copy dominates the slow
    // sanitizer builds' run time.
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return std::move(bytes).str();
}

inline void put(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Names in a folder, sorted; empty when the folder does not exist.
inline std::vector<std::string> listing(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

inline std::vector<std::string> titles(const std::vector<Step>& steps) {
    std::vector<std::string> out;
    for (const auto& step : steps) {
        out.push_back(step.title);
    }
    return out;
}

// The dialogs and the file manager, scripted: each choose() takes the next
// answer (an empty list is a cancel), `during` runs while a dialog is shown.
class FakePlatform final : public Platform {
public:
    std::deque<std::vector<Path>> answers;
    std::optional<Path> saveAnswer;
    std::function<void()> during;
    std::vector<Panel> asked;
    std::vector<std::pair<std::string, std::string>> saves; // name, message
    std::vector<std::string> saveTitles;
    std::vector<Path> reveals;

    std::vector<Path> choose(const Panel& panel) override {
        asked.push_back(panel);
        if (during) {
            during();
        }
        if (answers.empty()) {
            return {};
        }
        auto answer = answers.front();
        answers.pop_front();
        return answer;
    }
    std::optional<Path> chooseSave(const std::string& title, const std::string& name,
                                   const std::string& message) override {
        saveTitles.push_back(title);
        saves.emplace_back(name, message);
        if (during) {
            during();
        }
        return saveAnswer;
    }
    void reveal(const Path& folder) override { reveals.push_back(folder); }
};

inline Firm business(const std::string& name) {
    Firm firm = Firm::init(name, Structure::singleMemberLlc, "Maine");
    return firm;
}

// A started desk over a library in a temporary root.
class DeskTest : public ::testing::Test {
protected:
    Scratch scratch;
    fs::path root = scratch / "Quillbox";
    FakePlatform platform;
    Desk desk{platform};

    void startWith(const std::vector<Firm>& firms) {
        if (!firms.empty()) {
            put(root / "library.json", codec::encode(firms));
        }
        desk.start(root);
        ASSERT_EQ(desk.state().trouble, "");
        ASSERT_TRUE(desk.state().lib);
    }
    // Turns the event loop until the running job has ended and its outcome
    // has been applied, as the window's loop does.
    void settle() {
        while (desk.working()) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
    }
    // The index on disk, read back.
    std::vector<Firm> onDisk() const {
        return codec::decodeFirms(slurp(root / "library.json"), "library.json");
    }
    // Memory and disk hold the same businesses.
    void expectSaved() const { EXPECT_EQ(codec::encode(desk.firms()), codec::encode(onDisk())); }
    // A document outside the library, with content of its own.
    fs::path source(const std::string& name, const std::string& content) {
        const fs::path file = scratch / "sources" / name;
        put(file, content);
        return file;
    }
};

} // namespace quillbox::testing
