/*
 * Checks what a desk does with the documents of a business: which file names count as having
 * words, how a preview tests the stored copy, and how archiving, attaching and dropping act on a
 * record. Chooser answers are queued in the platform before the call that asks for them, and
 * settle() lets a started job finish before its result is read. DeskDoor sets state directly where
 * a test needs a condition the public calls would not give.
 */
#include "support.h"

#include "desk/words.h"
#include "model/messages.h"
#include "storage/digest.h"

namespace quillbox::testing::documents_test {
namespace {

// Starts each test from one business that holds one imported document, Lease.pdf with the content
// "lease".
class Documents : public DeskTest {
protected:
    // A value copied at set-up. It does not follow later changes to the stored record, so tests
    // read the desk again to see those.
    Record document;
    fs::path copy;
    void SetUp() override {
        startWith({business("Harbor Bakery")});
        platform.answers.push_back({source("Lease.pdf", "lease")});
        desk.beginRecord(true);
        desk.save();
        settle();
        ASSERT_FALSE(desk.state().issue);
        document = desk.current()->records.front();
        copy = desk.state().lib->file(*desk.current(), document);
    }
};

// The last extension decides, so "x.tar.pdf" passes and "a.pdf." fails. The name ".pdf" has no
// extension as fs::path sees it, and "pdf" has no dot at all.
TEST(DocumentWordsKinds, PdfTextAndCsvFilesHaveWordsWhateverTheirCase) {
    for (const char* name : {"a.pdf", "Scan.PDF", "notes.Txt", "bank.csv", "x.tar.pdf"}) {
        EXPECT_TRUE(hasWords(name)) << name;
    }
    for (const char* name : {"photo.png", "pdf", ".pdf", "a.pdf.", "a.pdfx", "a.pd", "book.xlsx"}) {
        EXPECT_FALSE(hasWords(name)) << name;
    }
}

TEST_F(Documents, PreviewProvesTheStoredCopy) {
    desk.openPreview(document);
    settle();
    EXPECT_EQ(desk.state().preview, copy);
    EXPECT_EQ(desk.state().modal, Sheet::preview);
    desk.dismiss();

    struct Case {
        const char* name;
        std::function<void()> spoil;
        std::string issue;
    };
    // Both cases spoil the same file and nothing repairs it between them: the second removes what
    // the first overwrote.
    const Case cases[] = {
        {"changed", [&] { put(copy, "changed"); }, "Copy does not match the imported file."},
        {"missing", [&] { fs::remove(copy); },
         "Could not open “" + copy.filename().string() + "”: No such file or directory."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared by hand so the check below shows that this failed open set no path, whatever an
        // earlier preview left.
        DeskDoor::state(desk).preview.reset();
        c.spoil();
        desk.openPreview(document);
        settle();
        EXPECT_EQ(desk.state().issue, c.issue);
        EXPECT_FALSE(desk.state().modal);
        EXPECT_FALSE(desk.state().preview);
        desk.clearIssue();
    }
}

TEST_F(Documents, ArchiveAndRestore) {
    desk.setQuery("lease");
    DeskDoor::state(desk).page = Page::files;
    desk.toggleArchive(document);
    EXPECT_TRUE(desk.current()->records.front().archived);
    EXPECT_EQ(desk.state().query, "lease");
    EXPECT_EQ(desk.state().page, Page::files);
    expectSaved();
    // Passes the value from set-up again, whose archived flag is still false. The record comes
    // back all the same, so the toggle goes by the stored record and not by the argument.
    desk.toggleArchive(document);
    EXPECT_FALSE(desk.current()->records.front().archived);
    EXPECT_EQ(slurp(copy), "lease");
    expectSaved();

    // A version the library refuses makes the commit fail. The flag must then still be false, so a
    // refused change does not stay in memory.
    DeskDoor::firms(desk)[0].version = 2;
    desk.toggleArchive(document);
    EXPECT_EQ(desk.state().issue, std::string(messages::invalidLibrary));
    EXPECT_FALSE(desk.current()->records.front().archived);
}

// "Attach document…": the file becomes the entry's verified copy through the
// import's verified copy; the entry keeps everything else, an open sheet on
// it takes the file, and what the business holds already is refused.
TEST_F(Documents, AnEntryTakesItsDocumentAndKeepsEverythingElse) {
    Firm changed = *desk.current();
    Record entry;
    entry.title = "Invoice 17";
    entry.category = Category::invoices;
    entry.year = 2026;
    entry.mode = Mode::income;
    entry.cents = 480000;
    entry.posted = 796046400;
    entry.note = "March";
    changed.records.push_back(entry);
    desk.commit(changed);
    ASSERT_FALSE(desk.state().issue);
    desk.editRecord(entry);
    desk.setRecordNote("typed, not saved");

    platform.answers.push_back({source("Invoice 17.pdf", "invoice")});
    desk.attachDocument(entry.id);
    settle();
    ASSERT_FALSE(desk.state().issue) << *desk.state().issue;
    ASSERT_EQ(platform.asked.size(), 2u);
    EXPECT_FALSE(platform.asked.back().several);
    const Record& stored = desk.current()->records.back();
    // Only the file name and hash differ from the entry, so a change to another compared field,
    // such as the note "March", would fail the comparison.
    Record expected = entry;
    expected.filename = "Invoice 17.pdf";
    expected.hash = digestOf("invoice");
    EXPECT_EQ(stored, expected);
    EXPECT_EQ(desk.current()->records.size(), 2u);
    EXPECT_EQ(slurp(desk.state().lib->file(*desk.current(), stored)), "invoice");
    EXPECT_EQ(listing(copy.parent_path()).size(), 2u);
    expectSaved();
    // The sheet left open keeps its typing and now knows the file.
    EXPECT_EQ(desk.state().modal, Sheet::record);
    EXPECT_EQ(desk.state().rec.filename, "Invoice 17.pdf");
    EXPECT_EQ(desk.state().rec.note, "typed, not saved");
    EXPECT_EQ(desk.state().banner,
              "“Invoice 17” now has its verified copy of “Invoice 17.pdf”. Your original is "
              "unchanged.");
    desk.dismiss();

    // One document per entry; a file the business holds already; a gone entry.
    const auto before = listing(copy.parent_path());
    const std::string index = slurp(root / "library.json");
    Record another = entry;
    another.id = Uuid::random();
    another.filename.clear();
    // Read again because the attach changed the business after the first copy was made. Committing
    // the old copy would take the file name and hash off "Invoice 17".
    changed = *desk.current();
    changed.records.push_back(another);
    desk.commit(changed);
    const std::string withAnother = slurp(root / "library.json");
    struct Case {
        const char* name;
        Uuid entry;
        std::string issue;
    };
    // Each case offers a file the business holds already, so the sentences also show the order of
    // the checks: a filled or missing entry is reported before the duplicate.
    const Case cases[] = {
        {"has one", entry.id, "This entry has a document already; it takes only one."},
        {"held already", another.id,
         "A copy of Lease.pdf already exists in this business. Check all years and Archive. "
         "Nothing imported."},
        {"gone", Uuid::random(), "This entry is no longer there."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        desk.attachFile(c.entry, source("Lease.pdf", "lease"));
        settle();
        EXPECT_EQ(desk.state().issue, c.issue);
        desk.clearIssue();
        EXPECT_EQ(listing(copy.parent_path()), before);
        EXPECT_EQ(slurp(root / "library.json"), withAnother);
    }
    EXPECT_NE(index, withAnother);
}

// One file dropped onto the card of an entry without a document attaches it;
// several files, or a card that has one, start an import as any drop does.
TEST_F(Documents, ADropOnAnEntryWithoutADocumentAttachesTheOneFile) {
    Firm changed = *desk.current();
    Record entry;
    entry.title = "Flour";
    entry.mode = Mode::expense;
    entry.cents = 1200;
    entry.year = 2026;
    entry.posted = 796046400;
    changed.records.push_back(entry);
    desk.commit(changed);

    const fs::path one = source("flour.png", "flour");
    desk.dropOnRecord(entry.id, {one, source("b.png", "b")});
    EXPECT_EQ(desk.state().modal, Sheet::record);
    EXPECT_EQ(desk.state().inputs.size(), 2u);
    desk.dismiss();
    desk.dropOnRecord(document.id, {one});
    EXPECT_EQ(desk.state().inputs, std::vector<fs::path>{one});
    desk.dismiss();

    // The two sheets that listed this file were dismissed without saving, so the business does not
    // hold it yet and the attach is no duplicate.
    desk.dropOnRecord(entry.id, {one});
    settle();
    ASSERT_FALSE(desk.state().issue) << *desk.state().issue;
    EXPECT_FALSE(desk.state().modal);
    EXPECT_EQ(desk.current()->records.back().id, entry.id);
    EXPECT_EQ(desk.current()->records.back().filename, "flour.png");
    expectSaved();
}

} // namespace
} // namespace quillbox::testing::documents_test
