// Verifying an exported folder: every document is proved against the listing,
// every difference is named, hostile names are never opened, nothing is
// written.

#include "exchange/business.h"
#include "exchange/format.h"
#include "exchange/listing.h"
#include "exchange/packet.h"
#include "exchange/support.h"
#include "exchange/verify.h"
#include "model/codec.h"
#include "model/problem.h"
#include "storage/digest.h"
#include "storage/hashing.h"
#include "storage/progress.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillbox::test::verify_test {
namespace {

using ::testing::ElementsAre;
using ::testing::StrEq;
using ::testing::ThrowsMessage;
using State = Proof::State;

// Names as the exports list them, relative to the exported folder. The first two are in both the
// 2025 packet and the backup; `old` is in the backup alone.
const std::string invoice = "Documents/5B0E2C9A-7D41-4E8B-9F0A-2C6D1E3B4A57.pdf";
const std::string agreement = "Documents/2A3B4C5D-6E7F-4081-9293-A4B5C6D7E8F9.txt";
const std::string old = "Documents/3C4D5E6F-7081-4293-A4B5-C6D7E8F90A1B.png";

// Entries by relative path, type, mode and (for regular files) bytes; never
// reads a FIFO or follows a link.
std::map<std::string, std::string> look(const fs::path& root) {
    std::map<std::string, std::string> entries;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::end(it); ++it) {
        const auto status = it->symlink_status();
        // Type and permission bits are part of the value, so a verification that loosened a mode
        // in order to read a file would show up as a change.
        std::string value = std::to_string(static_cast<int>(status.type())) + " " +
                            std::to_string(static_cast<int>(status.permissions()));
        if (status.type() == fs::file_type::regular)
            value += " " + slurp(it->path());
        entries[fs::relative(it->path(), root).string()] = value;
    }
    return entries;
}

// The part of an item that the tests compare as a list; titles and reasons are checked separately.
// The defaulted <=> also supplies the == that ElementsAre needs.
struct Seen {
    State state;
    std::string name;
    auto operator<=>(const Seen&) const = default;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Seen.
// Failure messages then show the state as a number next to the name.
void PrintTo(const Seen& seen, std::ostream* out) {
    *out << static_cast<int>(seen.state) << " " << seen.name;
}

// Keeps the order of the proof, which the tests rely on: listed documents in the order of the
// listing, then the extras.
std::vector<Seen> seen(const Proof& proof) {
    std::vector<Seen> items;
    for (const auto& item : proof.items)
        items.push_back({item.state, item.name});
    return items;
}

// A packet of 2025 ("packet-2025") or a backup ("backup") of acme(), written
// by the export into `scratch` under that name.
fs::path copyOf(const Scratch& scratch, const char* fixture) {
    const fs::path folder = scratch / fixture;
    // The library is named after the fixture, so a packet and a backup can be made in the same
    // scratch folder.
    const Shelf shelf(scratch / ("library of " + std::string(fixture)));
    const std::optional<std::int64_t> year =
        std::string(fixture) == "backup" ? std::nullopt : std::optional<std::int64_t>(2025);
    fs::create_directories(scratch / "exports");
    // exportFirm chooses its own folder name and returns the path; the rename gives the tests a
    // fixed one.
    fs::rename(exportFirm(shelf.lib, shelf.firm, scratch / "exports", year), folder);
    return folder;
}

// A copy that went to the preparer and came back: files 0444, folders 0555.
void readOnly(const fs::path& folder) {
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.symlink_status().type() == fs::file_type::regular)
            fs::permissions(entry.path(),
                            fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // Folders end up with 0500: the owner can list and enter them, but an ordinary process cannot
    // add or remove entries.
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.symlink_status().type() == fs::file_type::directory)
            fs::permissions(entry.path(), fs::perms::owner_read | fs::perms::owner_exec);
    // The iterator does not yield the folder it starts from, so the root is set separately.
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
}

// A copy as a FAT stick shows it: every mode 0777, and (where this process
// may give files away) another owner.
void asOnAStick(const fs::path& folder) {
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        // The mode is set before the owner, because changing the mode of an entry that belongs to
        // someone else needs extra rights.
        fs::permissions(entry.path(), fs::perms::all);
        // An ordinary user may not give files away, so a failure is expected and ignored; the test
        // then runs with the open modes alone.
        [[maybe_unused]] const int ignored = ::lchown(entry.path().c_str(), 65534, 65534);
    }
    fs::permissions(folder, fs::perms::all);
    [[maybe_unused]] const int ignored = ::lchown(folder.c_str(), 65534, 65534);
}

