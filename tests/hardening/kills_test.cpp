// Imports, attaches of a document to an entry and restores killed at random moments and at every
// call of the storage seam, each followed by a start-up in a fresh process: the index loads, and
// the library holds exactly what the index names (a business folder per business with copies, each
// copy under its record's name and proved), with nothing half-made or unnamed left anywhere.

#include "exchange/packet.h"
#include "model/codec.h"
#include "storage/digest.h"
#include "storage/files.h"
#include "storage/library.h"
#include "storage/versions.h"
#include "support.h"

#include <map>
#include <random>
#include <set>
#include <thread>

namespace quillbox::hardening::kills_test {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t mib = std::size_t{1} << 20;

// A library with one business holding one document and earlier versions of
// it, three documents of
// `size` bytes to import and a backup of a business with three documents of
// about that size, made once; every round works on a fresh copy of the library.
struct Stage {
    fs::path pristine;
    fs::path root;
    std::vector<fs::path> picked;
    fs::path backup;

    Stage(const fs::path& base, std::size_t size)
        : pristine(base / "pristine")
        , root(base / "run" / "Quillbox") {
        const fs::path in = base / "in";
        fs::create_directories(in);
        const auto document = [&](const std::string& name, std::size_t bytes, char fill) {
            std::string text(bytes, fill);
            text.replace(0, 9, "%PDF-1.4\n");
            put(in / name, text);
            return in / name;
        };
        Record tmpl;
        tmpl.category = Category::receipts;
        tmpl.year = 2025;
        tmpl.mode = Mode::record;
        {
            // The backup comes from a library of its own.
            const Library other = Library::init(base / "other");
            Firm firm;
            firm.id = Uuid::random();
            firm.name = "Harbor Bakery";
            firm.structure = Structure::partnership;
            firm.location = "Maine";
            Library::Attached attached = other.attach({document("lease.pdf", size * 3 / 4, 'l'),
                                                       document("deed.pdf", size * 5 / 8, 'd'),
                                                       document("plan.pdf", size / 2, 'p')},
                                                      tmpl, firm);
            other.save({.firms = Library::parts({firm}), .attached = &attached});
            fs::create_directories(base / "backups");
            backup = exportFirm(other, firm, base / "backups", std::nullopt);
        }
        const Library lib = Library::init(pristine);
        Firm firm;
        firm.id = Uuid::random();
        firm.name = "Corner Shop";
        firm.structure = Structure::soleProprietorship;
        firm.location = "Ohio";
        Library::Attached attached = lib.attach({document("kept.pdf", 1000, 'k')}, tmpl, firm);
        // An entry without a document, which an attach gives one.
        Record entry;
        entry.title = "Flour";
        entry.year = 2025;
        entry.mode = Mode::expense;
        entry.cents = 1200;
        firm.records.push_back(entry);
        lib.save({.firms = Library::parts({firm}), .attached = &attached});
        // Earlier versions for the next save to keep, compress and prune
        // beside its own work.
        for (const char* location : {"Ohio ", "Ohio", "Ohio  "}) {
            firm.location = location;
            lib.save({Library::parts({firm})});
        }
        for (int i = 0; i < 3; ++i) {
            picked.push_back(
                document("scan " + std::to_string(i) + ".pdf", size, static_cast<char>('a' + i)));
        }
    }

    std::vector<std::pair<const char*, std::vector<std::string>>> operations() const {
        return {
            {"import", {"import", root, picked[0], picked[1], picked[2]}},
            {"attach", {"attach", root, picked[0]}},
            {"restore", {"restore", root, backup}},
        };
    }

    void reset() const {
        fs::remove_all(root.parent_path());
        fs::create_directories(root.parent_path());
        fs::copy(pristine, root, fs::copy_options::recursive);
        fs::remove(root / ".lock");
    }
};

enum class Ending { before, after };

// What a start-up after the kill found, from the index it loaded (`before`:
// the documents the library held before the operation). Fails the
// test when the library holds anything but what the index names: the lock,
// the index, and a folder per business holding exactly its records' copies,
// each proved against its record.
Ending inspect(const Stage& stage, std::size_t before) {
    const std::vector<Firm> firms =
        codec::decodeFirms(slurp(stage.root / "library.json"), "library.json");
    // Every earlier version reads whole; the copies it names may stay.
    std::map<std::string, std::set<std::string>> earlier;
    for (const auto& version : versions::list(stage.root)) {
        std::vector<Firm> old;
        EXPECT_NO_THROW(old = codec::decodeFirms(
                            versions::read(stage.root, version, codec::capacity()), version.file))
            << version.file;
        for (const auto& firm : old) {
            for (const auto& record : firm.records) {
                if (!record.filename.empty()) {
                    earlier[firm.id.text()].insert(record.leaf());
                }
            }
        }
    }
    std::set<std::string> folders;
    std::size_t documents = 0;
    for (const auto& firm : firms) {
        folders.insert(firm.id.text());
        std::set<std::string> leaves = earlier[firm.id.text()];
        for (const auto& record : firm.records) {
            if (!record.filename.empty()) {
                ++documents;
                leaves.insert(record.leaf());
                const fs::path copy = stage.root / firm.id.text() / record.leaf();
                EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(copy))) << copy;
                EXPECT_EQ(digest(copy), record.hash) << copy;
            }
        }
        const fs::path folder = stage.root / firm.id.text();
        if (!fs::exists(fs::symlink_status(folder))) {
            EXPECT_TRUE(leaves.empty()) << folder;
            continue;
        }
        for (const auto& entry : fs::directory_iterator(folder)) {
            EXPECT_TRUE(leaves.contains(entry.path().filename().string()))
                << "no record names " << entry.path();
        }
    }
    for (const auto& entry : fs::directory_iterator(stage.root)) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == ".lock" || name == "library.json" || name == versions::folderName ||
                    folders.contains(name) || earlier.contains(name))
            << "no business names " << entry.path();
    }
    return documents == before && firms.size() == 1 ? Ending::before : Ending::after;
}

