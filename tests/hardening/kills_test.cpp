// Imports and restores killed at random moments, each followed by a start-up
// in a fresh process: the index loads, and the library holds exactly what the
// index names (a business folder per business with copies, each copy under
// its record's name and proved), with nothing half-made left anywhere.

#include "exchange/packet.h"
#include "model/codec.h"
#include "storage/digest.h"
#include "storage/files.h"
#include "storage/library.h"
#include "support.h"

#include <random>
#include <set>
#include <thread>

namespace quillbox::hardening::kills_test {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t mib = std::size_t{1} << 20;

// A library with one business holding one document, three large documents to
// import and a backup of a business with three large documents, made once;
// every round works on a fresh copy of the library.
struct Stage {
    fs::path pristine;
    fs::path root;
    std::vector<fs::path> picked;
    fs::path backup;
    std::set<std::string> sums; // of every document imported or restored

    explicit Stage(const fs::path& base)
        : pristine(base / "pristine")
        , root(base / "run" / "Quillbox") {
        const fs::path in = base / "in";
        fs::create_directories(in);
        const auto document = [&](const std::string& name, std::size_t size, char fill) {
            std::string bytes(size, fill);
            bytes.replace(0, 9, "%PDF-1.4\n");
            put(in / name, bytes);
            sums.insert(digest(in / name));
            return in / name;
        };
        Record tmpl;
        tmpl.category = "Receipts";
        tmpl.year = 2025;
        tmpl.mode = "Record";
        {
            // The backup comes from a library of its own.
            const Library other = Library::init(base / "other");
            Firm firm;
            firm.id = Uuid::random();
            firm.name = "Harbor Bakery";
            firm.structure = "Partnership";
            firm.location = "Maine";
            Library::Attached attached = other.attach({document("lease.pdf", 6 * mib, 'l'),
                                                       document("deed.pdf", 5 * mib, 'd'),
                                                       document("plan.pdf", 4 * mib, 'p')},
                                                      tmpl, firm);
            other.save({firm}, attached);
            fs::create_directories(base / "backups");
            backup = exportFirm(other, firm, base / "backups", std::nullopt);
        }
        const Library lib = Library::init(pristine);
        Firm firm;
        firm.id = Uuid::random();
        firm.name = "Corner Shop";
        firm.structure = "Sole proprietorship";
        firm.location = "Ohio";
        Library::Attached attached = lib.attach({document("kept.pdf", 1000, 'k')}, tmpl, firm);
        lib.save({firm}, attached);
        for (int i = 0; i < 3; ++i) {
            picked.push_back(document("scan " + std::to_string(i) + ".pdf", 8 * mib,
                                      static_cast<char>('a' + i)));
        }
    }

    void reset() const {
        fs::remove_all(root.parent_path());
        fs::create_directories(root.parent_path());
        fs::copy(pristine, root, fs::copy_options::recursive);
        fs::remove(root / ".lock");
    }
};

enum class Ending { before, after, between };

// What a start-up after the kill found. Fails the test when the library holds
// anything but what the index names. The one exception is a kill between the
// first final name and the index's rename: the old index then names none of
// the new copies, which are whole, proved and under their final names.
Ending inspect(const Stage& stage, const std::vector<Firm>& firms, std::size_t before) {
    std::set<std::string> folders;
    std::size_t unnamed = 0;
    for (const auto& firm : firms) {
        folders.insert(firm.id.text());
        std::set<std::string> leaves;
        for (const auto& record : firm.records) {
            if (!record.filename.empty()) {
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
            const std::string name = entry.path().filename().string();
            if (!leaves.contains(name)) {
                EXPECT_FALSE(files::isTemporary(name)) << name;
                EXPECT_TRUE(stage.sums.contains(digest(entry.path()))) << "a partial copy " << name;
                ++unnamed;
            }
        }
    }
    for (const auto& entry : fs::directory_iterator(stage.root)) {
        const std::string name = entry.path().filename().string();
        if (name == ".lock" || name == "library.json" || folders.contains(name)) {
            continue;
        }
        EXPECT_FALSE(files::isTemporary(name)) << name;
        EXPECT_TRUE(fs::is_directory(fs::symlink_status(entry.path()))) << name;
        for (const auto& copy : fs::directory_iterator(entry.path())) {
            EXPECT_TRUE(stage.sums.contains(digest(copy.path()))) << "a partial copy " << name;
            ++unnamed;
        }
    }
    std::size_t records = 0;
    for (const auto& firm : firms) {
        records += firm.records.size();
    }
    if (unnamed > 0) {
        EXPECT_EQ(records, before) << "an index that names the new copies left others unnamed";
        return Ending::between;
    }
    return records == before && firms.size() == 1 ? Ending::before : Ending::after;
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
    const Stage stage(scratch.path());
    const unsigned chosen = seed();
    std::cout << "kill moments seeded with QUILLBOX_KILL_SEED=" << chosen << "\n";
    std::mt19937 random(chosen);
    const std::vector<std::pair<const char*, std::vector<std::string>>> operations = {
        {"import", {"import", stage.root, stage.picked[0], stage.picked[1], stage.picked[2]}},
        {"restore", {"restore", stage.root, stage.backup}},
    };
    constexpr int kills = 8;
    for (const auto& [name, args] : operations) {
        // How long the whole operation takes here, so the kills fall inside it.
        stage.reset();
        const auto started = Clock::now();
        ASSERT_EQ(run(args).last(), "ok");
        const auto whole =
            std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - started);
        ASSERT_EQ(run({"open", stage.root}).last(), "ok");
        ASSERT_EQ(inspect(stage,
                          codec::decodeFirms(slurp(stage.root / "library.json"), "library.json"),
                          1),
                  Ending::after);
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
            const Outcome opened = run({"open", stage.root});
            ASSERT_EQ(opened.last(), "ok");
            const std::vector<Firm> firms =
                codec::decodeFirms(slurp(stage.root / "library.json"), "library.json");
            ++endings[inspect(stage, firms, 1)];
        }
        std::cout << name << " (" << whole.count() / 1000 << " ms whole): killed " << kills
                  << " times; before its commit " << endings[Ending::before] << ", after it "
                  << endings[Ending::after] << ", between the copies' names and the index's "
                  << endings[Ending::between] << "\n";
    }
}

} // namespace
} // namespace quillbox::hardening::kills_test
