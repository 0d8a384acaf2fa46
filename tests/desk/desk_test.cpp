#include "support.h"

#include "model/messages.h"
#include "model/tables.h"

#include <cstdlib>

namespace quillbox::testing::desk_test {
namespace {

constexpr std::string_view failure =
    "Could not open the library. Your existing files were left untouched. ";

TEST(Start, FirstRunCreatesTheFolderAndWritesNothing) {
    Scratch scratch;
    FakePlatform platform;
    Desk desk(platform);
    const fs::path root = scratch / "deep" / "Quillbox";
    desk.start(root);
    EXPECT_EQ(desk.trouble, "");
    ASSERT_TRUE(desk.lib);
    EXPECT_TRUE(desk.firms.empty());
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
        EXPECT_EQ(desk.trouble, "");
        ASSERT_TRUE(desk.lib);
        EXPECT_EQ(desk.firms.size(), c.count);
        EXPECT_EQ(desk.pos, 0);
        EXPECT_EQ(desk.page, Page::home);
        EXPECT_EQ(slurp(root / "library.json"), c.index);
    }
}

TEST(Start, AFailureShowsOnlyTroubleAndTouchesNoFile) {
    Scratch scratch;
    FakePlatform platform;
    const std::string newer = slurp(fs::path(QUILLBOX_FIXTURES) / "storage" / "version-2.json");
    ASSERT_FALSE(newer.empty());
    struct Case {
        const char* name;
        std::string index; // empty: a folder stands where the index belongs
        std::string description;
    };
    const Case cases[] = {
        {"version 2", newer, std::string(messages::invalidLibrary)},
        {"bad json", "[{", "“library.json” is not valid JSON (byte 2)."},
        {"index is a folder", "", "Could not open “library.json”: Is a directory."},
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
        EXPECT_EQ(desk.trouble, std::string(failure) + c.description);
        EXPECT_FALSE(desk.lib);
        EXPECT_TRUE(desk.firms.empty());
        if (!c.index.empty()) {
            EXPECT_EQ(slurp(root / "library.json"), c.index);
        }
    }
}

TEST(Start, ASecondDeskOnTheSameLibraryShowsTroubleAndTheFirstKeepsSaving) {
    Scratch scratch;
    FakePlatform platform;
    const fs::path root = scratch / "Quillbox";
    Desk first(platform);
    first.start(root);
    ASSERT_TRUE(first.lib);
    first.commit(business("Harbor Bakery"), true);
    const std::string saved = slurp(root / "library.json");

    Desk second(platform);
    second.start(root);
    EXPECT_EQ(second.trouble, std::string(failure) + "Another Quillbox is using this library.");
    EXPECT_FALSE(second.lib);
    EXPECT_EQ(slurp(root / "library.json"), saved);

    first.commit(business("Cove Books"), true);
    const Library reopened = [&] {
        first.lib.reset(); // releases the lock
        return Library::init(root);
    }();
    ASSERT_EQ(reopened.load().size(), 2u);
}

TEST(Start, RunsOnce) {
    Scratch scratch;
    FakePlatform platform;
    Desk desk(platform);
    desk.start(scratch / "first");
    desk.start(scratch / "second");
    desk.start();
    EXPECT_EQ(desk.lib->root(), scratch / "first");
    EXPECT_FALSE(fs::exists(scratch / "second"));
}

TEST(Start, DefaultRootIsTheUserDataFolder) {
    Scratch scratch;
    const char* saved = std::getenv("XDG_DATA_HOME");
    const std::string before = saved ? saved : "";
    ::setenv("XDG_DATA_HOME", (scratch / "data").c_str(), 1);
    EXPECT_EQ(Desk::defaultRoot(), scratch / "data" / "Quillbox");
    if (saved) {
        ::setenv("XDG_DATA_HOME", before.c_str(), 1);
    } else {
        ::unsetenv("XDG_DATA_HOME");
    }
}

TEST(Fields, StartValues) {
    FakePlatform platform;
    Desk desk(platform);
    EXPECT_FALSE(desk.lib);
    EXPECT_EQ(desk.pos, 0);
    EXPECT_EQ(desk.page, Page::home);
    EXPECT_FALSE(desk.modal);
    EXPECT_FALSE(desk.issue);
    EXPECT_EQ(desk.year, nowYear());
    EXPECT_EQ(desk.cat, std::nullopt);
    EXPECT_EQ(desk.firm.name, "");
    EXPECT_EQ(desk.firm.structure, Structure::singleMemberLlc);
    EXPECT_EQ(desk.firm.location, "");
    EXPECT_EQ(desk.task.title, "");
    EXPECT_FALSE(desk.task.due);
    EXPECT_EQ(desk.rec.category, Category::other);
    EXPECT_EQ(desk.rec.year, nowYear());
    EXPECT_EQ(desk.rec.mode, Mode::record);
    EXPECT_EQ(desk.rec.cents, 0);
    EXPECT_FALSE(desk.rec.posted);
    EXPECT_NE(desk.rec.id, desk.task.id);
    EXPECT_EQ(desk.banner, "");
    EXPECT_EQ(desk.trouble, "");
}

TEST(Fields, CurrentIsNothingOutOfRange) {
    FakePlatform platform;
    Desk desk(platform);
    desk.firms = {business("A"), business("B")};
    for (const int pos : {-1, 2, 7}) {
        desk.pos = pos;
        EXPECT_EQ(desk.current(), nullptr) << pos;
    }
    desk.pos = 1;
    ASSERT_NE(desk.current(), nullptr);
    EXPECT_EQ(desk.current()->name, "B");
}

TEST(Fields, EveryActionSignalsOnce) {
    Scratch scratch;
    FakePlatform platform;
    Desk desk(platform);
    int emitted = 0;
    QObject::connect(&desk, &Desk::changed, [&] { ++emitted; });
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
        emitted = 0;
        action();
        EXPECT_EQ(emitted, 1) << name;
    }
}

