// The library check finds every kind of damage without changing anything, and
// a damaged copy is put back only from its true original.

#include "model/messages.h"
#include "model/problem.h"
#include "storage/check.h"
#include "storage/digest.h"
#include "storage/library.h"
#include "storage/progress.h"
#include "support.h"

#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace quillbox::testing::check_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::StrEq;
using ::testing::ThrowsMessage;
using Kind = Finding::Kind;

// Every entry under `folder`, without following links: type, mode and bytes.
std::map<std::string, std::string> snapshot(const fs::path& folder) {
    // Two snapshots are equal only when no entry was added, removed, retyped, re-moded or
    // rewritten. Modes appear in decimal, so 0600 reads as 384. Times are not recorded.
    std::map<std::string, std::string> entries;
    // The iterator's default options do not descend into linked folders, and symlink_status
    // describes the link itself, so a link to a folder adds one entry and nothing from behind it.
    for (auto it = fs::recursive_directory_iterator(folder); it != fs::end(it); ++it) {
        const auto status = it->symlink_status();
        std::string value = std::to_string(static_cast<int>(status.type())) + " " +
                            std::to_string(static_cast<int>(status.permissions())) + " ";
        // Only regular files are opened. A FIFO adds just its type and mode, because opening one
        // for reading would wait for a writer and hang the test.
        if (status.type() == fs::file_type::regular) {
            value += slurp(it->path());
        } else if (status.type() == fs::file_type::symlink) {
            value += fs::read_symlink(it->path()).string();
        }
        // Keys are relative to the folder and the map sorts them, so the order in which the
        // directory is read does not matter when snapshots are compared.
        entries[fs::relative(it->path(), folder).string()] = value;
    }
    return entries;
}

// A library with one business of seven documents and a manual entry.
struct Stage {
    // Members are initialized in the order they are declared, and each of the next two uses the
    // one before it: the root lies in the scratch folder, and the library is made at the root.
    // Keep this order.
    Scratch scratch;
    fs::path root = scratch / "Quillbox";
    Library lib = Library::init(root);
    Firm firm = business();

    Stage() {
        fs::create_directories(scratch / "in");
        // This replaces whatever records business() supplies, so that the manual entry and the
        // seven attached documents are the only ones.
        firm.records = {entry()};
        Record tmpl = entry();
        std::vector<fs::path> sources;
        for (const char* name : {"a.pdf", "b.pdf", "c.pdf", "d.pdf", "e.pdf", "f.pdf", "g.pdf"}) {
            // Each file's content includes its own name, so no two digests agree and a copy cannot
            // pass for another. All names have five characters, which makes every file 16 bytes
            // long.
            put(scratch / "in" / name, std::string("content of ") + name);
            sources.push_back(scratch / "in" / name);
        }
        Library::Attached attached = lib.attach(sources, tmpl, firm);
        Library::finish(attached);
    }
    // The record imported from `filename`.
    const Record& of(const std::string& filename) const {
        // The result of the search is dereferenced at once, so `filename` must be one of the seven
        // imported names. The reference points into firm.records and lasts only as long as that
        // vector is left alone.
        return *std::find_if(firm.records.begin(), firm.records.end(),
                             [&](const Record& r) { return r.filename == filename; });
    }
    // The path comes from the record, not from what is on disk, so tests can still ask for it
    // after removing the copy and put something else in its place.
    fs::path copy(const std::string& filename) const { return lib.file(firm, of(filename)); }
};

struct Row {
    Kind kind;
    std::string name;
    // The defaulted comparison also provides the == that ElementsAre needs. A finding's record and
    // reason are not part of a Row, so tests check those separately.
    auto operator<=>(const Row&) const = default;
};
// GoogleTest finds this by argument-dependent lookup and uses it in failure messages, where the
// kind shows as its number.
void PrintTo(const Row& row, std::ostream* out) {
    *out << static_cast<int>(row.kind) << " " << row.name;
}

// The order of the findings is kept, so matching with ElementsAre checks their order as well as
// their content.
std::vector<Row> rows(const Audit& audit) {
    std::vector<Row> found;
    for (const auto& finding : audit.findings) {
        found.push_back({finding.kind, finding.name});
    }
    return found;
}

