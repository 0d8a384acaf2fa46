#include "support.h"

#include "desk/amount.h"
#include "model/amounts.h"
#include "model/dates.h"
#include "model/tables.h"
#include "storage/sys.h"

#include <cerrno>

namespace quillbox::testing::save_test {
namespace {

TEST(Amount, ExactCentsOfTheWholeText) {
    struct Case {
        const char* text;
        std::optional<std::int64_t> cents;
    };
    const Case cases[] = {
        {"7", 700},
        {"7.5", 750},
        {"07.50", 750},
        {"0.01", 1},
        {"9999999999.99", 999999999999},
        {"10000000000.00", {}},
        {"10000000000", {}},
        {"125.", {}},
        {".5", {}},
        {"1,250.00", {}},
        {"-5", {}},
        {"+5", {}},
        {"125.505", {}},
        {"12345678901", {}},
        {" 125", {}},
        {"125 ", {}},
        {"125\n", {}},
        {"", {}},
        {"1.2.3", {}},
        {"٣", {}},
        {"0", {}},
        {"0.00", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parseAmount(c.text), c.cents) << '"' << c.text << '"';
    }
    // The same limit as every other reader of an amount.
    const std::string largest =
        std::to_string(amounts::maxCents / 100) + "." + std::to_string(amounts::maxCents % 100);
    EXPECT_EQ(parseAmount(largest), amounts::maxCents);
    EXPECT_EQ(parseAmount(std::to_string(amounts::maxCents / 100 + 1) + ".00"), std::nullopt);
}

// 2025-01-01 03:00 UTC, which is still 31 December 2024 in New York.
constexpr Instant newYearsEveInNewYork = 1735700400.0 - dates::unixOffset;

class Save : public DeskTest {
protected:
    void SetUp() override { startWith({business("Harbor Bakery")}); }