TEST(Primitives, ResetClearsThePageSettingsOnly) {
    FakePlatform platform;
    Desk desk(platform);
    desk.pos = 2;
    desk.page = Page::tax;
    desk.year = 2020;
    desk.issue = "kept";
    desk.query = "bank";
    desk.cat = Category::receipts;
    desk.allYears = true;
    desk.removed = Step{};
    desk.banner = "Entry saved.";
    desk.reset();
    EXPECT_EQ(desk.query, "");
    EXPECT_EQ(desk.cat, std::nullopt);
    EXPECT_FALSE(desk.allYears);
    EXPECT_FALSE(desk.removed);
    EXPECT_EQ(desk.banner, "");
    EXPECT_EQ(desk.pos, 2);
    EXPECT_EQ(desk.page, Page::tax);
    EXPECT_EQ(desk.year, 2020);
    EXPECT_EQ(desk.issue, "kept");
}

TEST(Primitives, AttemptKeepsTheDescription) {
    FakePlatform platform;
    Desk desk(platform);
    desk.attempt([&] {
        desk.banner = "before";
        throw Problem("Enter a task.");
    });
    EXPECT_EQ(desk.issue, "Enter a task.");
    EXPECT_EQ(desk.banner, "before");
    desk.attempt([] { throw SystemError::of("open", "/x/Business.json", ENOENT); });
    EXPECT_EQ(desk.issue, "Could not open “Business.json”: No such file or directory.");
}

class Commit : public DeskTest {};

TEST_F(Commit, WithoutALibrary) {
    EXPECT_THAT([&] { desk.commit(business("A"), true); },
                ::testing::ThrowsMessage<Problem>(::testing::StrEq("Library unavailable.")));
    EXPECT_TRUE(desk.firms.empty());
}

TEST_F(Commit, ANewBusinessIsSelectedOnACleanOverview) {
    startWith({business("A"), business("B"), business("C")});
    desk.pos = 1;
    desk.page = Page::tasks;
    desk.query = "bank";
    desk.cat = Category::receipts;
    desk.allYears = true;
    desk.removed = Step{};
    desk.banner = "Entry saved.";
    desk.commit(business("D"), true);
    ASSERT_EQ(desk.firms.size(), 4u);
    EXPECT_EQ(desk.pos, 3);
    EXPECT_EQ(desk.current()->name, "D");
    EXPECT_EQ(desk.page, Page::home);
    EXPECT_EQ(desk.query, "");
    EXPECT_EQ(desk.cat, std::nullopt);
    EXPECT_FALSE(desk.allYears);
    EXPECT_FALSE(desk.removed);
    EXPECT_EQ(desk.banner, "");
    expectSaved();
}

TEST_F(Commit, AnEditedBusinessKeepsSelectionPageAndBanner) {
    startWith({business("A"), business("B")});
    desk.pos = 1;
    desk.page = Page::tasks;
    desk.banner = "Entry saved.";
    Firm edited = *desk.current();
    edited.name = "B renamed";
    desk.commit(edited);
    EXPECT_EQ(desk.pos, 1);
    EXPECT_EQ(desk.page, Page::tasks);
    EXPECT_EQ(desk.banner, "Entry saved.");
    EXPECT_EQ(desk.firms[1].name, "B renamed");
    expectSaved();
}

TEST_F(Commit, AFailedSaveChangesNothing) {
    startWith({business("A")});
    const std::string index = slurp(root / "library.json");
    Firm bad = business("B");
    bad.version = 2;
    EXPECT_THAT([&] { desk.commit(bad, true); },
                ::testing::ThrowsMessage<Problem>(::testing::StrEq(messages::invalidLibrary)));
    EXPECT_EQ(desk.firms.size(), 1u);
    EXPECT_EQ(slurp(root / "library.json"), index);
    expectSaved();

    // Through the business sheet: the alert names the reason, the sheet and
    // its working copy stay as they were.
    desk.editFirm(*desk.current());
    desk.firm.name = "  A  ";
    desk.firm.version = 2;
    desk.save();
    settle();
    EXPECT_EQ(desk.issue, std::string(messages::invalidLibrary));
    EXPECT_EQ(desk.modal, Sheet::firm);
    EXPECT_EQ(desk.firm.name, "  A  ");
    EXPECT_EQ(slurp(root / "library.json"), index);
    expectSaved();
}

TEST(Names, PagesAndSheets) {
    for (const Page page : allPages) {
        EXPECT_EQ(pageNamed(name(page)), page);
    }
    EXPECT_EQ(name(Page::files), "Documents");
    EXPECT_EQ(name(Page::trash), "Archive");
    EXPECT_EQ(pageNamed("overview"), std::nullopt);
    EXPECT_EQ(name(Sheet::exporting), "export");
    EXPECT_EQ(sheetNamed("preview"), Sheet::preview);
    EXPECT_EQ(sheetNamed("Export"), std::nullopt);
}

} // namespace
} // namespace quillbox::testing::desk_test
