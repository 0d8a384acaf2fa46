/*
 * Puts a business through export and restore and compares the result with what went in, both as
 * encoded records and as folder trees. A restore has two stages: restoreFirm reads the backup and
 * stages its documents in an Attached, which then goes to Library::finish to take its lasting name
 * or to Library::discard to vanish. The helper restoreNamed runs both stages for tests that care
 * about the outcome, while one test drives the stages itself. Failing restores are judged by a
 * tree of the library taken beforehand, which has to be unchanged afterwards.
 */
#include "exchange/restore.h"

#include "exchange/business.h"
#include "exchange/packet.h"
#include "model/codec.h"
#include "model/messages.h"
#include "model/problem.h"
#include "storage/digest.h"
#include "storage/files.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

namespace quillbox::restore_test {
namespace {

using namespace test;
using ::testing::StrEq;
using ::testing::ThrowsMessage;

// `firm` with the identity a restore gives it, for comparing everything else.
std::string encodedAs(Firm firm, const Firm& restored) {
    // The parameter is a copy, so the caller's business keeps its own id and name. Other
    // differences that the codec writes out still show in the comparison.
    firm.id = restored.id;
    firm.name = restored.name;
    return codec::encode(firm);
}

// A restore as the desk commits it: the staged folder takes the new id as
// its name (the index save that does it last is left out).
Firm restoreNamed(const Library& lib, const fs::path& backup) {
    // restoreFirm fills `staged` and finish needs it afterwards. If restoreFirm throws, finish is
    // not reached and no discard is called here, so the failure cases see the library as the
    // failed call leaves it.
    Library::Attached staged;
    Firm firm = restoreFirm(lib, backup, staged);
    Library::finish(staged);
    return firm;
}

// Two restores of one backup have to coexist in one library, so each needs an id of its own. The
// name is the backup's name plus a suffix, which is why both copies are called the same.
TEST(Restore, TwiceGivesTwoSeparateBusinesses) {
    Scratch scratch;
    Shelf shelf(scratch / "library");
    // Without a year the export is a whole backup with a "Business.json"; with one, such as 2025
    // in the failure cases below, it is a tax packet.
    fs::path backup = exportFirm(shelf.lib, shelf.firm, scratch.path(), std::nullopt);

    Firm first = restoreNamed(shelf.lib, backup);
    // The index is not read: removing it changes nothing.
    fs::remove(backup / "Index.csv");
    Firm second = restoreNamed(shelf.lib, backup);

    EXPECT_NE(first.id, shelf.firm.id);
    EXPECT_NE(second.id, first.id);
    for (const Firm* restored : {&first, &second}) {
        EXPECT_EQ(restored->name, "Acme Studio (restored)");
        EXPECT_EQ(encodedAs(shelf.firm, *restored), codec::encode(*restored));
        // The document names inside the folder are the same for both copies, so the folder named
        // after the new id is what keeps them apart.
        EXPECT_EQ(tree(shelf.lib.root() / restored->id.text()),
                  tree(fixtures() + "/backup/Documents"));
    }
    // Neither restore writes the library's index; saving it is left to the caller that commits the
    // business.
    EXPECT_FALSE(fs::exists(shelf.lib.index()));

    // The restored business must itself be exportable, documents included. A suffix already in the
    // name is kept and a second one added, so "Acme Studio (restored)" gains another "(restored)".
    fs::path again = exportFirm(shelf.lib, first, scratch.path(), std::nullopt);
    EXPECT_EQ(restoreNamed(shelf.lib, again).name, "Acme Studio (restored) (restored)");
}

// Until the commit names it, the new business's folder has only a temporary
// name (which the start-up sweep removes); a discarded restore leaves nothing.
TEST(Restore, DocumentsWaitUnderATemporaryNameUntilNamed) {
    Scratch scratch;
    Shelf shelf(scratch / "library");
    const fs::path backup = exportFirm(shelf.lib, shelf.firm, scratch.path(), std::nullopt);
    const auto before = tree(shelf.lib.root());
    // Both rounds share one library and one backup. The discarded round runs first and must bring
    // the tree back to `before`, which is also the starting point the second round relies on.
    for (const bool keep : {false, true}) {
        SCOPED_TRACE(keep ? "named" : "discarded");
        Library::Attached staged;
        const Firm firm = restoreFirm(shelf.lib, backup, staged);
        EXPECT_FALSE(fs::exists(shelf.lib.root() / firm.id.text()));
        // An ASSERT, because the checks below build paths from this name and would look in the
        // wrong place if it were not a temporary one.
        ASSERT_TRUE(files::isTemporary(staged.staged));
        EXPECT_EQ(tree(shelf.lib.root() / staged.staged), tree(fixtures() + "/backup/Documents"));
        if (!keep) {
            Library::discard(staged);
            EXPECT_EQ(tree(shelf.lib.root()), before);
            continue;
        }
        Library::finish(staged);
        // The temporary name must be gone after finish: the folder is moved to its new name, not
        // copied.
        EXPECT_FALSE(fs::exists(shelf.lib.root() / staged.staged));
        EXPECT_EQ(tree(shelf.lib.root() / firm.id.text()), tree(fixtures() + "/backup/Documents"));
        // A save that fails after the rename takes the named folder out again.
        Library::discard(staged);
        // One Attached serves for undoing the restore before and after finish, so a caller has to
        // keep it until its save has succeeded.
        EXPECT_EQ(tree(shelf.lib.root()), before);
    }
}

TEST(Restore, ManualEntriesNeedNoDocuments) {
    Scratch scratch;
    Library lib = Library::init(scratch / "library");
    Firm firm = acme();
    // Picked by position in acme(). The ASSERT on "Documents" below stops the test if either of
    // these records comes to hold a stored file.
    firm.records = {firm.records[1], firm.records[4]};
    fs::path backup = exportFirm(lib, firm, scratch.path(), std::nullopt);
    ASSERT_FALSE(fs::exists(backup / "Documents"));
    auto before = tree(lib.root());

    Firm restored = restoreNamed(lib, backup);

    EXPECT_EQ(encodedAs(firm, restored), codec::encode(restored));
    // With no documents to store, even a finished restore adds no empty folder for the new id.
    EXPECT_EQ(tree(lib.root()), before);
}

// The categories a business remembers for statement descriptions, and the
// statements its entries came from, travel with its backup; a backup made
// without them restores without them.
TEST(Restore, RememberedCategoriesAndStatementsTravelWithTheBackup) {
    Scratch scratch;
    Shelf shelf(scratch / "library");
    const Firm older =
        restoreNamed(shelf.lib, exportFirm(shelf.lib, shelf.firm, scratch.path(), std::nullopt));
    // Nothing remembered has to come back as an absent value, not as an empty list.
    EXPECT_FALSE(older.remembered);
    EXPECT_EQ(encodedAs(shelf.firm, older), codec::encode(older));

    Firm firm = shelf.firm;
    firm.remembered = std::vector<Choice>{{"sq blue bottle", Mode::expense, Category::receipts},
                                          {"stripe payout", Mode::income, Category::invoices}};
    // Links the entries that have no stored file to the first record by its id. The restore gives
    // the business a new id but must keep the ids of its records, or these links would point
    // nowhere.
    for (Record& record : firm.records) {
        if (record.mode != Mode::record && record.filename.empty()) {
            record.statement = firm.records.front().id;
        }
    }
    const fs::path backup = exportFirm(shelf.lib, firm, scratch.path(), std::nullopt);
    // Pins the key names in the written file. A round trip alone would still pass if writing and
    // reading changed their names together.
    EXPECT_THAT(slurp(backup / "Business.json"),
                ::testing::HasSubstr(R"("remembered":[{"description":"sq blue bottle")"));
    const Firm restored = restoreNamed(shelf.lib, backup);
    EXPECT_EQ(restored.remembered, firm.remembered);
    EXPECT_EQ(encodedAs(firm, restored), codec::encode(restored));
}

// Flips the lowest bit of the first byte. The length stays the same, so just a check of the
// content can notice it. The file must not be empty.
void changeByte(const fs::path& file) {
    std::string bytes = slurp(file);
    bytes[0] ^= 1;
    spit(file, bytes);
}

// Decodes, changes and encodes again, so the file stays well-formed JSON with one value altered.
// The refusal then has to come from checking the values, not from the parser.
void rewriteBusiness(const fs::path& backup, const std::function<void(Firm&)>& change) {
    Firm firm = codec::decodeFirm(slurp(backup / "Business.json"), "Business.json");
    change(firm);
    spit(backup / "Business.json", codec::encode(firm));
}

TEST(Restore, FailuresLeaveTheLibraryAsItWas) {
    const std::string pdf = "5B0E2C9A-7D41-4E8B-9F0A-2C6D1E3B4A57.pdf";
    // The last of the backup's three documents in record order, so spoiling it leaves intact ones
    // ahead of it whose staged copies would have to be cleared away.
    const std::string png = "3C4D5E6F-7081-4293-A4B5-C6D7E8F90A1B.png";
    struct Case {
        const char* name;
        // Gets both exported folders: besides being restored in one case, the packet gives the
        // link cases a place outside the backup to move the real files to.
        std::function<void(const fs::path& backup, const fs::path& packet)> spoil;
        bool usePacket;
        std::string message;
    };
    // A packet holds no "Business.json", so the first case needs no spoiling. Messages are
    // compared whole, and they name the file by its last part without the path of the scratch
    // folder.
    const Case cases[] = {
        {"a tax packet", [](const fs::path&, const fs::path&) {}, true,
         "Could not open “Business.json”: No such file or directory."},
        {"not JSON", [](const fs::path& b, const fs::path&) { spit(b / "Business.json", "{"); },
         false, "“Business.json” is not valid JSON (byte 1)."},
        {"Business.json is a folder",
         [](const fs::path& b, const fs::path&) {
             fs::remove(b / "Business.json");
             fs::create_directory(b / "Business.json");
         },
         false, "Could not open “Business.json”: Is a directory."},
        {"version 2",
         [](const fs::path& b, const fs::path&) {
             rewriteBusiness(b, [](Firm& f) { f.version = 2; });
         },
         false, std::string(messages::invalidLibrary)},
        {"extension with a slash",
         [](const fs::path& b, const fs::path&) {
             // The slash comes after the last dot here, which makes the whole backup invalid. In
             // the hostile names further down the slashes come before the last dot, and those
             // restore.
             rewriteBusiness(b, [](Firm& f) { f.records[0].filename = "x.p/df"; });
         },
         false, std::string(messages::invalidLibrary)},
        {"Documents is a link",
         [](const fs::path& b, const fs::path& p) {
             // The documents stay reachable through the link with the right bytes, so the refusal
             // has to come from the link itself.
             fs::rename(b / "Documents", p / "Real documents");
             fs::create_symlink(p / "Real documents", b / "Documents");
         },
         false, "Unsupported backup folder."},
        {"Documents is missing",
         [](const fs::path& b, const fs::path&) { fs::remove_all(b / "Documents"); }, false,
         "Could not open “Documents”: No such file or directory."},
        {"one changed byte",
         [&](const fs::path& b, const fs::path&) { changeByte(b / "Documents" / png); }, false,
         std::string(messages::failedVerification)},
        {"a missing document after good ones",
         [&](const fs::path& b, const fs::path&) { fs::remove(b / "Documents" / png); }, false,
         "Could not open “" + png + "”: No such file or directory."},
        {"a document that is a link",
         [&](const fs::path& b, const fs::path& p) {
             // As with the linked folder, the content behind the link is right and would pass its
             // digest if it were followed.
             fs::rename(b / "Documents" / png, p / "moved.png");
             fs::create_symlink(p / "moved.png", b / "Documents" / png);
         },
         false, std::string(messages::notRegular)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own folders, so the damage done by one cannot reach the next.
        Scratch scratch;
        Shelf shelf(scratch / "library");
        fs::path backup = exportFirm(shelf.lib, shelf.firm, scratch.path(), std::nullopt);
        fs::path packet = exportFirm(shelf.lib, shelf.firm, scratch.path(), 2025);
        c.spoil(backup, packet);
        // Taken after the spoiling and right before the restore, so a difference can come from
        // nothing but the restore.
        auto before = tree(shelf.lib.root());

        EXPECT_THAT([&] { restoreNamed(shelf.lib, c.usePacket ? packet : backup); },
                    ThrowsMessage<std::exception>(StrEq(c.message)));
        EXPECT_EQ(tree(shelf.lib.root()), before);
    }
}

// A record's filename is text from the backup and may hold a path. The restored document must be
// stored under the record's leaf() and nowhere else.
TEST(Restore, HostileFileNamesStayInsideTheNewBusiness) {
    Scratch world;
    Library lib = Library::init(world / "library");
    Firm firm = acme();
    // These climb out by "..", climb out after entering a folder, or are absolute. Joining an
    // absolute path with the / of std::filesystem drops the left side, so the library's root would
    // give no protection there.
    const char* hostile[] = {"../x.pdf", "a/../../b.pdf", "/tmp/evil.pdf", "../../../Quillbox.txt"};
    firm.records.resize(4);
    for (std::size_t i = 0; i < 4; ++i) {
        Record& rec = firm.records[i];
        rec.filename = hostile[i];
        rec.mode = Mode::record;
        rec.archived = false;
        // Holds the place until the document exists; the loop below replaces it with the real
        // digest. With this one left in, the restore would fail verification before the names
        // mattered.
        rec.hash = std::string(64, 'a');
    }
    // A backup as export would have written it, but for these names.
    fs::create_directories(world / "backup" / "Documents");
    for (std::size_t i = 0; i < 4; ++i) {
        spit(world / "backup" / "Documents" / firm.records[i].leaf(),
             "document " + std::to_string(i));
        firm.records[i].hash = digest(world / "backup" / "Documents" / firm.records[i].leaf());
    }
    spit(world / "backup" / "Business.json", codec::encode(firm));
    auto library = tree(lib.root());
    auto backup = tree(world / "backup");

    Firm restored = restoreNamed(lib, world / "backup");

    const std::string folder = restored.id.text();
    // Library and backup lie in one scratch folder and the whole of it is compared, so a file
    // written beside the library shows up as an unexpected entry.
    auto everything = tree(world.path());
    std::map<std::string, std::string> expected;
    for (const auto& [name, bytes] : library)
        expected["library/" + name] = bytes;
    for (const auto& [name, bytes] : backup)
        expected["backup/" + name] = bytes;
    // tree() lists what lies under its root but not the root itself, so both roots are added by
    // hand.
    expected["library"] = expected["backup"] = "<folder>";
    expected["library/" + folder] = "<folder>";
    for (std::size_t i = 0; i < 4; ++i)
        expected["library/" + folder + "/" + firm.records[i].leaf()] =
            "document " + std::to_string(i);
    EXPECT_EQ(everything, expected);
}

} // namespace
} // namespace quillbox::restore_test
