/*
 * Checks how the desk starts on a library folder, which values it begins with, and how reset(),
 * attempt() and commit() treat its state when they succeed and when they fail. The tests build a
 * desk on a FakePlatform, or use DeskTest for it, and reach through DeskDoor to set state
 * directly. Tests that read or write a library give the desk a scratch folder. Several compare
 * library.json before and after, because a failed start or save must leave its bytes as they were.
 */
#include "support.h"

#include "model/messages.h"
#include "model/tables.h"

#include <cstdlib>

namespace quillbox::testing::desk_test {
namespace {

// What a failed start says: what happened, then, once, what was kept.
std::string failure(std::string_view reason) {
    return "Could not open the library. " + std::string(reason) +
           " Your existing files were left untouched.";
}

TEST(Start, FirstRunCreatesTheFolderAndWritesNothing) {
    Scratch scratch;
    FakePlatform platform;
    Desk desk(platform);
    // The parent "deep" does not exist either, so start() has to create the whole path.
    const fs::path root = scratch / "deep" / "Quillbox";
    desk.start(root);
    EXPECT_EQ(desk.state().trouble, "");
    ASSERT_TRUE(desk.state().lib);
    EXPECT_TRUE(desk.firms().empty());
    EXPECT_EQ(desk.current(), nullptr);
    EXPECT_TRUE(fs::is_directory(root));
    EXPECT_FALSE(fs::exists(root / "library.json"));
}

TEST(Start, LoadsTheIndexAndSelectsTheFirstBusiness) {
    Scratch scratch;
    FakePlatform platform;
    const std::vector<Firm> firms{business("Harbor Bakery"), business("Cove Books")};
    struct Case {
        const char* name;
        std::string index;
        std::size_t count;
    };
    const Case cases[] = {{"empty array", "[]", 0}, {"two businesses", codec::encode(firms), 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path root = scratch / c.name;
        put(root / "library.json", c.index);
        Desk desk(platform);
        desk.start(root);
        EXPECT_EQ(desk.state().trouble, "");
        ASSERT_TRUE(desk.state().lib);
        EXPECT_EQ(desk.firms().size(), c.count);
        // Position 0 holds for the empty library too, so the position alone does not tell whether
        // there is a business.
        EXPECT_EQ(desk.state().pos, 0);
        EXPECT_EQ(desk.state().page, Page::home);
        // Loading must not rewrite the index, not even with the same content in another form.
        EXPECT_EQ(slurp(root / "library.json"), c.index);
    }
}

TEST(Start, AFailureShowsOnlyTroubleAndTouchesNoFile) {
    Scratch scratch;
    FakePlatform platform;
    const std::string newer = slurp(fs::path(QUILLBOX_FIXTURES) / "storage" / "version-2.json");
    // An empty index means "put a folder there" in the cases below, so a fixture that read as
    // empty would quietly test the wrong failure.
    ASSERT_FALSE(newer.empty());
    struct Case {
        const char* name;
        std::string index; // empty: a folder stands where the index belongs
        std::string description;
    };
    // The broken text "[{" ends after two bytes, which is the position its message names. The
    // third case fails before any parsing, since a folder cannot be read as a file.
    const Case cases[] = {
        // The sentence says what was kept itself.
        {"version 2", newer, std::string(messages::invalidLibrary)},
        {"bad json", "[{", failure("“library.json” is not valid JSON (byte 2).")},
        {"index is a folder", "", failure("Could not open “library.json”: Is a directory.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path root = scratch / c.name;
        if (c.index.empty()) {
            fs::create_directories(root / "library.json");
        } else {
            put(root / "library.json", c.index);
        }
        Desk desk(platform);
        desk.start(root);
        EXPECT_EQ(desk.state().trouble, c.description);
        EXPECT_FALSE(desk.state().lib);
        EXPECT_TRUE(desk.firms().empty());
        if (!c.index.empty()) {
            EXPECT_EQ(slurp(root / "library.json"), c.index);
        }
    }
}

// The lock belongs to the open library, not to the process: both desks live in this test, and
// still the second is turned away.
TEST(Start, ASecondDeskOnTheSameLibraryShowsTroubleAndTheFirstKeepsSaving) {
    Scratch scratch;
    FakePlatform platform;
    const fs::path root = scratch / "Quillbox";
    Desk first(platform);
    first.start(root);
    ASSERT_TRUE(first.state().lib);
    first.commit(business("Harbor Bakery"), true);
    const std::string saved = slurp(root / "library.json");

    Desk second(platform);
    second.start(root);
    EXPECT_EQ(second.state().trouble, failure("Another Quillbox is using this library."));
    EXPECT_FALSE(second.state().lib);
    EXPECT_EQ(slurp(root / "library.json"), saved);

    first.commit(business("Cove Books"), true);
    const Library reopened = [&] {
        // The first desk is still alive and would hold the lock, so its library is dropped before
        // the folder is opened again. Doing both in one lambda fixes that order and lets the
        // result be const.
        DeskDoor::state(first).lib.reset(); // releases the lock
        return Library::init(root);
    }();
    // Both businesses are on disk, so the second desk's attempt did not stop the first from
    // saving.
    ASSERT_EQ(reopened.load().size(), 2u);
}

TEST(Start, RunsOnce) {
    Scratch scratch;
    FakePlatform platform;
    Desk desk(platform);
    desk.start(scratch / "first");
    desk.start(scratch / "second");
    // The call without a path must be ignored as well once a library is open.
    desk.start();
    EXPECT_EQ(desk.state().lib->root(), scratch / "first");
    EXPECT_FALSE(fs::exists(scratch / "second"));
}

TEST(Start, DefaultRootIsTheUserDataFolder) {
    Scratch scratch;
    const char* saved = std::getenv("XDG_DATA_HOME");
    // Copied at once, because setenv() may change the text that getenv() pointed to.
    const std::string before = saved ? saved : "";
    ::setenv("XDG_DATA_HOME", (scratch / "data").c_str(), 1);
    EXPECT_EQ(Desk::defaultRoot(), scratch / "data" / "Quillbox");
    // Tells a variable that was not set from one set to an empty text, and puts back whichever it
    // was.
    if (saved) {
        ::setenv("XDG_DATA_HOME", before.c_str(), 1);
    } else {
        ::unsetenv("XDG_DATA_HOME");
    }
}

TEST(Fields, StartValues) {
    FakePlatform platform;
    Desk desk(platform);
    EXPECT_FALSE(desk.state().lib);
    EXPECT_EQ(desk.state().pos, 0);
    EXPECT_EQ(desk.state().page, Page::home);
    EXPECT_FALSE(desk.state().modal);
    EXPECT_FALSE(desk.state().issue);
    EXPECT_EQ(desk.state().year, nowYear());
    EXPECT_EQ(desk.state().cat, std::nullopt);
    EXPECT_EQ(desk.state().firm.name, "");
    EXPECT_EQ(desk.state().firm.structure, Structure::singleMemberLlc);
    EXPECT_EQ(desk.state().firm.location, "");
    EXPECT_EQ(desk.state().task.title, "");
    EXPECT_FALSE(desk.state().task.due);
    EXPECT_EQ(desk.state().rec.category, Category::other);
    EXPECT_EQ(desk.state().rec.year, nowYear());
    EXPECT_EQ(desk.state().rec.mode, Mode::record);
    EXPECT_EQ(desk.state().rec.cents, 0);
    EXPECT_FALSE(desk.state().rec.posted);
    // The working copies of the record and the task get ids of their own from the start.
    EXPECT_NE(desk.state().rec.id, desk.state().task.id);
    EXPECT_EQ(desk.state().banner, "");
    EXPECT_EQ(desk.state().trouble, "");
}

TEST(Fields, CurrentIsNothingOutOfRange) {
    FakePlatform platform;
    Desk desk(platform);
    // Puts the businesses in memory without a library, as only the lookup by position matters
    // here.
    DeskDoor::setFirms(desk, {business("A"), business("B")});
    // With two businesses the valid positions are 0 and 1; 2 is the first one past the end.
    for (const int pos : {-1, 2, 7}) {
        DeskDoor::state(desk).pos = pos;
        EXPECT_EQ(desk.current(), nullptr) << pos;
    }
    DeskDoor::state(desk).pos = 1;
    ASSERT_NE(desk.current(), nullptr);
    EXPECT_EQ(desk.current()->name, "B");
}

TEST(Fields, EveryActionSignalsOnce) {
    Scratch scratch;
    FakePlatform platform;
    Desk desk(platform);
    int emitted = 0;
    QObject::connect(&desk, &Desk::changed, [&] { ++emitted; });
    // The actions run in this order on one desk and build on each other: the library is opened
    // first, the first openPlan() finds no queued answer and counts as cancelled, and the second
    // gets a plan file. Cancelled and failing actions must signal as well, so that the window
    // shows their outcome.
    const std::vector<std::pair<const char*, std::function<void()>>> actions{
        {"start", [&] { desk.start(scratch / "Quillbox"); }},
        {"select", [&] { desk.select(0); }},
        {"openPlan (cancelled)", [&] { desk.openPlan(); }},
        {"openPlan",
         [&] {
             put(scratch / "a.quillboxplan",
                 R"({"version":1,"structure":"Corporation","location":"Texas"})");
             platform.answers.push_back({scratch / "a.quillboxplan"});
             desk.openPlan();
         }},
        {"save (fails)", [&] { desk.save(); }},
        {"dismiss", [&] { desk.dismiss(); }},
    };
    for (const auto& [name, action] : actions) {
        // Starts again at zero for each action, so that two signals from one cannot make up for
        // none from another.
        emitted = 0;
        action();
        EXPECT_EQ(emitted, 1) << name;
    }
}

TEST(Primitives, ResetClearsThePageSettingsOnly) {
    FakePlatform platform;
    Desk desk(platform);
    // Each field checked below first gets a value unlike its start value; otherwise one that was
    // kept could not be told from one that was cleared.
    DeskDoor::state(desk).pos = 2;
    DeskDoor::state(desk).page = Page::tax;
    desk.setYear(2020);
    DeskDoor::state(desk).issue = "kept";
    desk.setQuery("bank");
    desk.setCategory(Category::receipts);
    desk.setAllYears(true);
    DeskDoor::state(desk).removed = Step{};
    DeskDoor::state(desk).banner = "Entry saved.";
    desk.reset();
    EXPECT_EQ(desk.state().query, "");
    EXPECT_EQ(desk.state().cat, std::nullopt);
    EXPECT_FALSE(desk.state().allYears);
    EXPECT_FALSE(desk.state().removed);
    EXPECT_EQ(desk.state().banner, "");
    EXPECT_EQ(desk.state().pos, 2);
    EXPECT_EQ(desk.state().page, Page::tax);
    EXPECT_EQ(desk.state().year, 2020);
    EXPECT_EQ(desk.state().issue, "kept");
}

TEST(Primitives, AttemptKeepsTheDescription) {
    FakePlatform platform;
    Desk desk(platform);
    // attempt() catches the exception and puts its text in the issue. It does not undo what the
    // action did before throwing, so the banner stays.
    desk.attempt([&] {
        DeskDoor::state(desk).banner = "before";
        throw Problem("Enter a task.");
    });
    EXPECT_EQ(desk.state().issue, "Enter a task.");
    EXPECT_EQ(desk.state().banner, "before");
    // The message gives the file's name without its folder, and it replaces the issue left by the
    // first attempt.
    desk.attempt([] { throw SystemError::of("open", "/x/Business.json", ENOENT); });
    EXPECT_EQ(desk.state().issue, "Could not open “Business.json”: No such file or directory.");
}

class Commit : public DeskTest {};

TEST_F(Commit, WithoutALibrary) {
    // The fixture has not opened a library here. commit() throws to its caller and leaves the
    // issue to whoever wraps it, as attempt() does.
    EXPECT_THAT([&] { desk.commit(business("A"), true); },
                ::testing::ThrowsMessage<Problem>(::testing::StrEq("Library unavailable.")));
    EXPECT_TRUE(desk.firms().empty());
}

TEST_F(Commit, ANewBusinessIsSelectedOnACleanOverview) {
    startWith({business("A"), business("B"), business("C")});
    // Moves the desk away from its start values, so that the checks below show commit() itself
    // clearing them.
    DeskDoor::state(desk).pos = 1;
    DeskDoor::state(desk).page = Page::tasks;
    desk.setQuery("bank");
    desk.setCategory(Category::receipts);
    desk.setAllYears(true);
    DeskDoor::state(desk).removed = Step{};
    DeskDoor::state(desk).banner = "Entry saved.";
    desk.commit(business("D"), true);
    ASSERT_EQ(desk.firms().size(), 4u);
    // The new business is added at the end: after three, its position is 3.
    EXPECT_EQ(desk.state().pos, 3);
    EXPECT_EQ(desk.current()->name, "D");
    EXPECT_EQ(desk.state().page, Page::home);
    EXPECT_EQ(desk.state().query, "");
    EXPECT_EQ(desk.state().cat, std::nullopt);
    EXPECT_FALSE(desk.state().allYears);
    EXPECT_FALSE(desk.state().removed);
    EXPECT_EQ(desk.state().banner, "");
    expectSaved();
}

TEST_F(Commit, AnEditedBusinessKeepsSelectionPageAndBanner) {
    startWith({business("A"), business("B")});
    DeskDoor::state(desk).pos = 1;
    DeskDoor::state(desk).page = Page::tasks;
    DeskDoor::state(desk).banner = "Entry saved.";
    // Edits a copy that keeps its id; without the second argument commit() puts it in the place of
    // the old one and leaves the view alone.
    Firm edited = *desk.current();
    edited.name = "B renamed";
    desk.commit(edited);
    EXPECT_EQ(desk.state().pos, 1);
    EXPECT_EQ(desk.state().page, Page::tasks);
    EXPECT_EQ(desk.state().banner, "Entry saved.");
    EXPECT_EQ(desk.firms()[1].name, "B renamed");
    expectSaved();
}

TEST_F(Commit, AFailedSaveChangesNothing) {
    startWith({business("A")});
    const std::string index = slurp(root / "library.json");
    Firm bad = business("B");
    // A version the library refuses, which makes the save fail without any fault in the file
    // system.
    bad.version = 2;
    EXPECT_THAT([&] { desk.commit(bad, true); },
                ::testing::ThrowsMessage<Problem>(::testing::StrEq(messages::invalidLibrary)));
    EXPECT_EQ(desk.firms().size(), 1u);
    EXPECT_EQ(slurp(root / "library.json"), index);
    expectSaved();

    // Through the business sheet: the alert names the reason, the sheet and
    // its working copy stay as they were.
    desk.editFirm(*desk.current());
    // The spaces around the name make it visible if a failed save put a trimmed name back into the
    // sheet.
    desk.setFirmName("  A  ");
    // Has to follow editFirm(), which fills this working copy from the business and would
    // overwrite the version.
    DeskDoor::state(desk).firm.version = 2;
    desk.save();
    settle();
    EXPECT_EQ(desk.state().issue, std::string(messages::invalidLibrary));
    EXPECT_EQ(desk.state().modal, Sheet::firm);
    EXPECT_EQ(desk.state().firm.name, "  A  ");
    EXPECT_EQ(slurp(root / "library.json"), index);
    expectSaved();
}

TEST(Names, PagesAndSheets) {
    // Going from page to name and back must give the same page, so no two pages may share a name.
    for (const Page page : allPages) {
        EXPECT_EQ(pageNamed(name(page)), page);
    }
    EXPECT_EQ(name(Page::files), "Documents");
    EXPECT_EQ(name(Page::trash), "Archive");
    EXPECT_EQ(pageNamed("overview"), std::nullopt);
    EXPECT_EQ(name(Sheet::exporting), "export");
    EXPECT_EQ(sheetNamed("preview"), Sheet::preview);
    // Capitals count: the sheet is named "export", and "Export" finds nothing.
    EXPECT_EQ(sheetNamed("Export"), std::nullopt);
}

} // namespace
} // namespace quillbox::testing::desk_test