TEST(LibraryCheck, ReportsEveryKindOfDamageAndChangesNothing) {
    Stage stage;
    const auto leaf = [&](const char* name) { return stage.of(name).leaf(); };
    fs::remove(stage.copy("b.pdf"));
    // The changed copy is as long as the original, 16 bytes, so its size alone cannot give it
    // away; the content has to be hashed.
    put(stage.copy("c.pdf"), "content of c.pdX");
    fs::remove(stage.copy("d.pdf"));
    // The link leads to exactly the right bytes, so a check that followed it would count d.pdf as
    // verified instead of irregular.
    put(stage.scratch / "outside.pdf", "content of d.pdf");
    fs::create_symlink(stage.scratch / "outside.pdf", stage.copy("d.pdf"));
    fs::remove(stage.copy("e.pdf"));
    // With no writer at the other end, a plain blocking open of this FIFO for reading would never
    // return, so the check must recognize it without waiting.
    ASSERT_EQ(::mkfifo(stage.copy("e.pdf").c_str(), 0600), 0);
    fs::remove(stage.copy("f.pdf"));
    fs::create_directory(stage.copy("f.pdf"));
    put(stage.root / stage.firm.id.text() / "stray.txt", "left behind");
    put(stage.root / stage.firm.id.text() / ".hidden", "");

    // A business whose folder is a link to a folder holding a copy and a
    // stray file: neither is looked at.
    Firm linked = business("Linked");
    // The record's digest matches the copy placed behind the link. Had the check entered the
    // linked folder, it would have verified one copy and listed the stray file, and the
    // expectations below would fail.
    linked.records = {document("x.pdf", digest(stage.copy("a.pdf")))};
    fs::create_directories(stage.scratch / "elsewhere");
    put(stage.scratch / "elsewhere" / linked.records[0].leaf(), "content of a.pdf");
    put(stage.scratch / "elsewhere" / "stray.txt", "");
    fs::create_directory_symlink(stage.scratch / "elsewhere", stage.root / linked.id.text());
    // A business whose folder is gone.
    Firm gone = business("Gone");

    // The snapshot covers the whole scratch folder, so it would also show a change made through
    // one of the links to what lies outside the library.
    const auto before = snapshot(stage.scratch.path());
    const std::vector<Audit> audits = check(stage.lib, {stage.firm, linked, gone});
    EXPECT_EQ(snapshot(stage.scratch.path()), before);
    ASSERT_EQ(audits.size(), 3u);

    const Audit& main = audits.at(0);
    EXPECT_EQ(main.firm, stage.firm.id);
    // The manual entry has no copy, so it is not counted among the seven.
    EXPECT_EQ(main.copies, 7u);
    // Five of the seven copies were damaged, b to f, which leaves a.pdf and g.pdf.
    EXPECT_EQ(main.verified, 2u);
    // Records in stored order (attach puts the last file first), then
    // unlisted files by name.
    EXPECT_THAT(rows(main),
                ElementsAre(Row{Kind::irregular, leaf("f.pdf")},
                            Row{Kind::irregular, leaf("e.pdf")},
                            Row{Kind::irregular, leaf("d.pdf")}, Row{Kind::changed, leaf("c.pdf")},
                            Row{Kind::missing, leaf("b.pdf")}, Row{Kind::unlisted, ".hidden"},
                            Row{Kind::unlisted, "stray.txt"}));
    // Index 4 is the missing b.pdf, after the findings for f, e, d and c.
    EXPECT_EQ(main.findings[4].record, stage.of("b.pdf").id);

    EXPECT_EQ(audits.at(1).verified, 0u);
    EXPECT_THAT(rows(audits.at(1)), ElementsAre(Row{Kind::folder, linked.id.text()}));
    EXPECT_EQ(audits.at(1).findings[0].reason,
              "The business folder is a link, so it was not checked.");

    // A folder that is gone gives no finding of its own kind: the copy that should be in it is
    // reported missing.
    EXPECT_EQ(audits.at(2).copies, 1u);
    EXPECT_THAT(rows(audits.at(2)), ElementsAre(Row{Kind::missing, gone.records[1].leaf()}));
}

