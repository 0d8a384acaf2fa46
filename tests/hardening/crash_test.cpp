// Programs killed at random moments: the index on disk is always a whole old
// or new file, and an export never leaves a half-built folder under its final
// name.

#include "driver/states.h"
#include "exchange/packet.h"
#include "model/codec.h"
#include "storage/files.h"
#include "storage/library.h"
#include "support.h"

#include <random>
#include <set>
#include <thread>

namespace quillbox::hardening::crash_test {
namespace {

// Two tests run a driver program as a child, kill it after a random delay and inspect what it left
// on disk. Each waits for the child's "ready" line before the delay and for its end before
// looking, so the child is no longer writing. The save test carries the last acknowledged number
// from round to round and compares the loaded index with the state of that number or the next. The
// export test compares folders under final names with a reference export made without a kill.
std::vector<std::string> temporaries(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (files::isTemporary(entry.path().filename().string())) {
            names.push_back(entry.path().filename().string());
        }
    }
    return names;
}

// The number after `prefix` in a line of the driver's output.
int counted(const std::string& line, const std::string& prefix) {
    EXPECT_TRUE(line.starts_with(prefix)) << line;
    // "saved 12" gives 12. When no digits follow the prefix, atoi gives 0, which cannot equal the
    // number the caller expects, as that is at least 1.
    return std::atoi(line.c_str() + prefix.size());
}

TEST(Crash, KilledSavesLeaveTheLastAcknowledgedOrTheNextIndex) {
    const Scratch scratch;
    const fs::path root = scratch / "Quillbox";
    // State 0 is on disk before the first child starts, so a kill ahead of its first save still
    // finds a whole index that matches `acknowledged` at 0.
    Library::init(root).save({Library::parts(state(0))});
    std::mt19937 random(20261231);
    std::uniform_int_distribution<int> delay(0, 6000);
    int acknowledged = 0;
    int caughtBeforeTheirLine = 0;
    constexpr int kills = 300;
    for (int round = 0; round < kills; ++round) {
        SCOPED_TRACE("kill " + std::to_string(round) + " after save " +
                     std::to_string(acknowledged));
        {
            Process child({driver(), "loop", root.string(), std::to_string(acknowledged + 1)});
            ASSERT_EQ(child.line(), "ready");
            std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
            child.kill();
            child.wait();
            for (const auto& line : child.rest()) {
                const int saved = counted(line, "saved ");
                // The lines must count up without a gap: after 7 only 8 is accepted.
                ASSERT_EQ(saved, acknowledged + 1);
                acknowledged = saved;
            }
        }
        const Library lib = Library::init(root);
        std::vector<Firm> firms;
        ASSERT_NO_THROW(firms = lib.load());
        const std::string found = codec::encode(firms);
        // With 7 acknowledged, the index may hold state 7 or state 8. Finding 8 raises the count,
        // so the next child starts at 9.
        if (found == codec::encode(state(acknowledged + 1))) {
            // Killed after the rename and before its line was printed.
            ++acknowledged;
            ++caughtBeforeTheirLine;
        } else {
            ASSERT_EQ(found, codec::encode(state(acknowledged)));
        }
        // This check must follow the load, which clears what an interrupted save left behind.
        ASSERT_THAT(temporaries(root), ::testing::IsEmpty());
    }
    std::cout << "kills survived: " << kills << ", saves acknowledged: " << acknowledged
              << ", saves done but not yet acknowledged: " << caughtBeforeTheirLine << "\n";
}

TEST(Crash, KilledExportsLeaveOnlyCompleteFoldersUnderFinalNames) {
    const Scratch scratch;
    const fs::path root = scratch / "Quillbox";
    const fs::path sources = scratch / "sources";
    const fs::path out = scratch / "out";
    fs::create_directories(sources);
    fs::create_directories(out);
    std::map<std::string, std::string> complete;
    {
        const Library lib = Library::init(root);
        Firm firm = state(1).at(0);
        std::vector<Library::Path> picked;
        for (int i = 0; i < 3; ++i) {
            const fs::path file = sources / ("scan " + std::to_string(i) + ".pdf");
            // Sizes of 150,000, 150,001 and 150,002 bytes make a short or swapped file differ from
            // the reference.
            put(file, std::string(150'000 + i, static_cast<char>('a' + i)));
            picked.push_back(file);
        }
        Record tmpl;
        tmpl.category = Category::receipts;
        tmpl.year = 2025;
        tmpl.mode = Mode::record;
        Library::Attached attached = lib.attach(picked, tmpl, firm);
        lib.save({.firms = Library::parts({firm}), .attached = &attached});
        // The reference is exported outside `out`, so the loop over `out` meets only what the
        // children wrote.
        const fs::path reference = scratch / "reference";
        fs::create_directories(reference);
        complete = shape(exportFirm(lib, firm, reference, std::nullopt));
    }
    std::mt19937 random(4242);
    std::uniform_int_distribution<int> delay(0, 60000);
    std::set<std::string> seen;
    constexpr int kills = 60;
    int finished = 0;
    for (int round = 0; round < kills; ++round) {
        SCOPED_TRACE("kill " + std::to_string(round));
        {
            Process child({driver(), "export-loop", root.string(), out.string()});
            ASSERT_EQ(child.line(), "ready");
            std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
            child.kill();
            child.wait();
            finished += static_cast<int>(child.rest().size());
        }
        for (const auto& entry : fs::directory_iterator(out)) {
            const std::string name = entry.path().filename().string();
            // A kill during an export may leave a folder under a temporary name. That is allowed,
            // and it stays in `out` through the later rounds.
            if (files::isTemporary(name) || seen.contains(name)) {
                continue;
            }
            SCOPED_TRACE(name);
            ASSERT_TRUE(name.starts_with("Quillbox Business backup ")) << name;
            EXPECT_EQ(name.size(), std::string("Quillbox Business backup ").size() + 8);
            // Every file there at its full size: the folder was renamed last.
            EXPECT_EQ(shape(entry.path()), complete);
            seen.insert(name);
            fs::remove_all(entry.path());
        }
    }
    std::cout << "exports killed: " << kills << ", exports finished: " << finished << "\n";
}

} // namespace
} // namespace quillbox::hardening::crash_test