TEST(VerifyExport, AnIntactPacketAndBackupVerifyReadOnlyOrAsOnAStick) {
    const Scratch scratch;
    const fs::path packet = copyOf(scratch, "packet-2025");
    const fs::path backup = copyOf(scratch, "backup");
    readOnly(packet);
    asOnAStick(backup);
    // Taken after the modes and owners were changed, so the comparison at the end covers what
    // verification does and not the preparation.
    const auto before = look(scratch.path());

    const Proof first = verifyExport(packet);
    EXPECT_EQ(first.kind, Proof::Kind::packet);
    EXPECT_THAT(seen(first),
                ElementsAre(Seen{State::verified, invoice}, Seen{State::verified, agreement}));
    // The apostrophe the export put before a formula is not part of the title.
    EXPECT_EQ(first.items[0].title, "=SUM(A1)");

    const Proof second = verifyExport(backup);
    EXPECT_EQ(second.kind, Proof::Kind::backup);
    EXPECT_THAT(seen(second),
                ElementsAre(Seen{State::verified, invoice}, Seen{State::verified, agreement},
                            Seen{State::verified, old}));
    EXPECT_EQ(look(scratch.path()), before);
}

// Every kind of record the library accepts, exported as a packet and as a
// backup, verifies whole: a record without a stored file lists no document,
// whatever its hash holds.
TEST(VerifyExport, EveryExportOfAValidBusinessVerifiesWhole) {
    const Scratch scratch;
    Shelf shelf(scratch / "library");
    // Leaves `filename` unset, which is what marks a record as having no stored file; the hash is
    // free to hold anything.
    const auto entry = [](const char* title, std::int64_t year, Mode mode, std::string hash) {
        Record record;
        record.title = title;
        record.category = Category::other;
        record.year = year;
        record.mode = mode;
        record.cents = mode == Mode::record ? 0 : 1999;
        record.hash = std::move(hash);
        return record;
    };
    // Well-formed as a digest, so the hash alone would make the record look like a document. The
    // records after it hold text with a comma and quotes, and a formula; none of these may turn
    // into a listed document or make the listing unreadable.
    const std::string digest(64, 'a');
    shelf.firm.records.push_back(entry("No file, a digest", 2025, Mode::expense, digest));
    shelf.firm.records.push_back(
        entry("No file, some text", 2025, Mode::income, "not, a \"digest\""));
    shelf.firm.records.push_back(entry("No file, a formula", 2025, Mode::expense, "=1+1"));
    shelf.firm.records.push_back(entry("Permanent, no file", 0, Mode::record, digest));
    Record archived = entry("Archived, no file", 2025, Mode::record, "x");
    archived.archived = true;
    shelf.firm.records.push_back(archived);
    // Confirms the premise before exporting: these are records the library accepts.
    Library::validate(shelf.firm);

    fs::create_directories(scratch / "exports");
    for (const std::optional<std::int64_t> year :
         {std::optional<std::int64_t>(2025), std::optional<std::int64_t>()}) {
        SCOPED_TRACE(year ? "packet" : "backup");
        const fs::path folder = exportFirm(shelf.lib, shelf.firm, scratch / "exports", year);
        const Proof proof = verifyExport(folder);
        std::vector<Seen> expected;
        // A packet holds what report() selects for its year and a backup holds all records. Either
        // way the expected list keeps their order and leaves out those without a file.
        for (const auto& record : year ? shelf.firm.report(*year) : shelf.firm.records)
            if (!record.filename.empty())
                expected.push_back({State::verified, "Documents/" + record.leaf()});
        EXPECT_THAT(seen(proof), ::testing::ElementsAreArray(expected));
    }
}

