/*
 * Exercises the desk's reading of typed amounts and its save path for entries, businesses, tasks
 * and imported files. The Save tests start a desk over a temporary library with one business, fill
 * a sheet through the setters or the scripted file chooser, call save() and turn the event loop
 * with settle() until the job has ended. They then check the desk's state, and often the library
 * on disk as well, where expectSaved() compares the two. Cases of one table share a desk, so what
 * one case leaves behind, such as an open sheet or an issue, has to be cleared before it can
 * mislead the next.
 */
#include "support.h"

#include "desk/amount.h"
#include "model/amounts.h"
#include "model/dates.h"
#include "model/tables.h"
#include "model/zone.h"
#include "storage/sys.h"

#include <cerrno>

namespace quillbox::testing::save_test {
namespace {

TEST(Amount, ExactCentsOfTheWholeText) {
    // As typed in US English and in German, whose decimal mark is a comma and
    // whose digits group with a full stop.
    const AmountMarks german = marksOf(QLocale(QLocale::German, QLocale::Germany));
    // The German column below rests on these two marks, so the test stops here if the locale data
    // supplies others.
    ASSERT_EQ(german.decimal, ",");
    ASSERT_EQ(german.group, ".");
    // An empty optional means that the text is refused; otherwise the value is in cents, so "7.5"
    // gives 750.
    struct Case {
        const char* text;
        std::optional<std::int64_t> us;
        std::optional<std::int64_t> de;
    };
    // The US form is accepted under both sets of marks, the German one only under German marks.
    // Three digits after a comma are a group even in German, so "1,250" is 125000 cents in both
    // columns. "12,50" is refused in US form, where the comma can only group, but is 1250 cents in
    // German. "125.505" has too many decimals for US form, while German reads the stop as
    // grouping: 125505 units, or 12550500 cents.
    const Case cases[] = {
        {"7", 700, 700},
        {"7.5", 750, 750},
        {"07.50", 750, 750},
        {"0.01", 1, 1},
        {"1250", 125000, 125000},
        {"1,250.00", 125000, 125000},
        {"$1,250.5", 125050, 125050},
        {"$ 1,250.50", 125050, 125050},
        {"1,250.50 $", 125050, 125050},
        {" 125 ", 12500, 12500},
        {"1,250", 125000, 125000},
        {"1,250,000", 125000000, 125000000},
        {"9,999,999,999.99", 999999999999, 999999999999},
        {"9999999999.99", 999999999999, 999999999999},
        // The German form, only in German.
        {"1.250,00", {}, 125000},
        {"1.250", {}, 125000},
        {"7,5", {}, 750},
        {"1,25", {}, 125},
        {"1.250.000,5", {}, 125000050},
        {"1.250,00 $", {}, 125000},
        // Grouping that is not in threes, mixed forms, two marks, no digits.
        {"1,25.00", {}, {}},
        {"12,50", {}, 1250},
        {"1,2500", {}, {}},
        {"1250,000", {}, {}},
        {",250", {}, {}},
        {"1,,250", {}, {}},
        {"1,250.", {}, {}},
        {"1.250.00", {}, {}},
        {"1.2.3", {}, {}},
        {"125.", {}, {}},
        {".5", {}, {}},
        {"125.505", {}, 12550500},
        {"$", {}, {}},
        {"$$5", {}, {}},
        {"5$$", {}, {}},
        {"US$5", {}, {}},
        {"1 250", {}, {}},
        // Signs, zero, the limit, other digits and other text.
        {"-5", {}, {}},
        {"+5", {}, {}},
        {"0", {}, {}},
        {"0.00", {}, {}},
        {"10000000000.00", {}, {}},
        {"10,000,000,000", {}, {}},
        {"12345678901", {}, {}},
        {"125\n", {}, {}},
        {"", {}, {}},
        {"٣", {}, {}},
        {"12a", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parseAmount(c.text), c.us);
        EXPECT_EQ(parseAmount(c.text, german), c.de);
    }
    // The same limit as every other reader of an amount.
    const std::string largest =
        std::to_string(amounts::maxCents / 100) + "." + std::to_string(amounts::maxCents % 100);
    // The two parts are joined without padding the cents, which works because the remainder has
    // two digits: 999999999999 gives "9999999999" and "99".
    EXPECT_EQ(parseAmount(largest), amounts::maxCents);
    // One whole unit above the limit, with no cents, is the text "10000000000.00" and has to be
    // refused.
    EXPECT_EQ(parseAmount(std::to_string(amounts::maxCents / 100 + 1) + ".00"), std::nullopt);
}

TEST(Amount, TypedFormAndHintInTheLocalesMarks) {
    const AmountMarks us;
    const AmountMarks german{",", "."};
    // These marks come from Qt's locale data, so the grouping space may be another character than
    // the plain space typed at the end of this test.
    const AmountMarks french = marksOf(QLocale(QLocale::French, QLocale::France));
    EXPECT_EQ(typedAmount(125000, us), "1,250.00");
    // Five cents need both a zero before the mark and a padding zero after it.
    EXPECT_EQ(typedAmount(5, us), "0.05");
    EXPECT_EQ(typedAmount(amounts::maxCents, german), "9.999.999.999,99");
    EXPECT_EQ(amountHint(us), "Enter an amount like 1,250.00.");
    EXPECT_EQ(amountHint(german), "Enter an amount like 1.250,00.");
    // A field prefilled in a locale's form reads back as the same amount.
    for (const AmountMarks& marks : {us, german, french}) {
        // One cent tests the padding, 125050 the grouping, and the limit the longest text.
        for (const std::int64_t cents :
             {std::int64_t(1), std::int64_t(125050), amounts::maxCents}) {
            EXPECT_EQ(parseAmount(typedAmount(cents, marks), marks), cents);
        }
    }
    // A space that groups digits stands for the other spaces.
    EXPECT_EQ(parseAmount("1 250,50", french), 125050);
}

// 2025-01-01 03:00 UTC, which is still 31 December 2024 in New York.
constexpr Instant newYearsEveInNewYork = 1735700400.0 - dates::unixOffset;

// Gives each test a library with one business. The zone is a member, so it is constructed before
// SetUp() starts the desk and lasts until the test has ended.
class Save : public DeskTest {
protected:
    // A fatal failure in startWith() happens during SetUp, so GoogleTest then skips the test body
    // instead of running it on a desk that did not start.
    void SetUp() override { startWith({business("Harbor Bakery")}); }