// The seed of this run's kill moments: QUILLBOX_KILL_SEED, or a fresh one.
unsigned seed() {
    if (const char* given = std::getenv("QUILLBOX_KILL_SEED")) {
        return static_cast<unsigned>(std::strtoul(given, nullptr, 10));
    }
    return std::random_device()();
}

TEST(Kills, AKilledImportOrRestoreLeavesOnlyWhatTheIndexNames) {
    const Scratch scratch;
    const Stage stage(scratch.path(), 8 * mib);
    const unsigned chosen = seed();
    std::cout << "kill moments seeded with QUILLBOX_KILL_SEED=" << chosen << "\n";
    std::mt19937 random(chosen);
    constexpr int kills = 8;
    for (const auto& [name, args] : stage.operations()) {
        // How long the whole operation takes here, so the kills fall inside it.
        stage.reset();
        const auto started = Clock::now();
        ASSERT_EQ(run(args).last(), "ok");
        const auto whole =
            std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - started);
        ASSERT_EQ(run({"open", stage.root}).last(), "ok");
        ASSERT_EQ(inspect(stage, 1), Ending::after);
        // A few moments fall past the end, where the operation has finished.
        std::uniform_int_distribution<long> moment(0, whole.count() * 6 / 5);
        std::map<Ending, int> endings;
        for (int round = 0; round < kills; ++round) {
            const long delay = moment(random);
            SCOPED_TRACE(std::string(name) + " killed after " + std::to_string(delay) + " µs");
            stage.reset();
            {
                std::vector<std::string> argv{driver()};
                argv.insert(argv.end(), args.begin(), args.end());
                Process child(argv);
                std::this_thread::sleep_for(std::chrono::microseconds(delay));
                child.kill();
                child.wait();
            }
            // The start-up: lock, load and sweep, in a process of its own.
            ASSERT_EQ(run({"open", stage.root}).last(), "ok");
            ++endings[inspect(stage, 1)];
        }
        std::cout << name << " (" << whole.count() / 1000 << " ms whole): killed " << kills
                  << " times; before its commit " << endings[Ending::before] << ", after it "
                  << endings[Ending::after] << "\n";
    }
}

// The driver ends itself in place of the Nth call of the seam, for every N
// from the first call of the operation to one past its last: every moment
// between two calls is hit once, the renames that give the new names their
// final names and the index's own among them.
TEST(Kills, AKillAtEveryCallOfAnImportOrRestoreLeavesOnlyWhatTheIndexNames) {
    const Scratch scratch;
    const Stage stage(scratch.path(), 4096);
    for (const auto& [name, args] : stage.operations()) {
        stage.reset();
        const Outcome counted = run(args, {"QUILLBOX_KILL_AT=0"});
        ASSERT_EQ(counted.lines.size(), 2u);
        ASSERT_EQ(counted.lines[0], "ok");
        ASSERT_TRUE(counted.last().starts_with("calls ")) << counted.last();
        const long calls = std::stol(counted.last().substr(6));
        // The first moment that leaves the library wrong is enough to show.
        const auto* result = ::testing::UnitTest::GetInstance()->current_test_info()->result();
        const int failures = result->total_part_count();
        std::map<Ending, int> endings;
        for (long at = 1; at <= calls + 1; ++at) {
            SCOPED_TRACE(std::string(name) + " killed at call " + std::to_string(at) + " of " +
                         std::to_string(calls));
            stage.reset();
            run(args, {"QUILLBOX_KILL_AT=" + std::to_string(at)});
            ASSERT_EQ(run({"open", stage.root}).last(), "ok");
            ++endings[inspect(stage, 1)];
            if (result->total_part_count() > failures) {
                break;
            }
        }
        std::cout << name << ": killed at each of " << calls << " calls; before its commit "
                  << endings[Ending::before] << ", after it " << endings[Ending::after] << "\n";
        EXPECT_GT(endings[Ending::before], 0);
        EXPECT_GT(endings[Ending::after], 0);
    }
}

} // namespace
} // namespace quillbox::hardening::kills_test