TEST(VerifyExport, NamesEveryDifference) {
    const Scratch scratch;
    // Holds the bytes the agreement should have, so following the link made below would find a
    // matching digest.
    spit(scratch / "outside.txt", slurp(fixtures() + "/backup/" + agreement));
    fs::create_directories(scratch / "copies");
    for (const char* fixture : {"packet-2025", "backup"}) {
        SCOPED_TRACE(fixture);
        const fs::path folder = copyOf(scratch, fixture);
        spit(folder / invoice, "changed");
        fs::remove(folder / agreement);
        // A link to a file with the right bytes is still never opened.
        fs::create_symlink(scratch / "outside.txt", folder / agreement);
        spit(folder / "Documents" / ".DS_Store", "");
        spit(folder / "Documents" / "Note.pdf", "");
        // An unlisted FIFO must be reported by its name alone; opening it to read would wait for a
        // writer.
        ASSERT_EQ(::mkfifo((folder / "Documents" / "pipe").c_str(), 0600), 0);
        const bool isBackup = std::string(fixture) == "backup";
        // The packet does not contain this document, so a missing file can be staged in the backup
        // only.
        if (isBackup)
            fs::remove(folder / old);
        // Uses look() and not tree(), because tree() would try to read the FIFO.
        const auto before = look(scratch.path());
        const Proof proof = verifyExport(folder);
        // Listed documents come first in listing order: changed content differs, a link is
        // refused, an absent file is missing. The unlisted entries follow as extras.
        std::vector<Seen> expected{{State::differs, invoice}, {State::refused, agreement}};
        if (isBackup)
            expected.push_back({State::missing, old});
        for (const char* extra : {".DS_Store", "Note.pdf", "pipe"})
            expected.push_back({State::extra, extra});
        EXPECT_THAT(seen(proof), ::testing::ElementsAreArray(expected));
        EXPECT_EQ(proof.items[1].reason, "This is a link, so it was not opened.");
        EXPECT_EQ(look(scratch.path()), before);
    }
}

TEST(VerifyExport, NamesLeavingTheFolderAreReportedAndNeverOpened) {
    const Scratch scratch;
    const fs::path folder = scratch / "packet";
    fs::create_directories(folder / "Documents" / "sub");
    const std::string pdf = "%PDF-1.4 the bytes";
    // Real files now stand where "../x.pdf" and "Documents/sub/x.pdf" lead, so their refusal
    // cannot be explained by a file that was not found.
    spit(scratch / "x.pdf", pdf);
    spit(folder / "Documents" / "sub" / "x.pdf", pdf);
    ASSERT_EQ(::mkfifo((folder / "Documents" / "fifo.pdf").c_str(), 0600), 0);
    // Has to have the form of a digest, since a malformed one would make the whole index
    // unreadable. The names are refused before content is compared.
    const std::string hash = "f2b0b1ad3c2b93b0a9f6b0f7f58a5f68c6b1f7a51bc70e1c2e3f1c8d8f3c1e7a";
    std::string index = "\"Title\",\"Year\",\"Transaction date\",\"Category\",\"Type\",\"Amount "
                        "USD\",\"Notes\",\"Original name\",\"Copy\",\"SHA256\"\r\n";
    // The checks below use positions in this list: 0 is a name outside "Documents" and 6 is the
    // FIFO, so reordering it means changing them too.
    const std::vector<std::string> names{
        "../x.pdf",     "/etc/passwd", "Documents/../x.pdf", "Documents/sub/x.pdf",
        "Documents/..", "Documents/",  "Documents/fifo.pdf", "Documents\\x.pdf"};
    for (const auto& name : names)
        index += "\"t\",\"2025\",\"\",\"Receipts\",\"Record\",\"\",\"\",\"x.pdf\",\"" + name +
                 "\",\"" + hash + "\"\r\n";
    spit(folder / "Index.csv", index);
    const Proof proof = verifyExport(folder);
    // One item for each row plus one extra. "fifo.pdf" is listed, so although it is refused it
    // does not count as an extra as well.
    ASSERT_EQ(proof.items.size(), names.size() + 1);
    for (std::size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(proof.items[i].state, State::refused);
        EXPECT_EQ(proof.items[i].name, names[i]);
    }
    EXPECT_EQ(proof.items[6].reason, "This is not a regular file, so it was not read.");
    EXPECT_EQ(proof.items[0].reason, "This name is not inside “Documents”, so it was not opened.");
    // A subfolder is reported once by its own name; the file inside it gets no extra item.
    EXPECT_THAT(seen(proof).back(), (Seen{State::extra, "sub"}));

    // A backup whose record would name a path out of "Documents".
    Firm firm;
    firm.id = Uuid::random();
    firm.name = "Hostile";
    Record record;
    record.title = "Escape";
    record.mode = Mode::record;
    // A slash follows the last dot, so an extension taken from there would still be a piece of a
    // path. Verification reports this as one refused item and goes on, where a restore rejects a
    // backup with such an extension as a whole.
    record.filename = "x.pdf/../../y";
    record.hash = hash;
    firm.records = {record};
    const fs::path backup = scratch / "backup";
    fs::create_directories(backup / "Documents");
    spit(backup / "Business.json", codec::encode(firm));
    const Proof hostile = verifyExport(backup);
    ASSERT_EQ(hostile.items.size(), 1u);
    EXPECT_EQ(hostile.items[0].state, State::refused);
}

