/*
 * Exports the firm from acme() into scratch folders with exportFirm() and compares the results, as
 * maps from path to content, with the expected folders. A year gives a tax packet and an empty
 * optional a backup. Later tests damage the library, the firm or the destination first and require
 * the exact message and an unchanged tree. The last two replace single system calls through
 * sys::Override, which acts until its scope ends, so the shelf is built before it.
 */
#include "exchange/packet.h"

#include "exchange/business.h"
#include "model/codec.h"
#include "model/messages.h"
#include "model/problem.h"
#include "storage/files.h"
#include "storage/sys.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <regex>
#include <vector>

namespace quillbox::packet_test {
namespace {

using namespace test;
using ::testing::StrEq;
using ::testing::ThrowsMessage;

// The export folder's entries, with Business.json left for a decoding check.
std::map<std::string, std::string> exported(const fs::path& folder) {
    auto entries = tree(folder);
    // Erasing a missing key does nothing, so this cannot reveal an absent Business.json; the
    // caller has to read that file itself.
    entries.erase("Business.json");
    return entries;
}

TEST(Export, PacketMatchesTheExpectedFolder) {
    Scratch scratch;
    Shelf shelf(scratch / "library");
    fs::create_directory(scratch / "out");

    fs::path first = exportFirm(shelf.lib, shelf.firm, scratch / "out", 2025);
    fs::path second = exportFirm(shelf.lib, shelf.firm, scratch / "out", 2025);

    // regex_match needs the whole name to fit: the fixed text and eight upper-case hex digits.
    // Those digits must differ between two exports of the same year, so that both can stand side
    // by side.
    const std::regex name("Quillbox Tax packet 2025 [0-9A-F]{8}");
    EXPECT_TRUE(std::regex_match(first.filename().string(), name)) << first;
    EXPECT_TRUE(std::regex_match(second.filename().string(), name)) << second;
    EXPECT_NE(first, second);
    EXPECT_EQ(first.parent_path(), scratch / "out");
    EXPECT_EQ(tree(first), tree(fixtures() + "/packet-2025"));
    EXPECT_EQ(tree(second), tree(first));
    // The tree lists folders as well as files, so the 2 counts the export folders themselves. A
    // leftover temporary entry would raise the total.
    EXPECT_EQ(tree(scratch / "out").size(), 2 * tree(first).size() + 2);
    EXPECT_EQ(fs::status(first).permissions(), fs::perms::owner_all);
    EXPECT_EQ(fs::status(first / "Documents").permissions(), fs::perms::owner_all);
}

TEST(Export, BackupMatchesTheExpectedFolderAndDecodesBack) {
    Scratch scratch;
    Shelf shelf(scratch / "library");

    fs::path folder = exportFirm(shelf.lib, shelf.firm, scratch.path(), std::nullopt);

    EXPECT_TRUE(std::regex_match(folder.filename().string(),
                                 std::regex("Quillbox Business backup [0-9A-F]{8}")));
    EXPECT_EQ(exported(folder), tree(fixtures() + "/backup"));
    std::string json = slurp(folder / "Business.json");
    EXPECT_EQ(json, codec::encode(shelf.firm));
    // Compares the firms by their encoded text: decoding and encoding again must give the same
    // bytes.
    EXPECT_EQ(codec::encode(codec::decodeFirm(json, "Business.json")), codec::encode(shelf.firm));
}

TEST(Export, PermanentInEveryYearArchivedOnlyInTheBackup) {
    Scratch scratch;
    Shelf shelf(scratch / "library");
    const std::string agreement = "Documents/2A3B4C5D-6E7F-4081-9293-A4B5C6D7E8F9.txt";
    const std::string old = "Documents/3C4D5E6F-7081-4293-A4B5-C6D7E8F90A1B.png";

    // The agreement has year 0 and must appear in each packet, whatever the year. The archived
    // receipt is of 2025, so only that pass tests the archived rule; in the other two its year
    // alone would leave it out.
    for (std::int64_t year : {2024, 2025, 2031}) {
        SCOPED_TRACE(year);
        auto entries = tree(exportFirm(shelf.lib, shelf.firm, scratch.path(), year));
        EXPECT_EQ(entries.count(agreement), 1u);
        // Indexing the map adds an empty text for a missing key, so a missing Index.csv fails the
        // search instead of throwing.
        EXPECT_NE(entries["Index.csv"].find("\"Operating agreement\",\"Permanent\""),
                  std::string::npos);
        EXPECT_EQ(entries.count(old), 0u);
        EXPECT_EQ(entries["Index.csv"].find("Old receipt"), std::string::npos);
    }
    auto backup = tree(exportFirm(shelf.lib, shelf.firm, scratch.path(), std::nullopt));
    EXPECT_EQ(backup.count(old), 1u);
}

TEST(Export, ManualEntriesOnlyHaveNoDocuments) {
    Scratch scratch;
    Library lib = Library::init(scratch / "library");
    Firm firm = acme();
    // Keeps only the rent entry, which has no filename. The library can therefore stay empty, and
    // no Documents folder is expected.
    firm.records = {firm.records[1]};

    auto entries = tree(exportFirm(lib, firm, scratch.path(), 2025));
    auto summary = entries["Summary.txt"];

    EXPECT_EQ(entries.count("Documents"), 0u);
    EXPECT_EQ(entries.size(), 2u); // Index.csv and Summary.txt
    EXPECT_NE(summary.find("\nFiles and entries  1\n"), std::string::npos);

    // A year without records still gets the header row and a ten-line summary.
    entries = tree(exportFirm(lib, firm, scratch.path(), 2019));
    EXPECT_EQ(entries["Index.csv"], "\"Title\",\"Year\",\"Transaction date\",\"Category\","
                                    "\"Type\",\"Amount USD\",\"Notes\",\"Original name\","
                                    "\"Copy\",\"SHA256\"\r\n");
    const std::string lines = "Acme Studio\nSingle-member LLC\nAustin, TX\nTax packet 2019\n\n"
                              "Entered income (USD)  0.00\nEntered expenses (USD)  0.00\n"
                              "Files and entries  0\n\nIndex.csv maps";
    // Compares only the start of the summary, up to the first words of its tenth line; the wording
    // after that is not checked here.
    EXPECT_EQ(entries["Summary.txt"].substr(0, lines.size()), lines);
}

TEST(Export, FailuresLeaveNothingInTheDestination) {
    struct Case {
        const char* name;
        std::function<void(Scratch&, Shelf&)> spoil;
        std::optional<std::int64_t> year;
        std::string message;
    };
    const std::string copy = "5B0E2C9A-7D41-4E8B-9F0A-2C6D1E3B4A57.pdf";
    // Path of the library's copy of the invoice, the first record. The case lambdas hold this
    // helper by reference, so it has to be declared before the table and outlive it.
    auto stored = [&](Shelf& shelf) { return shelf.lib.file(shelf.firm, shelf.firm.records[0]); };
    // Each case alters one thing in an otherwise good setup. The last one puts the byte ff into
    // the name, which occurs in no valid UTF-8 text.
    const Case cases[] = {
        {"missing destination", [](Scratch& s, Shelf&) { fs::remove(s / "out"); }, 2025,
         "Could not create a folder in “out”: No such file or directory."},
        {"destination is a file",
         [](Scratch& s, Shelf&) {
             fs::remove(s / "out");
             spit(s / "out", "x");
         },
         2025, "Could not create a folder in “out”: Not a directory."},
        {"stored copy changed",
         [&](Scratch&, Shelf& shelf) {
             // Adds write permission first, since the overwrite below needs it if the stored copy
             // is read-only.
             fs::permissions(stored(shelf), fs::perms::owner_write, fs::perm_options::add);
             std::string bytes = slurp(stored(shelf));
             // Flips one bit and keeps the length, so a check of the size alone would not notice
             // the change.
             bytes[3] ^= 1;
             spit(stored(shelf), bytes);
         },
         2025, std::string(messages::failedVerification)},
        {"stored copy missing", [&](Scratch&, Shelf& shelf) { fs::remove(stored(shelf)); },
         std::nullopt, "Could not open “" + copy + "”: No such file or directory."},
        {"stored copy is a link",
         [&](Scratch& s, Shelf& shelf) {
             // The link leads to the intact bytes, so the export must refuse it for being a link
             // and not for its content.
             fs::rename(stored(shelf), s / "moved.pdf");
             fs::create_symlink(s / "moved.pdf", stored(shelf));
         },
         2025, std::string(messages::notRegular)},
        {"business cannot be encoded",
         [](Scratch&, Shelf& shelf) { shelf.firm.name = "Acme \xff"; }, std::nullopt,
         "A text is not valid UTF-8, so nothing was saved."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Scratch scratch;
        Shelf shelf(scratch / "library");
        fs::create_directory(scratch / "out");
        c.spoil(scratch, shelf);
        // Taken after the damage, which thus belongs to the expected state; only what the export
        // itself adds or removes can make a difference.
        auto before = tree(scratch.path());

        // Accepts any standard exception type, because the cases fail in different layers; the
        // message must match exactly.
        EXPECT_THAT([&] { exportFirm(shelf.lib, shelf.firm, scratch / "out", c.year); },
                    ThrowsMessage<std::exception>(StrEq(c.message)));
        EXPECT_EQ(tree(scratch.path()), before);
    }
}

// What the destination holds each time the export syncs something.
std::vector<std::vector<std::string>> snapshots;
fs::path watched;
// Lists the destination before syncing, so each snapshot shows the state at the time of the call.
// It calls the system's fsync directly and so does not pass through the replaced table again.
int watchingFsync(int fd) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(watched))
        names.push_back(entry.path().filename().string());
    snapshots.push_back(names);
    return ::fsync(fd);
}
int refusingFchmod(int, mode_t) {
    errno = EPERM;
    return -1;
}

TEST(Export, BuildsUnderATemporaryNameUntilTheEnd) {
    Scratch scratch;
    Shelf shelf(scratch / "library");
    fs::create_directory(scratch / "out");
    watched = scratch / "out";
    snapshots.clear();
    sys::Table table = sys::table();
    table.fsync = watchingFsync;
    fs::path folder;
    {
        sys::Override guard(table);
        folder = exportFirm(shelf.lib, shelf.firm, scratch / "out", std::nullopt);
    }
    // Every sync before the last sees only the temporary folder; the last one,
    // of the destination after the rename, sees only the finished folder.
    ASSERT_GE(snapshots.size(), 2u);
    // The bound leaves out the last snapshot, which is checked separately below.
    for (std::size_t i = 0; i + 1 < snapshots.size(); ++i) {
        ASSERT_EQ(snapshots[i].size(), 1u);
        EXPECT_TRUE(files::isTemporary(snapshots[i][0])) << snapshots[i][0];
    }
    EXPECT_EQ(snapshots.back(), std::vector<std::string>{folder.filename().string()});
}

TEST(Export, SucceedsWhereTheFileSystemRefusesModes) {
    Scratch scratch;
    Shelf shelf(scratch / "library");
    sys::Table table = sys::table();
    // Refuses each change of mode with EPERM. The export must treat that as harmless and still
    // deliver the full packet.
    table.fchmod = refusingFchmod;
    fs::path folder;
    {
        sys::Override guard(table);
        folder = exportFirm(shelf.lib, shelf.firm, scratch.path(), 2025);
    }
    EXPECT_EQ(tree(folder), tree(fixtures() + "/packet-2025"));
}

} // namespace
} // namespace quillbox::packet_test
