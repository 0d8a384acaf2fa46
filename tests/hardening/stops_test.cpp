// Every long operation stopped at its N-th progress point, for N = 1, 2, …
// until it completes: a stop before the commit point leaves every file and
// folder exactly as it was, and the run that is never stopped leaves a whole
// library.

#include "driver/states.h"
#include "exchange/packet.h"
#include "exchange/restore.h"
#include "storage/digest.h"
#include "storage/files.h"
#include "storage/library.h"
#include "storage/progress.h"
#include "support.h"

namespace quillbox::hardening::stops_test {
namespace {

constexpr std::size_t mib = std::size_t{1} << 20;

// A library with a business of two documents (one of several blocks), files
// to import, a backup to restore and an export destination.
struct Stage {
    fs::path base;
    fs::path root;
    fs::path out;
    fs::path backup;
    std::vector<fs::path> picked;

    explicit Stage(const fs::path& folder)
        : base(folder)
        , root(folder / "Quillbox")
        , out(folder / "out") {
        // All operations use the same folder, and a completed run has changed it, so each stage is
        // built from nothing.
        fs::remove_all(base);
        fs::create_directories(base / "in");
        fs::create_directories(out);
        const Library lib = Library::init(root);
        Firm firm = state(3).at(0);
        Record tmpl;
        tmpl.category = Category::receipts;
        tmpl.year = 2025;
        tmpl.mode = Mode::record;
        // 2,097,157 bytes, an odd length, so copying in any even block size ends with a partial
        // block.
        put(base / "in" / "Ledger.pdf", std::string(2 * mib + 5, 'l'));
        put(base / "in" / "Bank.csv", "date,amount\r\n2025-01-02,19.99\r\n");
        // attach adds the records to `firm`, so it has to come before the save below, which takes
        // the firm's parts together with the attached files.
        Library::Attached attached =
            lib.attach({base / "in" / "Ledger.pdf", base / "in" / "Bank.csv"}, tmpl, firm);
        lib.save({.firms = Library::parts({firm, state(3).at(1)}), .attached = &attached});
        fs::create_directories(base / "backups");
        // std::nullopt stands where the packet export passes 2025 and gives the backup that
        // "restore" reads. The firm is saved first, so its documents are in the library.
        backup = exportFirm(lib, firm, base / "backups", std::nullopt);
        picked = {base / "in" / "Scan 7.pdf", base / "in" / "notes.txt"};
        put(picked[0], std::string(mib + mib / 2, 's'));
        put(picked[1], "Receipt for the printer.\n");
    }
};

Record receipt() {
    Record tmpl;
    tmpl.category = Category::receipts;
    tmpl.year = 2025;
    tmpl.mode = Mode::record;
    return tmpl;
}

// Each operation as the desk's job runs it.
struct Operation {
    const char* name;
    // Each function opens the library itself, so every run starts from what is on disk and not
    // from memory left by a stopped run.
    void (*run)(const Stage&, Progress&);
};

const Operation operations[] = {
    {"open", [](const Stage& s, Progress& progress) { Library::init(s.root).load(&progress); }},
    {"save",
     [](const Stage& s, Progress& progress) {
         const Library lib = Library::init(s.root);
         // Loaded without `progress`, so only the points of the save are counted; "open" sweeps
         // those of loading.
         std::vector<Firm> firms = lib.load();
         firms.push_back(state(5).at(0));
         lib.save({.firms = Library::parts(firms), .progress = &progress});
     }},
    {"import",
     [](const Stage& s, Progress& progress) {
         const Library lib = Library::init(s.root);
         std::vector<Firm> firms = lib.load();
         // Stands outside the try: when attach itself is stopped, `attached` was never made and
         // there is nothing here to discard.
         Library::Attached attached = lib.attach(s.picked, receipt(), firms.at(0), &progress);
         try {
             lib.save(
                 {.firms = Library::parts(firms), .attached = &attached, .progress = &progress});
         } catch (...) {
             // A stop during save leaves the attached files to this caller. They are discarded
             // before the exception goes on, since the sweep compares the whole stage and must
             // still see Stopped.
             Library::discard(attached);
             throw;
         }
     }},
    {"export packet",
     [](const Stage& s, Progress& progress) {
         const Library lib = Library::init(s.root);
         exportFirm(lib, lib.load().at(0), s.out, 2025, &progress);
     }},
    {"export backup",
     [](const Stage& s, Progress& progress) {
         const Library lib = Library::init(s.root);
         exportFirm(lib, lib.load().at(0), s.out, std::nullopt, &progress);
     }},
    {"restore",
     [](const Stage& s, Progress& progress) {
         const Library lib = Library::init(s.root);
         std::vector<Firm> firms = lib.load();
         Library::Attached staged;
         firms.push_back(restoreFirm(lib, s.backup, staged, &progress));
         try {
             lib.save({.firms = Library::parts(firms), .attached = &staged, .progress = &progress});
         } catch (...) {
             Library::discard(staged);
             throw;
         }
     }},
};

bool anyTemporary(const std::map<std::string, std::string>& entries) {
    for (const auto& [name, content] : entries) {
        // Tests every part of the path, so a file inside a temporary folder counts as well as a
        // temporary file.
        for (const auto& part : fs::path(name)) {
            if (files::isTemporary(part.string())) {
                return true;
            }
        }
    }
    return false;
}

TEST(Stops, EveryStopBeforeTheCommitPointLeavesEveryFileAsItWas) {
    const Scratch scratch;
    const fs::path base = scratch / "stage";
    for (const auto& operation : operations) {
        // Built once per operation, not per stop: each stopped run must leave the stage as it was,
        // so the next one can start from it.
        auto stage = std::make_unique<Stage>(base);
        int stops = 0;
        for (int nth = 1;; ++nth) {
            SCOPED_TRACE(std::string(operation.name) + ": stopped at point " + std::to_string(nth));
            ASSERT_LT(nth, 200) << "the operation never ran out of points";
            const auto before = tree(base);
            Progress progress;
            int points = 0;
            // Counts every point and requests the stop at exactly one. With nth = 3, points 1 and
            // 2 pass and the third calls stop.
            progress.onPoint = [&] {
                if (++points == nth) {
                    progress.stop();
                }
            };
            bool stopped = false;
            try {
                operation.run(*stage, progress);
            } catch (const Stopped&) {
                stopped = true;
            }
            const auto snapshot = progress.snapshot();
            EXPECT_LE(snapshot.bytes, snapshot.totalBytes);
            EXPECT_LE(snapshot.file, snapshot.files);
            if (!stopped) {
                // Past the last point: the operation completed.
                EXPECT_LT(points, nth);
                const Library lib = Library::init(stage->root);
                for (const auto& firm : lib.load()) {
                    for (const auto& record : firm.records) {
                        // Records without a filename have no stored file to digest.
                        if (!record.filename.empty()) {
                            EXPECT_EQ(digest(lib.file(firm, record)), record.hash);
                        }
                    }
                }
                EXPECT_FALSE(anyTemporary(tree(base)));
                break;
            }
            ++stops;
            EXPECT_FALSE(snapshot.committed);
            // Compares names and contents of the whole stage, so the picked files, the backup and
            // the export folder must be untouched too, not just the library.
            EXPECT_THAT(changes(before, tree(base)), ::testing::IsEmpty());
        }
        // An operation that never reported a point would complete at nth = 1 and pass without
        // having been stopped at all.
        EXPECT_GE(stops, 1);
        std::cout << operation.name << ": " << stops << " stop points swept\n";
    }
}

} // namespace
} // namespace quillbox::hardening::stops_test
