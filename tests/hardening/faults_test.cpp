// Every file-system call of save, import, attaching a document to an entry,
// export, restore and the replace of a stored copy from its original, made to fail one at a time by
// the preloaded fault shim: each failure is reported with a sentence and leaves every file and
// folder exactly as it was.

#include "driver/states.h"
#include "exchange/packet.h"
#include "model/codec.h"
#include "storage/digest.h"
#include "storage/files.h"
#include "storage/library.h"
#include "storage/versions.h"
#include "support.h"

namespace quillbox::hardening::faults_test {
namespace {

// One library with a business of two documents, files to import, a backup to
// restore and an empty export destination, all under one folder.
struct Stage {
    fs::path base;
    fs::path root;
    fs::path out;
    // Set at the end of the constructor, since exportFirm chooses the folder's name.
    fs::path backup;
    std::vector<fs::path> picked;

    explicit Stage(const fs::path& folder)
        : base(folder)
        , root(folder / "Quillbox")
        , out(folder / "out") {
        // Clears whatever an earlier run left, so a Stage can be built again at the same path.
        fs::remove_all(base);
        fs::create_directories(base / "in");
        fs::create_directories(base / "new");
        fs::create_directories(base / "backups");
        fs::create_directories(out);
        // Local to the constructor, so the library is no longer held here when the driver opens
        // the same root.
        const Library lib = Library::init(root);
        // state(3) gives this business 39 entries without a document, which is what the attach
        // operation needs: the driver looks for the first entry with an empty filename.
        Firm firm = state(3).at(0);
        Record tmpl;
        tmpl.category = Category::receipts;
        // Matches the year passed by the packet export; the entries from state(3) carry 2024.
        tmpl.year = 2025;
        tmpl.mode = Mode::expense;
        tmpl.cents = 1999;
        put(base / "in" / "Invoice 1.pdf", std::string(70'000, 'i'));
        put(base / "in" / "Bank.csv", "date,amount\r\n2025-01-02,19.99\r\n");
        // Fills firm with the two new records, so it has to run before the save that commits them.
        Library::Attached attached =
            lib.attach({base / "in" / "Invoice 1.pdf", base / "in" / "Bank.csv"}, tmpl, firm);
        lib.save({.firms = Library::parts({firm, state(3).at(1)}), .attached = &attached});
        // Earlier versions, which each operation's save keeps, compresses
        // and prunes after its commit.
        for (const char* name : {"Harbor Bakery 2", "Harbor Bakery 3", "Harbor Bakery 4"}) {
            // Renames a copy, so firm keeps its own name for the last save and the backup.
            Firm renamed = firm;
            renamed.name = name;
            lib.save({Library::parts({renamed, state(3).at(1)})});
        }
        lib.save({.firms = Library::parts({firm, state(3).at(1)})});
        backup = exportFirm(lib, firm, base / "backups", std::nullopt);
        // Left outside the library, so import and attach have files it has not stored yet.
        picked = {base / "new" / "Scan 7.pdf", base / "new" / "notes.txt"};
        put(picked[0], std::string(90'000, 's'));
        put(picked[1], "Receipt for the printer.\n");
    }
};

// A label for messages and a function that builds the driver's command line from the current
// stage. It is a plain function pointer, so the lambdas below cannot capture anything.
struct Operation {
    const char* name;
    std::vector<std::string> (*args)(const Stage&);
};

const Operation operations[] = {
    {"save",
     [](const Stage& s) {
         return std::vector<std::string>{"save", s.root};
     }},
    {"import",
     [](const Stage& s) {
         return std::vector<std::string>{"import", s.root, s.picked[0], s.picked[1]};
     }},
    {"attach",
     [](const Stage& s) {
         return std::vector<std::string>{"attach", s.root, s.picked[0]};
     }},
    {"export packet",
     [](const Stage& s) {
         return std::vector<std::string>{"export", s.root, s.out, "2025"};
     }},
    {"export backup",
     [](const Stage& s) {
         // Without a year the driver passes nullopt to exportFirm, giving the full backup instead
         // of a single year's packet.
         return std::vector<std::string>{"export", s.root, s.out};
     }},
    {"restore",
     [](const Stage& s) {
         return std::vector<std::string>{"restore", s.root, s.backup};
     }},
    {"replace from original",
     [](const Stage& s) {
         // Has to be the file imported by the stage: the driver picks the record whose filename
         // equals this name and returns 2 if there is none.
         return std::vector<std::string>{"replace", s.root, s.base / "in" / "Invoice 1.pdf"};
     }},
};

struct Fault {
    const char* call;
    int code; // 0: a short write
};

// A call that an operation does not make costs one run: the first attempt finishes without firing
// and the sweep moves on.
const Fault faults[] = {
    {"write", ENOSPC}, {"write", EIO},           {"write", 0},
    {"read", EIO},     {"fsync", EIO},           {"fdatasync", EIO},
    {"close", EIO},    {"rename", EIO},          {"open", EMFILE},
    {"fchmod", EPERM}, {"copy_file_range", EIO}, {"mkdir", ENOSPC},
};

bool anyTemporary(const std::map<std::string, std::string>& entries) {
    for (const auto& [name, content] : entries) {
        // Checks each component and not just the last, so a file with an ordinary name inside a
        // temporary folder counts as well.
        for (const auto& part : fs::path(name)) {
            if (files::isTemporary(part.string())) {
                return true;
            }
        }
    }
    return false;
}

// After a run that reported success: the library loads, every stored copy
// proves against its record, and nothing half-made is anywhere.
void expectWhole(const Stage& stage) {
    const Library lib = Library::init(stage.root);
    std::vector<Firm> firms;
    // A failed assertion here returns from this helper alone; the sweep that called it goes on.
    ASSERT_NO_THROW(firms = lib.load());
    for (const auto& firm : firms) {
        for (const auto& record : firm.records) {
            if (!record.filename.empty()) {
                // Hashes the stored bytes afresh, so a copy cut short by a short write cannot pass
                // as complete.
                EXPECT_EQ(digest(lib.file(firm, record)), record.hash) << record.filename;
            }
        }
    }
    EXPECT_FALSE(anyTemporary(tree(stage.base)));
    // Every earlier version reads whole.
    for (const auto& version : versions::list(stage.root)) {
        EXPECT_NO_THROW(codec::decodeFirms(versions::read(stage.root, version, codec::capacity()),
                                           version.file))
            << version.file;
    }
}

TEST(InjectedFaults, EveryFailingCallLeavesEveryFileAsItWas) {
    const Scratch scratch;
    const fs::path base = scratch / "stage";
    // Kept outside base, or the shim's own log would appear as a change in the tree comparison.
    const fs::path log = scratch / "fired";
    for (const auto& operation : operations) {
        int points = 0;
        for (const auto& fault : faults) {
            auto stage = std::make_unique<Stage>(base);
            // Has no fixed end, because the number of calls is not known beforehand. If an
            // operation makes five fsync calls, runs 1 to 5 fire and run 6 finishes untouched,
            // which ends the loop.
            for (int nth = 1;; ++nth) {
                SCOPED_TRACE(std::string(operation.name) + ": " + fault.call + " call " +
                             std::to_string(nth) + " failing with " +
                             (fault.code == 0 ? "a short write" : std::strerror(fault.code)));
                ASSERT_LT(nth, 400) << "the operation never ran out of calls";
                const auto before = tree(base);
                const std::string index = digest(stage->root / "library.json");
                // The log's existence is the sign that the fault fired. One left from the previous
                // run would make an untouched run look faulted, and the loop would not stop until
                // the limit of 400.
                fs::remove(log);
                const Outcome outcome =
                    run(operation.args(*stage),
                        preloading({"QUILLBOX_FAULT_CALL=" + std::string(fault.call),
                                    "QUILLBOX_FAULT_NTH=" + std::to_string(nth),
                                    "QUILLBOX_FAULT_ERRNO=" + std::to_string(fault.code),
                                    "QUILLBOX_FAULT_LOG=" + log.string()}));
                ASSERT_TRUE(WIFEXITED(outcome.status)) << "the driver crashed: " << outcome.status;
                const bool fired = fs::exists(log);
                const std::string last = outcome.last();
                // Success is allowed even when the fault fired, for instance when a short write is
                // followed by a write of the rest. The result must then be whole.
                if (last.starts_with("ok")) {
                    ASSERT_EQ(WEXITSTATUS(outcome.status), 0);
                    expectWhole(*stage);
                    if (!fired) {
                        break;
                    }
                    ++points;
                    // The operation has changed the library, so the next call number needs a fresh
                    // stage to start from the same state.
                    stage = std::make_unique<Stage>(base);
                    continue;
                }
                // Without a fired fault the operation had no reason to fail, so the stage or the
                // driver's arguments are at fault.
                ASSERT_TRUE(fired) << "failed without a fault: " << last;
                ++points;
                ASSERT_TRUE(last.starts_with("error: ")) << last;
                // Drops the seven characters of "error: ", leaving the sentence itself.
                const std::string message = last.substr(7);
                EXPECT_GT(message.size(), 1u);
                EXPECT_TRUE(message.ends_with(".")) << message;
                EXPECT_EQ(digest(stage->root / "library.json"), index) << message;
                const auto after = tree(base);
                EXPECT_THAT(changes(before, after), ::testing::IsEmpty()) << message;
                // An unchanged stage is used again for the next call number, which saves a
                // rebuild. A changed one is replaced so that one failure does not spoil the runs
                // after it.
                if (after != before) {
                    stage = std::make_unique<Stage>(base);
                }
            }
        }
        std::cout << operation.name << ": " << points << " fault points swept\n";
    }
}

} // namespace
} // namespace quillbox::hardening::faults_test