    // An open entry sheet for a new manual entry.
    void entrySheet(const std::string& title, Mode mode, std::int64_t year, std::string amount = "",
                    std::optional<Instant> posted = std::nullopt) {
        desk.beginRecord(false);
        desk.setRecordTitle(title);
        desk.setRecordMode(mode);
        desk.setRecordYear(year);
        desk.setRecordPosted(posted);
        desk.setAmount(std::move(amount));
    }
};

TEST_F(Save, EveryRefusalKeepsTheSheetAndTheLibrary) {
    const std::string index = slurp(root / "library.json");
    const std::int64_t now = nowYear();
    struct Case {
        const char* name;
        std::function<void()> open;
        const char* issue;
    };
    const Case cases[] = {
        {"blank business name",
         [&] {
             desk.newFirm();
             desk.setFirmName(" \t\n ");
         },
         "Enter a business name."},
        {"blank task",
         [&] {
             desk.beginTask();
             desk.setTaskTitle("  \n");
         },
         "Enter a task."},
        {"blank title", [&] { entrySheet(" \u00A0 ", Mode::record, now); },
         "Give this entry a title."},
        {"malformed amount", [&] { entrySheet("Sale", Mode::income, now, "1,250.00"); },
         "Enter a positive amount like 125.50 and choose a tax year."},
        {"zero amount", [&] { entrySheet("Sale", Mode::expense, now, "0.00"); },
         "Enter a positive amount like 125.50 and choose a tax year."},
        {"no amount", [&] { entrySheet("Sale", Mode::expense, now); },
         "Enter a positive amount like 125.50 and choose a tax year."},
        {"today in last year", [&] { entrySheet("Sale", Mode::income, now - 1, "10"); },
         "Match the transaction date to the selected year."},
        {"local year differs from the UTC year",
         [&] { entrySheet("Sale", Mode::income, 2025, "10", newYearsEveInNewYork); },
         "Match the transaction date to the selected year."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        desk.clearIssue();
        c.open();
        const auto sheet = desk.state().modal;
        ASSERT_TRUE(sheet);
        desk.save();
        settle();
        EXPECT_EQ(desk.state().issue, c.issue);
        EXPECT_EQ(desk.state().modal, sheet);
        EXPECT_EQ(slurp(root / "library.json"), index);
        expectSaved();
        desk.dismiss();
    }
}

TEST_F(Save, AmountsAndDatesOfSavedEntries) {
    const std::int64_t now = nowYear();
    struct Case {
        const char* name;
        Mode mode;
        std::int64_t year;
        std::string amount;
        std::optional<Instant> posted;
        Mode savedMode;
        std::int64_t cents;
        bool dated;
    };
    const Case cases[] = {
        {"income today", Mode::income, now, "125.50", {}, Mode::income, 12550, true},
        {"expense in the local year", Mode::expense, 2024, "07.50", newYearsEveInNewYork,
         Mode::expense, 750, true},
        {"a record drops amount and date", Mode::record, now, "99", newYearsEveInNewYork,
         Mode::record, 0, false},
        {"permanent is always a record", Mode::expense, 0, "42", newYearsEveInNewYork, Mode::record,
         0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        desk.setYear(2019);
        entrySheet("  Sale  ", c.mode, c.year, c.amount, c.posted);
        const Instant before = dates::now();
        desk.save();
        settle();
        ASSERT_FALSE(desk.state().issue) << *desk.state().issue;
        const Record& saved = desk.current()->records.front();
        EXPECT_EQ(saved.title, "Sale");
        EXPECT_EQ(saved.mode, c.savedMode);
        EXPECT_EQ(saved.cents, c.cents);
        EXPECT_EQ(saved.posted.has_value(), c.dated);
        if (c.dated && !c.posted) {
            EXPECT_GE(*saved.posted, before);
        }
        EXPECT_EQ(desk.state().year, c.year != 0 ? c.year : 2019);
        EXPECT_EQ(desk.state().page, Page::files);
        EXPECT_EQ(desk.state().banner, "Entry saved.");
        EXPECT_FALSE(desk.state().modal);
        expectSaved();
    }
}

TEST_F(Save, EditingAnEntry) {
    Record expense;
    expense.title = "Flour";
    expense.category = Category::receipts;
    expense.year = 2024;
    expense.mode = Mode::expense;
    expense.cents = 4200;
    expense.posted = newYearsEveInNewYork;
    Firm firm = *desk.current();
    firm.records = {expense};
    desk.commit(firm);

    desk.setQuery("flour");
    desk.editRecord(expense);
    EXPECT_TRUE(desk.state().editing);
    EXPECT_EQ(desk.state().amount, "42.00");
    EXPECT_EQ(desk.state().modal, Sheet::record);
    desk.setRecordMode(Mode::record);
    desk.save();
    settle();
    ASSERT_EQ(desk.current()->records.size(), 1u);
    EXPECT_EQ(desk.current()->records[0].cents, 0);
    EXPECT_FALSE(desk.current()->records[0].posted);
    EXPECT_EQ(desk.state().query, "");

    // An entry that is gone from the business comes back as a new one, first.
    Record gone;
    gone.title = "Lease";
    gone.category = Category::formation;
    gone.year = 2024;
    gone.mode = Mode::record;
    desk.editRecord(gone);
    desk.save();
    settle();
    ASSERT_EQ(desk.current()->records.size(), 2u);
    EXPECT_EQ(desk.current()->records[0].id, gone.id);
    expectSaved();
}

TEST_F(Save, BusinessAndTaskSheets) {
    desk.newFirm();
    desk.setFirmName("  Cove Books  ");
    desk.save();
    settle();
    ASSERT_FALSE(desk.state().issue);
    EXPECT_EQ(desk.firms().back().name, "Cove Books");
    EXPECT_EQ(desk.state().pos, 1);
    EXPECT_FALSE(desk.state().modal);

    desk.beginTask();
    desk.setTaskTitle("  Call the  bank ");
    desk.save();
    settle();
    ASSERT_FALSE(desk.state().issue);
    EXPECT_EQ(desk.current()->steps.back().title, "  Call the  bank ");
    EXPECT_EQ(desk.state().page, Page::tasks);
    EXPECT_FALSE(desk.state().modal);

    // Editing replaces the task where it stands.
    const std::size_t count = desk.current()->steps.size();
    Step first = desk.current()->steps.front();
    desk.editTask(first);
    desk.setTaskTitle("Renamed");
    desk.save();
    settle();
    EXPECT_EQ(desk.current()->steps.size(), count);
    EXPECT_EQ(desk.current()->steps.front().title, "Renamed");
    expectSaved();
}

TEST_F(Save, NewEntryDefaults) {
    const fs::path statement = source("Bank statement March.pdf", "march");
    const fs::path other = source("Other.pdf", "other");
    struct Case {
        const char* name;
        std::optional<CategoryTerm> cat;
        std::vector<fs::path> files;
        std::string title;
        CategoryTerm category;
    };
    const Case cases[] = {
        {"filtered", Category::receipts, {}, "", Category::receipts},
        {"all categories", std::nullopt, {statement}, "Bank statement March", Category::other},
        {"several files", std::nullopt, {statement, other}, "", Category::other},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        desk.setCategory(c.cat);
        desk.setYear(2023);
        desk.setAmount("5");
        DeskDoor::state(desk).editing = true;
        if (!c.files.empty()) {
            platform.answers.push_back(c.files);
        }
        desk.beginRecord(!c.files.empty());
        EXPECT_EQ(desk.state().inputs, c.files);
        EXPECT_EQ(desk.state().rec.title, c.title);
        EXPECT_EQ(desk.state().rec.category, c.category);
        EXPECT_EQ(desk.state().rec.year, 2023);
        EXPECT_EQ(desk.state().rec.mode, Mode::record);
        EXPECT_EQ(desk.state().amount, "");
        EXPECT_FALSE(desk.state().editing);
        EXPECT_EQ(desk.state().modal, Sheet::record);
        desk.dismiss();
    }

    // A cancelled chooser opens nothing.
    desk.beginRecord(true);
    EXPECT_FALSE(desk.state().modal);
    ASSERT_FALSE(platform.asked.empty());
    EXPECT_FALSE(platform.asked.back().folders);
    EXPECT_TRUE(platform.asked.back().several);
}

TEST_F(Save, ImportingFiles) {
    const fs::path folder = root / desk.current()->id.text();
    platform.answers.push_back({source("Invoice 12.pdf", "one"), source("Receipt.png", "two")});
    desk.beginRecord(true);
    desk.save();
    settle();
    ASSERT_FALSE(desk.state().issue) << *desk.state().issue;
    EXPECT_EQ(desk.state().banner, "Saved 2 verified copies. Your originals are unchanged.");
    EXPECT_TRUE(desk.state().inputs.empty());
    const auto& records = desk.current()->records;
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].title, "Receipt");
    EXPECT_EQ(records[1].title, "Invoice 12");
    EXPECT_EQ(listing(folder).size(), 2u);
    expectSaved();

    // A batch whose second file duplicates a stored one imports nothing.
    const std::vector<fs::path> batch{source("New.pdf", "three"), source("Copy.pdf", "one")};
    platform.answers.push_back(batch);
    desk.beginRecord(true);
    desk.save();
    settle();
    EXPECT_EQ(desk.state().issue,
              "A copy of Copy.pdf already exists in this business. Check all years "
              "and Archive. Nothing imported.");
    EXPECT_EQ(desk.state().modal, Sheet::record);
    EXPECT_EQ(desk.state().inputs, batch);
    EXPECT_EQ(desk.current()->records.size(), 2u);
    EXPECT_EQ(listing(folder).size(), 2u);
    expectSaved();
}

int failRename(int, const char*, int, const char*) {
    errno = EIO;
    return -1;
}

TEST_F(Save, AFailedCommitTakesTheImportedCopiesOut) {
    const fs::path folder = root / desk.current()->id.text();
    struct Case {
        const char* name;
        bool folderBefore;
    };
    for (const Case c : {Case{"new folder", false}, Case{"folder with a copy", true}}) {
        SCOPED_TRACE(c.name);
        if (c.folderBefore) {
            platform.answers.push_back({source("Kept.pdf", c.name)});
            desk.beginRecord(true);
            desk.save();
            settle();
            ASSERT_FALSE(desk.state().issue);
        }
        const auto before = listing(root);
        const auto inside = listing(folder);
        const std::string index = slurp(root / "library.json");
        platform.answers.push_back({source("A.pdf", std::string("a ") + c.name),
                                    source("B.pdf", std::string("b ") + c.name)});
        desk.beginRecord(true);
        {
            sys::Table table = sys::table();
            table.renameat = &failRename;
            sys::Override failing(table);
            desk.save();
            settle();
        }
        ASSERT_TRUE(desk.state().issue);
        EXPECT_THAT(*desk.state().issue, ::testing::HasSubstr("Input/output error"));
        EXPECT_EQ(desk.state().modal, Sheet::record);
        EXPECT_EQ(desk.state().inputs.size(), 2u);
        EXPECT_EQ(fs::exists(folder), c.folderBefore);
        EXPECT_EQ(listing(folder), inside);
        EXPECT_EQ(listing(root), before);
        EXPECT_EQ(slurp(root / "library.json"), index);
        expectSaved();
        desk.dismiss();
        desk.clearIssue();
    }
}

TEST_F(Save, NewBusinessesGetTheChecklistOfTheirStructure) {
    const auto corporation = titles(Firm::init("", Structure::corporation, "").steps);
    const auto single = titles(Firm::init("", Structure::singleMemberLlc, "").steps);
    ASSERT_EQ(corporation.size(), 13u);
    ASSERT_NE(corporation, single);

    desk.newFirm();
    desk.setFirmName("Cove Books");
    desk.setFirmStructure(Structure::corporation);
    desk.save();
    settle();
    ASSERT_FALSE(desk.state().issue);
    EXPECT_EQ(titles(desk.current()->steps), corporation);

    // Editing a business never touches its tasks.
    desk.editFirm(*desk.current());
    desk.setFirmStructure(Structure::singleMemberLlc);
    desk.save();
    settle();
    EXPECT_EQ(desk.current()->structure, Structure::singleMemberLlc);
    EXPECT_EQ(titles(desk.current()->steps), corporation);
    expectSaved();
}

} // namespace
} // namespace quillbox::testing::save_test