// Folders in the library folder that no business names (a restored
// business's folder an interrupted restore left, one the user put there) come
// after the businesses, by name; the program's own temporary folders, files
// and links are not listed, and nothing is changed.
TEST(LibraryCheck, ListsFoldersThatNoBusinessNamesAndChangesNothing) {
    Stage stage;
    // Business folders are named by the text of their id, so a random one looks like a business
    // folder that has lost its business.
    const std::string left = Uuid::random().text();
    fs::create_directory(stage.root / left);
    put(stage.root / left / "copy.pdf", "content of a restored copy");
    fs::create_directory(stage.root / "Old papers");
    fs::create_directory(stage.root / ".quillbox-0123456789abcdef.tmp");
    put(stage.root / "notes.txt", "");
    fs::create_directories(stage.scratch / "elsewhere");
    fs::create_directory_symlink(stage.scratch / "elsewhere", stage.root / "linked");

    const auto before = snapshot(stage.scratch.path());
    const std::vector<Audit> audits = check(stage.lib, {stage.firm});
    EXPECT_EQ(snapshot(stage.scratch.path()), before);
    ASSERT_EQ(audits.size(), 2u);
    // The `library` flag tells the audit of the library folder itself from that of a business.
    EXPECT_FALSE(audits[0].library);
    EXPECT_THAT(rows(audits[0]), IsEmpty());
    EXPECT_TRUE(audits[1].library);
    EXPECT_EQ(audits[1].copies, 0u);
    EXPECT_THAT(rows(audits[1]),
                ElementsAre(Row{Kind::unnamed, left}, Row{Kind::unnamed, "Old papers"}));
    // The same library with nothing unnamed has no audit of its own.
    fs::remove_all(stage.root / left);
    fs::remove(stage.root / "Old papers");
    // The temporary folder, notes.txt and the link are still there, so this also shows that they
    // do not bring about an audit by themselves.
    EXPECT_EQ(check(stage.lib, {stage.firm}).size(), 1u);
}

// The one entry name whose open fails with EACCES (the tests run as any
// user, so a mode cannot be relied on to refuse the read).
std::string refused;
// The table holds plain function pointers, which cannot capture, so the name to refuse comes from
// the variable above. It is compared with the whole path argument, so it matches only an open by
// bare entry name relative to `dir`.
int refusingOpenat(int dir, const char* path, int flags, mode_t mode) {
    if (path == refused) {
        errno = EACCES;
        return -1;
    }
    return real.openat(dir, path, flags, mode);
}

TEST(LibraryCheck, NamesTheReasonOfAnUnreadableCopy) {
    Stage stage;
    refused = stage.of("a.pdf").leaf();
    sys::Table table = sys::table();
    table.openat = refusingOpenat;
    // Declared outside the block so that the real openat is back in place before the results are
    // examined.
    std::vector<Audit> audits;
    {
        const sys::Override failing(table);
        audits = check(stage.lib, {stage.firm});
    }
    ASSERT_EQ(audits.at(0).findings.size(), 1u);
    EXPECT_EQ(audits.at(0).findings[0].kind, Kind::unreadable);
    EXPECT_EQ(audits.at(0).findings[0].reason, "Permission denied");
    // One unreadable copy does not end the check: the other six are still verified.
    EXPECT_EQ(audits.at(0).verified, 6u);
}

TEST(LibraryCheck, ReportsProgressUpToTheTotalsAndStopsWhenAsked) {
    Stage stage;
    Progress progress;
    check(stage.lib, {stage.firm}, &progress);
    const Progress::Snapshot done = progress.snapshot();
    EXPECT_EQ(done.files, 7u);
    EXPECT_EQ(done.file, 7u);
    // Seven files of 16 bytes each, 112 in all.
    EXPECT_EQ(done.totalBytes, 7u * std::string("content of a.pdf").size());
    EXPECT_EQ(done.bytes, done.totalBytes);

    // A stop asked half-way ends every hashing thread and changes nothing.
    const auto before = snapshot(stage.scratch.path());
    Progress stopping;
    // Atomic because onPoint may be called from several hashing threads. Exactly one call sees the
    // count reach 3, so the stop is asked once, while work remains.
    std::atomic<int> points{0};
    stopping.onPoint = [&] {
        if (++points == 3) {
            stopping.stop();
        }
    };
    EXPECT_THROW(check(stage.lib, {stage.firm}, &stopping), Stopped);
    EXPECT_EQ(snapshot(stage.scratch.path()), before);
}

// The untouched stage has no findings, so those in the other tests come from the damage they do.
TEST(LibraryCheck, AllVerifiedLeavesNoFindings) {
    Stage stage;
    const std::vector<Audit> audits = check(stage.lib, {stage.firm});
    EXPECT_EQ(audits.at(0).verified, 7u);
    EXPECT_THAT(audits.at(0).findings, IsEmpty());
}

