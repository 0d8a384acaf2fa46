#include "support.h"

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
        ASSERT_FALSE(desk.issue);
        document = desk.current()->records.front();
        copy = desk.lib->file(*desk.current(), document);
    }
};

TEST_F(Documents, PreviewProvesTheStoredCopy) {
    desk.openPreview(document);
    settle();
    EXPECT_EQ(desk.preview, copy);
    EXPECT_EQ(desk.modal, Sheet::preview);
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
        desk.preview.reset();
        c.spoil();
        desk.openPreview(document);
        settle();
        EXPECT_EQ(desk.issue, c.issue);
        EXPECT_FALSE(desk.modal);
        EXPECT_FALSE(desk.preview);
        desk.issue.reset();
    }
}

TEST_F(Documents, ArchiveAndRestore) {
    desk.query = "lease";
    desk.page = Page::files;
    desk.toggleArchive(document);
    EXPECT_TRUE(desk.current()->records.front().archived);
    EXPECT_EQ(desk.query, "lease");
    EXPECT_EQ(desk.page, Page::files);
    expectSaved();
    desk.toggleArchive(document);
    EXPECT_FALSE(desk.current()->records.front().archived);
    EXPECT_EQ(slurp(copy), "lease");
    expectSaved();

    desk.firms[0].version = 2;
    desk.toggleArchive(document);
    EXPECT_EQ(desk.issue, std::string(messages::invalidLibrary));
    EXPECT_FALSE(desk.current()->records.front().archived);
}

} // namespace
} // namespace quillbox::testing::documents_test