    // The local year of the instants below is New York's, wherever the test runs.
    quillbox::testing::Zone zone{"America/New_York"};

    // An open entry sheet for a new manual entry.
    void entrySheet(const std::string& title, Mode mode, std::int64_t year, std::string amount = "",
                    std::optional<Instant> posted = std::nullopt) {
        // This resets the sheet to its defaults, so it has to come before the setters. The
        // argument false means that no file chooser is shown.
        desk.beginRecord(false);
        desk.setRecordTitle(title);
        desk.setRecordMode(mode);
        desk.setRecordYear(year);
        // The date goes in after the year because changing the year moves the date. In the other
        // order, 31 December 2024 under the year 2025 would become 31 December 2025, and the
        // mismatch cases could not be built. With no argument given, this also removes the date
        // that a new entry starts with.
        desk.setRecordPosted(posted);
        desk.setAmount(std::move(amount));
    }
};

TEST_F(Save, EveryRefusalKeepsTheSheetAndTheLibrary) {
    // Read once, before the first case: a refusal must leave the index the same byte for byte, so
    // every case is compared with this one text.
    const std::string index = slurp(root / "library.json");
    const std::int64_t now = nowYear();
    // The open function fills a sheet without saving it; the loop below does the saving and checks
    // the refusal.
    struct Case {
        const char* name;
        std::function<void()> open;
        const char* issue;
    };
    // Blank covers tabs, line breaks and the no-break space, not just plain spaces. "Today in last
    // year" gives no date, so the current time is used, and its year is one more than the selected
    // one. In the last case the instant lies in 2025 by UTC but in 2024 in New York, so 2025 is
    // refused.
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
        {"malformed amount", [&] { entrySheet("Sale", Mode::income, now, "1,25"); },
         "Enter an amount like 1,250.00."},
        {"zero amount", [&] { entrySheet("Sale", Mode::expense, now, "0.00"); },
         "Enter an amount like 1,250.00."},
        {"no amount", [&] { entrySheet("Sale", Mode::expense, now); },
         "Enter an amount like 1,250.00."},
        {"today in last year", [&] { entrySheet("Sale", Mode::income, now - 1, "10"); },
         "Match the transaction date to the selected year."},
        {"local year differs from the UTC year",
         [&] { entrySheet("Sale", Mode::income, 2025, "10", newYearsEveInNewYork); },
         "Match the transaction date to the selected year."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Several cases expect the same text, so an issue left from the case before could make
        // this one pass.
        desk.clearIssue();
        c.open();
        // The kind of sheet differs between cases, so it is noted here and compared after the
        // save. The check below stops the test if none opened, since two empty values would
        // compare equal.
        const auto sheet = desk.state().modal;
        ASSERT_TRUE(sheet);
        desk.save();
        settle();
        EXPECT_EQ(desk.state().issue, c.issue);
        EXPECT_EQ(desk.state().modal, sheet);
        EXPECT_EQ(slurp(root / "library.json"), index);
        expectSaved();
        // A refusal leaves the sheet open, so it is closed here before the next case opens its
        // own.
        desk.dismiss();
    }
}

TEST_F(Save, AmountsAndDatesOfSavedEntries) {
    const std::int64_t now = nowYear();
    // The mode, year, amount and date are what is entered; savedMode, cents and dated are what the
    // saved entry must hold.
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
    // The second case is the accepted counterpart of the refused New York one: the same instant
    // fits 2024, its local year. The last two enter an amount and a date that must not be saved,
    // and the year 0 turns even an expense into a record.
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
        // No case uses 2019, so the year check below can tell whether saving moved the selection.
        // An entry of 2024 moves it to 2024, while one with the year 0 leaves it at 2019.
        desk.setYear(2019);
        entrySheet("  Sale  ", c.mode, c.year, c.amount, c.posted);
        // Taken just before the save, as the lower bound for a date that the desk fills in itself.
        const Instant before = dates::now();
        desk.save();
        settle();
        // The streamed message is evaluated only when the check fails, and then there is an issue
        // to dereference.
        ASSERT_FALSE(desk.state().issue) << *desk.state().issue;
        // New entries go to the front, so this is the one just saved even though those of earlier
        // cases are still in the business.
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
    // The entry is added to a copy of the business and handed to commit(), which puts it in place
    // without using a sheet.
    Firm firm = *desk.current();
    firm.records = {expense};
    desk.commit(firm);

    // A search is set so that the check for an empty query after the save has something to show.
    desk.setQuery("flour");
    desk.editRecord(expense);
    EXPECT_TRUE(desk.state().editing);
    EXPECT_EQ(desk.state().amount, "42.00");
    EXPECT_EQ(desk.state().modal, Sheet::record);
    // The sheet still holds "42.00" and the date at this point; saving as a record has to drop
    // both.
    desk.setRecordMode(Mode::record);
    desk.save();
    settle();
    // Still one entry: the save replaced the edited one and did not add a second.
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
    // The entry keeps its own id when it is added back, so the same id identifies it as before.
    EXPECT_EQ(desk.current()->records[0].id, gone.id);
    expectSaved();
}

TEST_F(Save, BusinessAndTaskSheets) {
    desk.newFirm();
    desk.setFirmName("  Cove Books  ");
    desk.save();
    settle();
    ASSERT_FALSE(desk.state().issue);
    // A new business goes to the end of the list and its name is trimmed, whereas a new entry goes
    // to the front.
    EXPECT_EQ(desk.firms().back().name, "Cove Books");
    // Positions count from zero: with one business already there, the new one is selected at 1.
    EXPECT_EQ(desk.state().pos, 1);
    EXPECT_FALSE(desk.state().modal);

    desk.beginTask();
    desk.setTaskTitle("  Call the  bank ");
    desk.save();
    settle();
    ASSERT_FALSE(desk.state().issue);
    // A task title is stored exactly as typed, outer and double spaces included, although one made
    // up of blanks alone is refused.
    EXPECT_EQ(desk.current()->steps.back().title, "  Call the  bank ");
    EXPECT_EQ(desk.state().page, Page::tasks);
    EXPECT_FALSE(desk.state().modal);

    // Editing replaces the task where it stands.
    const std::size_t count = desk.current()->steps.size();
    // This is a copy, so it does not depend on the list of tasks that the save changes.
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
    // The first two values are what the entry starts from, a category filter and the chooser's
    // answer; the last two are the title and category it must begin with.
    struct Case {
        const char* name;
        std::optional<CategoryTerm> cat;
        std::vector<fs::path> files;
        std::string title;
        CategoryTerm category;
    };
    // Only a single file lends its name, without the extension, as the title; two files leave it
    // empty. With no filter set, the category is "other".
    const Case cases[] = {
        {"filtered", Category::receipts, {}, "", Category::receipts},
        {"all categories", std::nullopt, {statement}, "Bank statement March", Category::other},
        {"several files", std::nullopt, {statement, other}, "", Category::other},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        desk.setCategory(c.cat);
        desk.setYear(2023);
        // The amount and the editing flag are leftovers planted on purpose. Without them, the
        // checks that beginRecord() resets both could pass without any reset.
        desk.setAmount("5");
        DeskDoor::state(desk).editing = true;
        // An answer is queued only when the chooser will open. One left in the queue would be
        // taken by the last call of this test, which relies on an empty queue to act as a cancel.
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
    // The checks below read the last request, and back() on an empty vector is undefined.
    ASSERT_FALSE(platform.asked.empty());
    EXPECT_FALSE(platform.asked.back().folders);
    EXPECT_TRUE(platform.asked.back().several);
    EXPECT_EQ(platform.asked.back().title, "Add files to Harbor Bakery");
    EXPECT_TRUE(platform.asked.back().filters.empty());
}

TEST_F(Save, TheDateLiesInTheEntrysYear) {
    // A new entry of last year (as on 2 January with the year before still
    // selected) is dated on today's day and month of that year, and saves.
    const std::int64_t last = nowYear() - 1;
    const dates::Civil today = *dates::local(dates::now());
    desk.setYear(last);
    desk.beginRecord(false);
    // The desk has to offer a date by itself here, since the test sets none before dereferencing
    // it.
    ASSERT_TRUE(desk.state().rec.posted);
    const dates::Civil shown = *dates::local(*desk.state().rec.posted);
    EXPECT_EQ(shown.year, last);
    EXPECT_EQ(shown.month, today.month);
    // The year before a leap year is never a leap year, so 29 February has to become the 28th.
    EXPECT_EQ(shown.day, today.month == 2 && today.day == 29 ? 28 : today.day);
    desk.setRecordTitle("Sale");
    desk.setRecordMode(Mode::income);
    desk.setAmount("10");
    desk.save();
    settle();
    ASSERT_FALSE(desk.state().issue) << *desk.state().issue;
    EXPECT_EQ(dates::year(*desk.current()->records.front().posted), last);

    // Changing the year moves the date there: the same day and month and time
    // of day, 28 February for 29 February; Permanent leaves it.
    const auto at = [](std::int64_t year, int month, int day) {
        return *dates::instant({.year = year, .month = month, .day = day, .hour = 9, .minute = 30});
    };
    struct Case {
        Instant from;
        std::int64_t year;
        Instant to;
    };
    // 29 February becomes the 28th in 2025 but stays in 2028, which is a leap year. The other way,
    // 28 February 2025 stays the 28th in 2024 and is not pushed to the month's last day.
    const Case cases[] = {
        {at(2024, 7, 4), 2026, at(2026, 7, 4)},
        {at(2024, 2, 29), 2025, at(2025, 2, 28)},
        {at(2024, 2, 29), 2028, at(2028, 2, 29)},
        {at(2025, 2, 28), 2024, at(2025 - 1, 2, 28)},
        {at(2024, 12, 31), 2025, at(2025, 12, 31)},
        {at(2024, 3, 8), 2024, at(2024, 3, 8)},
        {at(2024, 3, 8), permanentYear, at(2024, 3, 8)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.year);
        desk.beginRecord(false);
        // The date is set before the year, the reverse of entrySheet(), because the move caused by
        // the change of year is what is tested here.
        desk.setRecordPosted(c.from);
        desk.setRecordYear(c.year);
        EXPECT_EQ(desk.state().rec.posted, std::optional<Instant>(c.to));
        desk.dismiss();
    }
}

TEST_F(Save, ImportingFiles) {
    // The copies of a business lie in a folder named by its id.
    const fs::path folder = root / desk.current()->id.text();
    // The contents matter as well as the names: the second batch repeats "one" under another file
    // name.
    platform.answers.push_back({source("Invoice 12.pdf", "one"), source("Receipt.png", "two")});
    desk.beginRecord(true);
    desk.save();
    settle();
    ASSERT_FALSE(desk.state().issue) << *desk.state().issue;
    EXPECT_EQ(desk.state().banner, "Saved 2 verified copies. Your originals are unchanged.");
    EXPECT_TRUE(desk.state().inputs.empty());
    const auto& records = desk.current()->records;
    ASSERT_EQ(records.size(), 2u);
    // Each imported file goes to the front in turn, so the one chosen last comes first.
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
    // The chosen files stay on the sheet along with it, in the same order.
    EXPECT_EQ(desk.state().inputs, batch);
    EXPECT_EQ(desk.current()->records.size(), 2u);
    EXPECT_EQ(listing(folder).size(), 2u);
    expectSaved();
}

// Takes the place of renameat() in the table of system calls. It reports failure as the real call
// does, with -1 and errno, and EIO is the source of the "Input/output error" text expected below.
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
    // The order of the cases matters: the business has no folder until Kept.pdf is imported in the
    // second, so the first has to run while it is still missing.
    for (const Case c : {Case{"new folder", false}, Case{"folder with a copy", true}}) {
        SCOPED_TRACE(c.name);
        if (c.folderBefore) {
            platform.answers.push_back({source("Kept.pdf", c.name)});
            desk.beginRecord(true);
            desk.save();
            settle();
            ASSERT_FALSE(desk.state().issue);
        }
        // The state is noted after any import of Kept.pdf and before the failing save, so it is
        // exactly what must be restored.
        const auto before = listing(root);
        const auto inside = listing(folder);
        const std::string index = slurp(root / "library.json");
        // The case name makes the contents unique, so the import is not refused as a duplicate
        // before it reaches the failing rename.
        platform.answers.push_back({source("A.pdf", std::string("a ") + c.name),
                                    source("B.pdf", std::string("b ") + c.name)});
        desk.beginRecord(true);
        {
            // A copy of the current table with one entry replaced, so the other system calls keep
            // working.
            sys::Table table = sys::table();
            table.renameat = &failRename;
            sys::Override failing(table);
            desk.save();
            // Waiting inside the block keeps the override in force until the job has ended, since
            // the job may still be running when save() returns.
            settle();
        }
        ASSERT_TRUE(desk.state().issue);
        EXPECT_THAT(*desk.state().issue, ::testing::HasSubstr("Input/output error"));
        EXPECT_EQ(desk.state().modal, Sheet::record);
        EXPECT_EQ(desk.state().inputs.size(), 2u);
        // listing() returns an empty list for a missing folder as well as for an empty one, so
        // only this check shows that a newly made folder is gone again.
        EXPECT_EQ(fs::exists(folder), c.folderBefore);
        EXPECT_EQ(listing(folder), inside);
        // Comparing the names in the root also catches a temporary file left beside the index.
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
    // If both structures had the same checklist, the checks below could not tell which one was
    // used.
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
    // The structure changes while the tasks stay those of the corporation, so a changed structure
    // must not bring in its own list.
    desk.setFirmStructure(Structure::singleMemberLlc);
    desk.save();
    settle();
    EXPECT_EQ(desk.current()->structure, Structure::singleMemberLlc);
    EXPECT_EQ(titles(desk.current()->steps), corporation);
    expectSaved();
}

} // namespace
} // namespace quillbox::testing::save_test