TEST(ReplaceFromOriginal, PutsBackOnlyTheTrueOriginal) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing. They return
        // void, which ASSERT_EQ requires, and a failed assertion leaves only the lambda, not the
        // test.
        void (*damage)(const fs::path& copy);
    };
    const Case cases[] = {
        {"missing", [](const fs::path& copy) { fs::remove(copy); }},
        {"changed", [](const fs::path& copy) { put(copy, "tampered"); }},
        {"fifo",
         [](const fs::path& copy) {
             fs::remove(copy);
             ASSERT_EQ(::mkfifo(copy.c_str(), 0600), 0);
         }},
        {"link",
         [](const fs::path& copy) {
             fs::remove(copy);
             // If the replacement were written through this link, the bytes would vanish into
             // /dev/null and reading the copy back would give nothing.
             fs::create_symlink("/dev/null", copy);
         }},
        {"intact", [](const fs::path&) {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Stage stage;
        const fs::path copy = stage.copy("a.pdf");
        c.damage(copy);
        // Taken after the damage, so the comparison below shows that a refused replacement leaves
        // even a damaged copy exactly as it was.
        const auto damaged = snapshot(stage.scratch.path());

        // A different file, and a link to the true original, are refused.
        put(stage.scratch / "other.pdf", "content of a.pdf!");
        EXPECT_THAT(
            [&] { replace(stage.lib, stage.firm, stage.of("a.pdf"), stage.scratch / "other.pdf"); },
            ThrowsMessage<Problem>(StrEq("This file is not the original: its SHA-256 differs.")));
        // The bytes behind this link are right, so the refusal rests on the link alone and not on
        // a digest.
        fs::create_symlink(stage.scratch / "in" / "a.pdf", stage.scratch / "link.pdf");
        EXPECT_THAT(
            [&] { replace(stage.lib, stage.firm, stage.of("a.pdf"), stage.scratch / "link.pdf"); },
            ThrowsMessage<Problem>(StrEq(std::string(messages::notRegular))));
        // Both files were added after the snapshot, which covers the whole scratch folder, so they
        // must go before the comparison.
        fs::remove(stage.scratch / "other.pdf");
        fs::remove(stage.scratch / "link.pdf");
        EXPECT_EQ(snapshot(stage.scratch.path()), damaged);

        replace(stage.lib, stage.firm, stage.of("a.pdf"), stage.scratch / "in" / "a.pdf");
        EXPECT_EQ(slurp(copy), "content of a.pdf");
        EXPECT_EQ(modeOf(copy), 0600u);
        // Seven entries mean that the new copy took the place of the old one and no temporary file
        // stayed beside it.
        EXPECT_THAT(listing(stage.root / stage.firm.id.text()).size(), 7u);
        const std::vector<Audit> audits = check(stage.lib, {stage.firm});
        EXPECT_EQ(audits.at(0).verified, 7u);
        EXPECT_THAT(audits.at(0).findings, IsEmpty());
    }
}

TEST(ReplaceFromOriginal, RecreatesAGoneFolderAndNeverEntersALinkedOne) {
    Stage stage;
    const fs::path folder = stage.root / stage.firm.id.text();
    fs::remove_all(folder);
    replace(stage.lib, stage.firm, stage.of("g.pdf"), stage.scratch / "in" / "g.pdf");
    EXPECT_EQ(modeOf(folder), 0700u);
    EXPECT_EQ(slurp(stage.copy("g.pdf")), "content of g.pdf");

    fs::remove_all(folder);
    fs::create_directories(stage.scratch / "elsewhere");
    fs::create_directory_symlink(stage.scratch / "elsewhere", folder);
    EXPECT_THAT(
        [&] { replace(stage.lib, stage.firm, stage.of("g.pdf"), stage.scratch / "in" / "g.pdf"); },
        ThrowsMessage<Problem>(
            StrEq("The business folder is a link or not a folder, so nothing was replaced.")));
    // An empty target shows that nothing was written through the link before the refusal.
    EXPECT_THAT(listing(stage.scratch / "elsewhere"), IsEmpty());
}

TEST(ReplaceFromOriginal, AFailedCopyLeavesTheOldEntryAndNoTemporaryFile) {
    Stage stage;
    const fs::path copy = stage.copy("a.pdf");
    put(copy, "tampered");
    const auto before = snapshot(stage.scratch.path());
    // The copy's own fsync, and the rename over the old entry: the folder's
    // fsync after the rename is swept with the other multi-file operations.
    {
        const sys::Override failing(failOn<&sys::Table::fsync>(1, EIO));
        EXPECT_THROW(
            replace(stage.lib, stage.firm, stage.of("a.pdf"), stage.scratch / "in" / "a.pdf"),
            SystemError);
    }
    {
        // Here the new copy has already been written and synced when the rename fails, so there is
        // a finished temporary file to clean up.
        const sys::Override failing(failOn<&sys::Table::renameat>(1, EIO));
        EXPECT_THROW(
            replace(stage.lib, stage.firm, stage.of("a.pdf"), stage.scratch / "in" / "a.pdf"),
            SystemError);
    }
    // One comparison covers both failures: a leftover from either would appear as an extra entry,
    // and a lost or overwritten "tampered" copy as a difference.
    EXPECT_EQ(snapshot(stage.scratch.path()), before);
}

} // namespace
} // namespace quillbox::testing::check_test
