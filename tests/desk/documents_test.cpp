#include "support.h"

#include "desk/words.h"
#include "model/messages.h"

namespace quillbox::testing::documents_test {
namespace {

class Documents : public DeskTest {
protected:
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
    const Case cases[] = {
        {"changed", [&] { put(copy, "changed"); }, "Copy does not match the imported file."},
        {"missing", [&] { fs::remove(copy); },
         "Could not open “" + copy.filename().string() + "”: No such file or directory."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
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
    desk.toggleArchive(document);
    EXPECT_FALSE(desk.current()->records.front().archived);
    EXPECT_EQ(slurp(copy), "lease");
    expectSaved();

    DeskDoor::firms(desk)[0].version = 2;
    desk.toggleArchive(document);
    EXPECT_EQ(desk.state().issue, std::string(messages::invalidLibrary));
    EXPECT_FALSE(desk.current()->records.front().archived);
}

} // namespace
} // namespace quillbox::testing::documents_test
