// The library check, the replace from an original and the verification of an
// exported folder as the window runs them: jobs that end in their sheets.

#include "exchange/packet.h"
#include "support.h"

#include <QCoreApplication>

namespace quillbox::testing::integrity_test {
namespace {

// Starts from one business with two documents imported together, so a test can damage one and
// still have a good one to compare.
class Integrity : public DeskTest {
protected:
    fs::path lease;
    void SetUp() override {
        startWith({business("Harbor Bakery")});
        lease = source("Lease.pdf", "lease");
        platform.answers.push_back({lease, source("Deed.pdf", "deed")});
        desk.beginRecord(true);
        desk.save();
        settle();
        ASSERT_FALSE(desk.state().issue);
    }
    // Finds a record by the file name it was imported under. The reference points into the desk's
    // own records, so tests ask again after a job instead of keeping it.
    const Record& imported(const std::string& filename) const {
        const auto& records = desk.current()->records;
        return *std::find_if(records.begin(), records.end(),
                             [&](const Record& r) { return r.filename == filename; });
    }
};

TEST_F(Integrity, ACheckOpensItsSheetAndAReplaceMakesTheRowVerified) {
    const fs::path copy = desk.state().lib->file(*desk.current(), imported("Lease.pdf"));
    // Spoils one copy of two on disk while its record keeps the old hash. The check should then
    // count one verified, Deed.pdf, and report one finding of kind changed.
    put(copy, "tampered");
    const std::string index = slurp(root / "library.json");

    desk.checkLibrary();
    EXPECT_TRUE(desk.working());
    settle();
    ASSERT_FALSE(desk.state().issue);
    ASSERT_EQ(desk.state().modal, Sheet::audit);
    ASSERT_EQ(desk.state().audits.size(), 1u);
    EXPECT_EQ(desk.state().audits[0].verified, 1u);
    ASSERT_EQ(desk.state().audits[0].findings.size(), 1u);
    EXPECT_EQ(desk.state().audits[0].findings[0].kind, Finding::Kind::changed);

    // A wrong file is refused with its sentence; the sheet stays open.
    platform.answers.push_back({source("Other.pdf", "not the lease")});
    // The chosen file is compared by hash before anything is written, so after the refusal the
    // copy still reads "tampered" and no id is listed as replaced.
    desk.replaceCopy(desk.current()->id, imported("Lease.pdf").id);
    settle();
    EXPECT_EQ(desk.state().issue, "This file is not the original: its SHA-256 differs.");
    EXPECT_EQ(desk.state().modal, Sheet::audit);
    EXPECT_TRUE(desk.state().replaced.empty());
    EXPECT_EQ(slurp(copy), "tampered");
    desk.clearIssue();

    platform.answers.push_back({lease});
    desk.replaceCopy(desk.current()->id, imported("Lease.pdf").id);
    settle();
    ASSERT_FALSE(desk.state().issue) << *desk.state().issue;
    EXPECT_EQ(slurp(copy), "lease");
    EXPECT_EQ(desk.state().replaced, std::vector<Uuid>{imported("Lease.pdf").id});
    EXPECT_EQ(platform.asked.back().title, "Choose the original of “Lease”");
    // The repair writes only the copy. The record held the right hash all along, so the index
    // needs no new save.
    EXPECT_EQ(slurp(root / "library.json"), index);

    // A stray file is shown in the file manager, never one outside its folder.
    desk.showStray(desk.current()->id, "stray.txt");
    // Joined to the business folder this name would lead up to the library's index. It must add no
    // reveal, so the list below holds the first path alone.
    desk.showStray(desk.current()->id, "../library.json");
    EXPECT_EQ(platform.reveals,
              std::vector<fs::path>{root / desk.current()->id.text() / "stray.txt"});
}

TEST_F(Integrity, VerifyingAFolderOpensItsSheetOrSaysWhatItIsNot) {
    fs::create_directories(scratch / "out");
    // Passing a year makes this a tax packet, and the desk's selected year is used so that it
    // covers the two imported documents.
    const fs::path packet =
        exportFirm(*desk.state().lib, *desk.current(), scratch / "out", desk.state().year);
    platform.answers.push_back({packet});
    desk.verifyFolder();
    settle();
    ASSERT_FALSE(desk.state().issue) << *desk.state().issue;
    ASSERT_EQ(desk.state().modal, Sheet::proof);
    EXPECT_EQ(platform.asked.back().title, "Choose an exported folder to verify");
    EXPECT_TRUE(platform.asked.back().folders);
    EXPECT_EQ(desk.state().proved, packet);
    ASSERT_TRUE(desk.state().proof);
    EXPECT_EQ(desk.state().proof->items.size(), 2u);
    desk.dismiss();

    // A folder that no export made ends in an issue, and the proof sheet stays closed.
    platform.answers.push_back({scratch / "sources"});
    desk.verifyFolder();
    settle();
    EXPECT_EQ(desk.state().issue, "This folder is not a Quillbox tax packet or backup.");
    EXPECT_FALSE(desk.state().modal);

    // Cancelled chooser: nothing happens.
    desk.clearIssue();
    // With no answer queued the chooser counts as cancelled. No job starts, so the desk can be
    // checked at once without settle().
    desk.verifyFolder();
    EXPECT_FALSE(desk.working());
    EXPECT_FALSE(desk.state().issue);
}

} // namespace
} // namespace quillbox::testing::integrity_test