TEST(VerifyExport, RefusesAFolderThatIsNeitherAndNamesWhereAnIndexBreaks) {
    const Scratch scratch;
    const std::string header = "\"Title\",\"Year\",\"Transaction date\",\"Category\",\"Type\","
                               "\"Amount USD\",\"Notes\",\"Original name\",\"Copy\",\"SHA256\"\r\n";
    struct Case {
        const char* name;
        std::map<std::string, std::string> files; // "Documents/" makes the folder
        std::string message;
    };
    const std::string neither = "This folder is not a Quillbox tax packet or backup.";
    const Case cases[] = {
        {"empty", {}, neither},
        {"only documents", {{"Documents/", ""}, {"Summary.txt", "x"}}, neither},
        {"another index", {{"Index.csv", "a,b,c\r\n1,2,3\r\n"}, {"Documents/", ""}}, neither},
        {"open quote",
         {{"Index.csv", header +
                            "\"a\",\"2025\",\"\",\"\",\"\",\"\",\"two\nlines\",\"\",\"\",\"\"\r\n"
                            "\"unterminated,\r\n"}},
         "“Index.csv” cannot be read (line 4)."},
        {"short row",
         {{"Index.csv", header + "\"a\",\"2025\"\r\n"}},
         "“Index.csv” cannot be read (line 2)."},
        {"bad digest",
         {{"Index.csv", header + "\"a\",\"2025\",\"\",\"\",\"\",\"\",\"\",\"a.pdf\","
                                 "\"Documents/A.pdf\",\"xyz\"\r\n"}},
         "“Index.csv” cannot be read (line 2)."},
        {"bad json",
         {{"Business.json", "{\"id\": 12,"}, {"Documents/", ""}},
         "“Business.json” is not valid JSON (byte 10)."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one scratch folder and use their names as folder names, so the names
        // must be distinct and valid as such.
        const fs::path folder = scratch / c.name;
        fs::create_directories(folder);
        for (const auto& [name, bytes] : c.files) {
            if (name.ends_with("/"))
                fs::create_directories(folder / name);
            else
                spit(folder / name, bytes);
        }
        EXPECT_THAT([&] { verifyExport(folder); }, ThrowsMessage<std::exception>(StrEq(c.message)));
    }
    // A packet of entries only has no "Documents": nothing to prove, nothing wrong.
    const fs::path entries = scratch / "entries only";
    fs::create_directories(entries);
    // An entry without a document leaves the copy and digest columns empty, and the row is still
    // valid.
    spit(entries / "Index.csv",
         header + "\"Rent\",\"2025\",\"\",\"Other\",\"Income\",\"7.50\",\"\",\"\",\"\",\"\"\r\n");
    const Proof plain = verifyExport(entries);
    EXPECT_EQ(plain.kind, Proof::Kind::packet);
    EXPECT_TRUE(plain.items.empty());

    // A path that is not a folder gets the same answer as a folder of the wrong kind.
    spit(scratch / "file", "");
    EXPECT_THAT([&] { verifyExport(scratch / "file"); }, ThrowsMessage<Problem>(StrEq(neither)));
    const fs::path linked = scratch / "linked";
    fs::create_directories(linked);
    // The target has a valid header and no rows, so following the link would give an empty,
    // successful proof instead of an error.
    spit(scratch / "real.csv", header);
    fs::create_symlink(scratch / "real.csv", linked / "Index.csv");
    EXPECT_THAT([&] { verifyExport(linked); },
                ThrowsMessage<Problem>(StrEq("“Index.csv” is a link, so it was not opened.")));
}

// "Index.csv" is read in 1 MiB blocks: a row end, a doubled quote or a
// closing quote cut by a block's end reads as in one text.
TEST(VerifyExport, ReadsAnIndexAcrossItsBlocksAsOneText) {
    const Scratch scratch;
    const std::string content = "the proved bytes";
    const std::string name = "Documents/5B0E2C9A-7D41-4E8B-9F0A-2C6D1E3B4A57.txt";
    // The index starts with the three-byte UTF-8 byte order mark, which counts towards head.size()
    // in the offsets below.
    const std::string head =
        "\xEF\xBB\xBF" + csv(std::vector<std::string>(indexColumns.begin(), indexColumns.end()));
    // One valid row whose notes hold `length` letters and a line break in the middle, so it covers
    // two lines. The break is part of `bare` too, and each extra letter moves the next row by
    // exactly one byte.
    const auto filler = [](std::size_t length) {
        return csv({"Rent", "2025", "", "Other", "Income", "7.50",
                    std::string(length / 2, 'a') + "\n" + std::string(length - length / 2, 'b'), "",
                    "", ""});
    };
    const std::string listed = csv({"Say \"hi\"", "2025", "", "Receipts", "Record", "", "",
                                    "receipt.txt", name, digestOf(content)});
    const std::size_t block = std::size_t{1} << 20;
    const std::size_t bare = filler(0).size();
    // The listed row starts from 2 bytes after the second block's start (the
    // filler's CR LF cut between the blocks) to 14 bytes before it.
    for (std::size_t start = block + 2; start > block - 15; --start) {
        // At block + 1 the first block ends between CR and LF. At block - 6 and block - 10 it ends
        // between the two quotes of a doubled pair around "hi", and at block - 12 right after the
        // quote that closes the title.
        SCOPED_TRACE(start);
        const fs::path folder = scratch / std::to_string(start);
        fs::create_directories(folder / "Documents");
        spit(folder / name, content);
        const std::string index = head + filler(start - head.size() - bare) + listed;
        // Checks the arithmetic: with the row at another offset the loop would pass without ever
        // cutting it at the intended byte.
        ASSERT_EQ(index.find(listed), start);
        spit(folder / "Index.csv", index);
        const Proof proof = verifyExport(folder);
        EXPECT_THAT(seen(proof), ElementsAre(Seen{State::verified, name}));
        EXPECT_EQ(proof.items.at(0).title, "Say \"hi\"");
        spit(folder / "Index.csv", index + "\"short\"\r\n");
        EXPECT_THAT([&] { verifyExport(folder); },
                    ThrowsMessage<DecodeError>(StrEq("“Index.csv” cannot be read (line 5).")));
    }

    // A name longer than any in a folder is not looked up, and is kept cut.
    const fs::path folder = scratch / "long name";
    fs::create_directories(folder / "Documents");
    spit(folder / "Index.csv",
         head + csv({"Long", "2025", "", "Receipts", "Record", "", "", "x.pdf",
                     "Documents/" + std::string(400, 'x') + ".pdf", digestOf(content)}));
    const Proof proof = verifyExport(folder);
    ASSERT_EQ(proof.items.size(), 1u);
    // The last part of the name is 404 bytes long. It is reported as unreadable and not as
    // missing, with the text for ENAMETOOLONG, and the kept name is cut to 255 letters and an
    // ellipsis.
    EXPECT_EQ(proof.items[0].state, State::unreadable);
    EXPECT_EQ(proof.items[0].reason, reasonOf(ENAMETOOLONG));
    EXPECT_EQ(proof.items[0].name, "Documents/" + std::string(255, 'x') + "…");
}

TEST(VerifyExport, StopsWhenAskedAndReportsProgress) {
    const Scratch scratch;
    const fs::path backup = copyOf(scratch, "backup");
    Progress progress;
    verifyExport(backup, &progress);
    // At the end all three documents are counted and the bytes done equal the total announced.
    EXPECT_EQ(progress.snapshot().files, 3u);
    EXPECT_EQ(progress.snapshot().file, 3u);
    EXPECT_EQ(progress.snapshot().bytes, progress.snapshot().totalBytes);
    Progress stopping;
    // Asked to stop before it starts, verification must throw Stopped instead of returning a
    // partial proof.
    stopping.stop();
    EXPECT_THROW(verifyExport(backup, &stopping), Stopped);

    // A stop while a large index is read ends the reading between its blocks.
    const fs::path packet = copyOf(scratch, "packet-2025");
    std::string index = slurp(packet / "Index.csv");
    // Each row has over 4000 bytes, so a thousand of them spread the index over several 1 MiB
    // blocks. They list no document and add nothing to hash.
    const std::string row =
        csv({"Rent", "2025", "", "Other", "Income", "7.50", std::string(4000, 'n'), "", "", ""});
    for (int i = 0; i < 1000; ++i)
        index += row;
    spit(packet / "Index.csv", index);
    Progress reading;
    int points = 0;
    reading.onPoint = [&] {
        // Stops from inside the callback at the second point. The count staying at 2 shows that
        // the request is honoured there, before another point is reached.
        if (++points == 2)
            reading.stop();
    };
    EXPECT_THROW(verifyExport(packet, &reading), Stopped);
    EXPECT_EQ(points, 2);
    EXPECT_EQ(reading.snapshot().file, 0u) << "no document was hashed";
}

} // namespace
} // namespace quillbox::test::verify_test
