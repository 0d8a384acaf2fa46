#include "support.h"

#include "exchange/packet.h"
#include "model/dates.h"
#include "storage/versions.h"

namespace quillbox::testing::history_test {
namespace {

class History : public DeskTest {
protected:
    void SetUp() override {
        Firm firm = business("Harbor Bakery");
        Record invoice;
        invoice.title = "Invoice 12";
        invoice.year = 2025;
        invoice.mode = Mode::income;
        invoice.cents = 125'00;
        invoice.posted = dates::instant({2025, 3, 2, 12});
        firm.records.push_back(invoice);
        Record old;
        old.title = "Old lease";
        old.archived = true;
        firm.records.push_back(old);
        Step yearly;
        yearly.title = "File the annual report";
        yearly.due = *dates::instant({2025, 4, 15, 12});
        yearly.repeatYearly = true;
        firm.steps = {yearly};
        startWith({firm});
    }

public:
    // The cases of the table below reach these through the fixture.
    using DeskTest::desk;
    using DeskTest::platform;
    using DeskTest::scratch;
    using DeskTest::settle;
    using DeskTest::source;
    const Firm& firm() const { return desk.firms().front(); }
    const Record& titled(const std::string& title) const { return titledIn(firm(), title); }
    static const Record& titledIn(const Firm& in, const std::string& title) {
        return *std::find_if(in.records.begin(), in.records.end(),
                             [&](const Record& r) { return r.title == title; });
    }
};

// Every kind of committed change: the menu names it, undo brings back the
// state before (in memory and on disk), redo the state after.
TEST_F(History, UndoAndRedoEveryKindOfChange) {
    struct Case {
        const char* name;
        std::function<void(History&)> change;
    };
    const Case cases[] = {
        {"New Entry “Rent”",
         [](History& t) {
             t.desk.beginRecord(false);
             t.desk.setRecordTitle("Rent");
             t.desk.save();
         }},
        {"Edit “Invoice 12”",
         [](History& t) {
             t.desk.editRecord(t.titled("Invoice 12"));
             t.desk.setRecordNote("Paid late");
             t.desk.save();
         }},
        {"Archive “Invoice 12”", [](History& t) { t.desk.toggleArchive(t.titled("Invoice 12")); }},
        {"Restore “Old lease”", [](History& t) { t.desk.toggleArchive(t.titled("Old lease")); }},
        {"Import of 2 Files",
         [](History& t) {
             t.platform.answers.push_back(
                 {t.source("a.pdf", "%PDF-a"), t.source("b.pdf", "%PDF-b")});
             t.desk.beginRecord(true);
             t.desk.save();
             t.settle();
         }},
        {"Add Task “Call the bank”",
         [](History& t) {
             t.desk.beginTask();
             t.desk.setTaskTitle("Call the bank");
             t.desk.save();
         }},
        {"Edit Task “File the state report”",
         [](History& t) {
             t.desk.editTask(t.firm().steps.front());
             t.desk.setTaskTitle("File the state report");
             t.desk.save();
         }},
        // With the yearly repeat it made, in one step.
        {"Check Off “File the annual report”",
         [](History& t) { t.desk.toggleTask(t.firm().steps.front().id); }},
        {"Remove Task “File the annual report”",
         [](History& t) { t.desk.removeTask(t.firm().steps.front()); }},
        {"Business Settings",
         [](History& t) {
             t.desk.editFirm(t.firm());
             t.desk.setFirmName("Harbor Bakery and Café");
             t.desk.save();
         }},
        {"Bank Import “sgml-1252.ofx”",
         [](History& t) {
             const fs::path fixture =
                 fs::path(QUILLBOX_FIXTURES) / "exchange" / "bank" / "sgml-1252.ofx";
             t.platform.answers.push_back({t.source("sgml-1252.ofx", slurp(fixture))});
             t.desk.importStatement();
             t.settle();
             t.desk.save();
             t.settle();
         }},
        {"Restore Backup “Harbor Bakery (restored)”",
         [](History& t) {
             fs::create_directories(t.scratch / "out");
             const fs::path backup =
                 exportFirm(*t.desk.state().lib, t.firm(), t.scratch / "out", std::nullopt);
             t.platform.answers.push_back({backup});
             t.desk.restore();
             t.settle();
             fs::remove_all(t.scratch / "out");
         }},
        {"New Business “Dockside Repairs”",
         [](History& t) {
             t.desk.newFirm();
             t.desk.setFirmName("Dockside Repairs");
             t.desk.save();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Firm> before = desk.firms();
        c.change(*this);
        ASSERT_FALSE(desk.state().issue) << *desk.state().issue;
        const std::vector<Firm> after = desk.firms();
        ASSERT_NE(after, before);
        EXPECT_EQ(desk.undoName(), c.name);
        EXPECT_TRUE(desk.canUndo());
        EXPECT_FALSE(desk.canRedo());

        desk.undo();
        ASSERT_FALSE(desk.state().issue) << *desk.state().issue;
        EXPECT_EQ(desk.firms(), before);
        expectSaved();
        EXPECT_EQ(desk.redoName(), c.name);

        desk.redo();
        ASSERT_FALSE(desk.state().issue) << *desk.state().issue;
        EXPECT_EQ(desk.firms(), after);
        expectSaved();
        EXPECT_EQ(desk.undoName(), c.name);

        // Back to the start for the next case, through the history itself.
        desk.undo();
        ASSERT_EQ(desk.firms(), before);
        desk.select(0);
    }
    // Each case was undone: the first of them is the next to redo.
    EXPECT_EQ(desk.redoName(), "New Business “Dockside Repairs”");
    EXPECT_FALSE(desk.canUndo());
}

TEST_F(History, ANewChangeEndsRedoAndSeveralStepsUndoInTurn) {
    desk.toggleArchive(titled("Invoice 12"));
    desk.toggleArchive(titled("Old lease"));
    EXPECT_EQ(desk.undoName(), "Restore “Old lease”");
    desk.undo();
    EXPECT_EQ(desk.undoName(), "Archive “Invoice 12”");
    EXPECT_EQ(desk.redoName(), "Restore “Old lease”");
    desk.beginTask();
    desk.setTaskTitle("Call the bank");
    desk.save();
    EXPECT_FALSE(desk.canRedo());
    desk.undo();
    desk.undo();
    EXPECT_FALSE(titled("Invoice 12").archived);
    EXPECT_TRUE(titled("Old lease").archived);
    EXPECT_EQ(firm().steps.size(), 1u);
    expectSaved();
}

// An undone import whose copy went missing cannot be redone: it says so,
// saves nothing and leaves the next step in place.
TEST_F(History, AStepWhoseCopyIsMissingIsSkipped) {
    desk.toggleArchive(titled("Old lease"));
    platform.answers.push_back({source("receipt.pdf", "%PDF-receipt")});
    desk.beginRecord(true);
    desk.save();
    settle();
    ASSERT_FALSE(desk.state().issue);
    const Record imported = firm().records.front();
    ASSERT_EQ(desk.undoName(), "Import “receipt”");
    desk.undo();
    ASSERT_FALSE(desk.state().issue);
    const fs::path copy = root / firm().id.text() / imported.leaf();
    ASSERT_TRUE(fs::exists(copy)) << "an undone import keeps its copy";
    fs::remove(copy);
    const std::string index = slurp(root / "library.json");

    desk.redo();
    EXPECT_EQ(desk.state().issue,
              "Cannot redo Import “receipt”: the stored copy of “receipt.pdf” is missing. This "
              "step was skipped.");
    EXPECT_EQ(slurp(root / "library.json"), index);
    EXPECT_FALSE(desk.canRedo());
    EXPECT_EQ(desk.undoName(), "Restore “Old lease”");
    desk.undo();
    EXPECT_TRUE(titled("Old lease").archived);
}

// A step never applies to a state it does not know: a change that did not
// go through the history (here, through the test door) makes it go.
TEST_F(History, AStepOverAnUnknownStateIsSkipped) {
    desk.toggleArchive(titled("Invoice 12"));
    DeskDoor::firms(desk)[0].records.front().title = "Changed elsewhere";
    desk.undo();
    EXPECT_EQ(desk.state().issue, "Cannot undo Archive “Invoice 12”: the library is no longer as "
                                  "this step left it. This step was skipped.");
    EXPECT_FALSE(desk.canUndo());
}

} // namespace
} // namespace quillbox::testing::history_test

namespace quillbox::testing::history_test {
namespace {

// The sheet's list, what changed in a version, and restoring it whole (an
// undoable step) or one business of it beside the others.
TEST_F(History, EarlierVersionsAreListedReadAndRestored) {
    desk.toggleArchive(titled("Invoice 12"));
    desk.beginTask();
    desk.setTaskTitle("Call the bank");
    desk.save();
    const std::vector<Firm> original = desk.firms();

    desk.openVersions();
    ASSERT_EQ(desk.state().modal, Sheet::versions);
    const auto& earlier = desk.earlier();
    // The index before the task, then the first one.
    ASSERT_EQ(earlier.earlierVersions.size(), 2u);
    desk.wait();
    ASSERT_TRUE(earlier.earlierKnown);
    ASSERT_EQ(earlier.earlierChanges.size(), 1u);
    EXPECT_EQ(earlier.earlierChanges[0].name, "Harbor Bakery");
    EXPECT_EQ(earlier.earlierChanges[0].entriesChanged, 1u);
    EXPECT_EQ(earlier.earlierChanges[0].entriesAdded, 0u);
    EXPECT_EQ(earlier.earlierChanges[0].tasksAdded, 0u);
    // The oldest has none before it: all of it is new.
    desk.selectVersion(1);
    desk.wait();
    ASSERT_EQ(earlier.earlierChanges.size(), 1u);
    EXPECT_TRUE(earlier.earlierChanges[0].added);

    desk.restoreVersion();
    ASSERT_FALSE(desk.state().issue) << *desk.state().issue;
    EXPECT_FALSE(desk.state().modal);
    EXPECT_FALSE(titled("Invoice 12").archived);
    EXPECT_EQ(firm().steps.size(), 1u);
    expectSaved();
    // The state it replaced is a version too, and the step undoes.
    EXPECT_EQ(versions::list(root).size(), 3u);
    EXPECT_TRUE(desk.undoName().starts_with("Restore Version of "));
    desk.undo();
    EXPECT_EQ(desk.firms(), original);
    expectSaved();

    // One business of the oldest version, beside the current one.
    desk.openVersions();
    desk.wait();
    desk.selectVersion(desk.earlier().earlierVersions.size() - 1);
    desk.wait();
    desk.restoreVersionFirm(firm().id);
    settle();
    ASSERT_FALSE(desk.state().issue) << *desk.state().issue;
    ASSERT_EQ(desk.firms().size(), 2u);
    const Firm& back = desk.firms()[1];
    EXPECT_NE(back.id, firm().id);
    EXPECT_EQ(back.name, "Harbor Bakery (restored)");
    EXPECT_FALSE(titledIn(back, "Invoice 12").archived);
    EXPECT_EQ(desk.firms()[0], original[0]);
    expectSaved();
}

} // namespace
} // namespace quillbox::testing::history_test
