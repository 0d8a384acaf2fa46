/*
 * Works on the checklist of one business through the desk: removing a task and undoing it,
 * checking off a yearly task, opening the task sheet and writing the calendar file. SetUp() puts a
 * yearly task with a due date first and a plain one second, and the tests count on that order. To
 * make a save fail, they set the version of the business in memory to 2, which the library
 * refuses.
 */
#include "support.h"

#include "model/dates.h"
#include "model/messages.h"

namespace quillbox::testing::checklist_test {
namespace {

class Checklist : public DeskTest {
protected:
    void SetUp() override {
        Firm firm = business("Harbor Bakery");
        Step yearly;
        yearly.title = "File the annual report";
        yearly.due = *dates::instant({2025, 4, 15, 12});
        yearly.repeatYearly = true;
        firm.steps = {yearly};
        Step plain;
        plain.title = "Call the bank";
        firm.steps.push_back(plain);
        startWith({firm});
    }
    // Refers into the current business, so a test that needs a task after changing the list has to
    // copy it first.
    const std::vector<Step>& steps() const { return desk.current()->steps; }
};

TEST_F(Checklist, RemoveAndUndo) {
    // A copy, because the checks after the removal still need the id, title and due date.
    const Step gone = steps().front();
    desk.removeTask(gone);
    ASSERT_FALSE(desk.state().issue);
    ASSERT_EQ(steps().size(), 1u);
    EXPECT_EQ(steps()[0].title, "Call the bank");
    ASSERT_TRUE(desk.state().removed);
    EXPECT_EQ(desk.state().removed->id, gone.id);
    expectSaved();

    // Back where it was.
    desk.undoRemove();
    ASSERT_EQ(steps().size(), 2u);
    // Position 0 shows that the task returns to its old place and is not added after "Call the
    // bank".
    EXPECT_EQ(steps()[0].id, gone.id);
    EXPECT_EQ(steps()[0].title, gone.title);
    EXPECT_EQ(steps()[0].due, gone.due);
    EXPECT_TRUE(steps()[0].repeatYearly);
    EXPECT_FALSE(desk.state().removed);
    expectSaved();

    // A failed removal keeps the task and the earlier undo offer.
    desk.removeTask(steps()[0]);
    // The offer now holds the yearly task, and "Call the bank" is the only one left. The next
    // removal would replace the offer if it went through.
    const Step offered = *desk.state().removed;
    DeskDoor::firms(desk)[0].version = 2;
    desk.removeTask(steps()[0]);
    EXPECT_EQ(desk.state().issue, std::string(messages::invalidLibrary));
    EXPECT_EQ(desk.state().removed->id, offered.id);
    EXPECT_EQ(steps().size(), 1u);
}

TEST_F(Checklist, CheckingOffAYearlyTask) {
    const Step yearly = steps().front();
    desk.toggleTask(yearly.id);
    ASSERT_FALSE(desk.state().issue);
    // The yearly task stays as done and its successor is added at the end, so two tasks become
    // three.
    ASSERT_EQ(steps().size(), 3u);
    EXPECT_TRUE(steps()[0].done);
    EXPECT_EQ(steps()[2].title, yearly.title);
    EXPECT_FALSE(steps()[2].done);
    // One year after the old due date of 15 April 2025, with the same hour.
    EXPECT_EQ(steps()[2].due, dates::instant({2026, 4, 15, 12}));
    expectSaved();

    // A failed save leaves the shown business as it was.
    DeskDoor::firms(desk)[0].version = 2;
    desk.toggleTask(steps()[1].id);
    EXPECT_EQ(desk.state().issue, std::string(messages::invalidLibrary));
    EXPECT_FALSE(steps()[1].done);
}

TEST_F(Checklist, TaskSheets) {
    desk.beginTask();
    EXPECT_EQ(desk.state().modal, Sheet::task);
    EXPECT_EQ(desk.state().task.title, "");
    const Uuid fresh = desk.state().task.id;
    desk.dismiss();
    desk.beginTask();
    // Each new task gets its own id, even when the sheet before it was dismissed.
    EXPECT_NE(desk.state().task.id, fresh);
    desk.editTask(steps()[1]);
    EXPECT_EQ(desk.state().task.id, steps()[1].id);
    EXPECT_EQ(desk.state().modal, Sheet::task);
}

TEST_F(Checklist, CalendarFile) {
    const fs::path file = scratch / "out" / "Quillbox.ics";
    fs::create_directories(file.parent_path());
    desk.saveCalendar();
    ASSERT_EQ(platform.saves.size(), 1u);
    EXPECT_EQ(platform.saves[0].first, "Quillbox.ics");
    EXPECT_EQ(platform.saveTitles, std::vector<std::string>{"Save upcoming dates for Calendar"});
    EXPECT_EQ(platform.saves[0].second,
              "Import this snapshot once in your preferred calendar. Calendar services may sync "
              "task names. Later changes in Quillbox remain local.");
    // No answer is set yet, so the dialog counts as cancelled: it was shown, but no file is
    // written and no banner appears.
    EXPECT_TRUE(listing(file.parent_path()).empty());
    EXPECT_EQ(desk.state().banner, "");

    platform.saveAnswer = file;
    desk.saveCalendar();
    EXPECT_FALSE(desk.state().issue);
    EXPECT_EQ(desk.state().banner, "Calendar file saved. Open it to choose a calendar.");
    EXPECT_THAT(slurp(file),
                ::testing::HasSubstr("SUMMARY:Harbor Bakery • File the annual report\r\n"));

    platform.saveAnswer = scratch / "missing" / "Quillbox.ics";
    // Removes the banner of the successful save; otherwise the empty banner expected below would
    // say nothing about the failed one.
    desk.clearBanner();
    desk.saveCalendar();
    ASSERT_TRUE(desk.state().issue);
    EXPECT_EQ(desk.state().banner, "");
}

} // namespace
} // namespace quillbox::testing::checklist_test
