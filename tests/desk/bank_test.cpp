/*
 * Drives the import of a bank statement through the desk, from the file dialog over the columns
 * and preview sheets to the save, and checks the records, files and messages that come of it.
 * BankImportTest starts from one small business and opens copies of fixture files;
 * FullBusinessTest builds on it with a business that is nearly full. A test queues the dialog's
 * answer first, and settle() follows an import or a save before the state is read. BankRoom checks
 * the count of free places without a desk.
 */
#include "support.h"

#include "storage/library.h"
#include "storage/sys.h"

#include <cerrno>

namespace quillbox::testing::bank_test {
namespace {

fs::path statement(const char* name) {
    return fs::path(QUILLBOX_FIXTURES) / "exchange" / "bank" / name;
}

// Has the signature of renameat so that it can take its place in a sys::Table, and reports EIO,
// the error whose text the failed save must show.
int failRename(int, const char*, int, const char*) {
    errno = EIO;
    return -1;
}

class BankImportTest : public DeskTest {
protected:
    void SetUp() override { startWith({business("Harbor Bakery")}); }

    // Opens a copy of a fixture (so its name and bytes are the test's own).
    void open(const char* fixture) {
        // The answer to the file dialog has to be queued before importStatement() asks for it.
        platform.answers.push_back({source(fixture, slurp(statement(fixture)))});
        desk.importStatement();
        settle();
        ASSERT_FALSE(desk.state().issue) << *desk.state().issue;
        ASSERT_TRUE(desk.state().statement);
        // The checks below call back(), which needs at least one dialog on the list.
        ASSERT_FALSE(platform.asked.empty());
        EXPECT_EQ(platform.asked.back().title, "Choose a bank statement");
        EXPECT_EQ(platform.asked.back().filters,
                  std::vector<std::string>{"Bank statements (*.ofx *.qfx *.csv)"});
        EXPECT_FALSE(platform.asked.back().folders);
    }
    // Counts by mode rather than by size, so that a statement kept as a document (Mode::record)
    // does not add to the number of entries.
    std::size_t entryCount() const {
        const auto& records = desk.current()->records;
        return static_cast<std::size_t>(
            std::count_if(records.begin(), records.end(),
                          [](const Record& r) { return r.mode != Mode::record; }));
    }
};

TEST_F(BankImportTest, SavesTheCheckedEntriesAndKeepsTheStatementInOneSave) {
    open("sgml-1252.ofx");
    EXPECT_EQ(desk.state().modal, Sheet::bankPreview);
    EXPECT_TRUE(desk.state().statement->keep);
    // Three fine rows, one twice in the file and two refused; the user
    // unchecks the rent.
    EXPECT_EQ(desk.state().statement->chosen(), 3u);
    desk.checkTransaction(2, false);
    desk.checkTransaction(4, true); // refused rows cannot be checked
    // Three rows were chosen; unchecking row 2 leaves two, and the call for the refused row 4 adds
    // none.
    EXPECT_EQ(desk.state().statement->chosen(), 2u);
    desk.categorizeChecked(CategoryTerm::fromToken("Sales"));
    desk.save();
    settle();
    ASSERT_FALSE(desk.state().issue) << *desk.state().issue;
    EXPECT_FALSE(desk.state().modal);
    EXPECT_FALSE(desk.state().statement);
    expectSaved();

    const auto& records = desk.current()->records;
    // Two entries in the order of their rows, then the statement itself as the last record.
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].title, "Café Noir");
    EXPECT_EQ(records[0].mode, Mode::expense);
    EXPECT_EQ(records[0].category, CategoryTerm::fromToken("Sales"));
    // The inner spaces of the description stay in the title; they are folded only in the key under
    // which a category is remembered.
    EXPECT_EQ(records[1].title, "Client   pays");
    EXPECT_EQ(records[1].mode, Mode::income);
    const Record& kept = records[2];
    EXPECT_EQ(kept.filename, "sgml-1252.ofx");
    EXPECT_EQ(kept.title, "sgml-1252");
    EXPECT_EQ(kept.category, Category::bankStatements);
    EXPECT_EQ(kept.year, 2025);
    // The kept copy must equal the fixture byte for byte, not merely hold the same transactions.
    EXPECT_EQ(slurp(desk.state().lib->file(*desk.current(), kept)),
              slurp(statement("sgml-1252.ofx")));
    EXPECT_EQ(desk.state().page, Page::files);
    EXPECT_EQ(desk.state().year, 2025);
    EXPECT_EQ(desk.state().banner,
              "Saved 2 entries from the bank statement. The statement is kept as a verified copy.");

    // The same file again: its entries are in Quillbox and the file is kept.
    open("sgml-1252.ofx");
    EXPECT_FALSE(desk.state().statement->keep);
    EXPECT_EQ(desk.state().statement->keepRefused, "This statement is already kept as a document.");
    EXPECT_EQ(desk.state().statement->rows[0].mark, bank::Mark::already);
    // The first save made only two entries, none of them from row 3, yet the row is marked like
    // row 0 because it repeats a transaction that is now in the business.
    EXPECT_EQ(desk.state().statement->rows[3].mark, bank::Mark::already);
    EXPECT_EQ(desk.state().statement->chosen(), 1u); // the rent, unchecked last time
}

// The entries of a kept statement refer to it; the category saved for each
// row is remembered for its description and starts the next preview's rows.
TEST_F(BankImportTest, EntriesReferToTheKeptStatementAndCategoriesAreRemembered) {
    open("sgml-1252.ofx");
    EXPECT_FALSE(desk.current()->remembered);
    desk.checkTransaction(2, false);
    // Reaches only the rows checked at this moment. Row 2 was unchecked just before, so it stays
    // at bankStatements, as the check on rows[2] shows.
    desk.categorizeChecked(Category::receipts);
    // Comes after categorizeChecked(), so that row 1 ends with its own category while row 0 keeps
    // the common one.
    desk.setRowCategory(1, Category::invoices); // "Client   pays", money in
    EXPECT_EQ(desk.state().statement->rows[0].category, CategoryTerm(Category::receipts));
    EXPECT_EQ(desk.state().statement->rows[2].category, CategoryTerm(Category::bankStatements));
    desk.save();
    settle();
    ASSERT_FALSE(desk.state().issue) << *desk.state().issue;
    const auto& records = desk.current()->records;
    ASSERT_EQ(records.size(), 3u);
    const Record& kept = records[2];
    EXPECT_EQ(kept.filename, "sgml-1252.ofx");
    EXPECT_FALSE(kept.statement);
    // The link is the id of the kept record, which itself comes after the entries in the list and
    // has no link of its own.
    EXPECT_EQ(records[0].statement, kept.id);
    EXPECT_EQ(records[0].category, CategoryTerm(Category::receipts));
    EXPECT_EQ(records[1].statement, kept.id);
    EXPECT_EQ(records[1].category, CategoryTerm(Category::invoices));
    ASSERT_TRUE(desk.current()->remembered);
    // A choice is keyed by the folded description and the mode: "Client   pays" becomes "client
    // pays" with single spaces and small letters. The unchecked rent leaves no choice behind.
    EXPECT_EQ(*desk.current()->remembered,
              (std::vector<Choice>{{"café noir", Mode::expense, Category::receipts},
                                   {"client pays", Mode::income, Category::invoices}}));
    expectSaved();

    open("sgml-1252.ofx");
    // A reference into the desk's statement, so the last check sees what setRowCategory() changes
    // without fetching the rows again.
    const auto& rows = desk.state().statement->rows;
    EXPECT_EQ(rows[0].category, CategoryTerm(Category::receipts));
    EXPECT_TRUE(rows[0].remembered);
    EXPECT_EQ(rows[1].category, CategoryTerm(Category::invoices));
    EXPECT_TRUE(rows[1].remembered);
    EXPECT_FALSE(rows[2].remembered); // unchecked last time: nothing was chosen
    // A category picked by hand is no longer a remembered one, so the flag must go out for this
    // row.
    desk.setRowCategory(1, Category::other);
    EXPECT_FALSE(rows[1].remembered);
}

// Without a kept statement the entries refer to none.
TEST_F(BankImportTest, EntriesOfAStatementNotKeptReferToNone) {
    open("sgml-1252.ofx");
    // A statement that can be kept starts with keep set, so it has to be switched off before the
    // save.
    desk.setStatementKeep(false);
    desk.save();
    settle();
    ASSERT_FALSE(desk.state().issue) << *desk.state().issue;
    for (const Record& record : desk.current()->records) {
        EXPECT_FALSE(record.statement);
    }
}

TEST_F(BankImportTest, AFailedSaveLeavesTheLibraryAsItWas) {
    // The business gets its folder, named by its id, only when a file is kept. It does not exist
    // yet and must not be left behind by the failed save.
    const fs::path folder = root / desk.current()->id.text();
    const auto before = listing(root);
    const std::string index = slurp(root / "library.json");
    open("xml-utf8.qfx");
    // QFX is not a kept document type: the entries alone are saved.
    EXPECT_FALSE(desk.state().statement->keep);
    EXPECT_EQ(desk.state().statement->keepRefused,
              "Quillbox keeps statements as PDF, CSV, OFX or QBO "
              "files; this one stays only in its folder.");
    desk.dismiss();

    open("utf8-bom-amount.csv");
    EXPECT_EQ(desk.state().modal, Sheet::bankColumns);
    // On the columns sheet save() only leads on to the preview; the library is written by the next
    // save().
    desk.save();
    settle(); // the columns as guessed
    ASSERT_EQ(desk.state().modal, Sheet::bankPreview);
    ASSERT_EQ(desk.state().statement->rows.size(), 3u);
    {
        // Copies the table in force and swaps a single call, so everything else in the save works
        // as usual and the failure comes at the rename.
        sys::Table table = sys::table();
        table.renameat = &failRename;
        sys::Override failing(table);
        desk.save();
        // Must stay inside the block: the save has to finish while the override is in force, and
        // the override ends with the block.
        settle();
    }
    ASSERT_TRUE(desk.state().issue);
    EXPECT_THAT(*desk.state().issue, ::testing::HasSubstr("Input/output error"));
    // The preview stays open after the failure, which lets the same rows be saved again below
    // without a new import.
    EXPECT_EQ(desk.state().modal, Sheet::bankPreview);
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_EQ(listing(root), before);
    EXPECT_EQ(slurp(root / "library.json"), index);
    expectSaved();

    desk.clearIssue();
    desk.save();
    settle();
    ASSERT_FALSE(desk.state().issue) << *desk.state().issue;
    EXPECT_EQ(entryCount(), 3u);
    // The one file is the kept CSV; the three entries have no files of their own.
    EXPECT_EQ(listing(folder).size(), 1u);
    expectSaved();
}

TEST_F(BankImportTest, RefusesWhatIsNoStatementAndAFileThatChangedBeforeTheSave) {
    // The length is given because the text holds zero bytes: built from the literal alone, the
    // string would end after 8 of its 10 bytes.
    platform.answers.push_back({source("photo.png", std::string("\x89PNG\r\n\x1a\n\0\0", 10))});
    desk.importStatement();
    settle();
    EXPECT_EQ(desk.state().issue, std::string(bank::notStatement));
    EXPECT_FALSE(desk.state().modal);
    desk.clearIssue();

    // A statement rewritten between reading and saving is not kept in its new form.
    const std::string index = slurp(root / "library.json");
    open("no-header-ymd.csv");
    desk.save();
    settle();
    ASSERT_EQ(desk.state().modal, Sheet::bankPreview);
    // Overwrites the test's own copy after the preview was built from it, so that the second
    // save() meets bytes other than those it read.
    put(desk.state().statement->file, "2025-01-03\tSomething else\t-1.00\n");
    desk.save();
    settle();
    EXPECT_EQ(desk.state().issue, "The bank statement changed after it was read. Import it again.");
    EXPECT_EQ(slurp(root / "library.json"), index);
    EXPECT_FALSE(fs::exists(root / desk.current()->id.text()));
}

TEST_F(BankImportTest, TheColumnsChosenDecideTheTransactions) {
    open("cp1252-debit-credit.csv");
    // Starts from the guessed columns and changes a copy; the desk takes it over only through
    // mapStatement().
    bank::Mapping mapping = desk.state().statement->mapping;
    mapping.decimal = '.'; // "12,34" is then no amount
    mapping.debit = -1;
    mapping.credit = -1;
    mapping.amount = 2;
    desk.mapStatement(mapping);
    desk.save();
    settle();
    ASSERT_EQ(desk.state().modal, Sheet::bankPreview);
    const auto& rows = desk.state().statement->rows;
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].tx.refused, bank::noAmount);
    EXPECT_EQ(rows[2].tx.refused, bank::noDate);
    EXPECT_EQ(desk.state().statement->chosen(), 0u);
    // With no row chosen, the kept file would still be something to save. Switching it off leaves
    // nothing, and that is what the message is about.
    desk.setStatementKeep(false);
    desk.save();
    settle();
    EXPECT_EQ(desk.state().issue, "Check the transactions to import, or keep the statement file.");
}

TEST(BankRoom, TellsHowManyOfTheCheckedFitBesideTheKeptStatement) {
    constexpr std::size_t most = Library::maxRecords;
    struct Case {
        std::size_t records;
        std::size_t checked;
        bool keep;
        const char* problem;
    };
    // The kept statement takes one place before the transactions do. With the limit of 99,999, the
    // third case has 98,794 records and 1,205 free places; one goes to the statement, so 1,204 of
    // 3,000 fit. The fourth case has one record more but keeps no file, and comes to the same
    // 1,204. In the last case nothing is checked and the statement alone finds no place. An empty
    // problem means that all fits.
    const Case cases[] = {
        {0, 3'000, true, ""},
        {most - 3'000 - 1, 3'000, true, ""},
        {most - 1'204 - 1, 3'000, true,
         "Only 1,204 of these 3,000 transactions fit: a business holds at most 99,999 entries "
         "and documents."},
        {most - 1'204, 3'000, false,
         "Only 1,204 of these 3,000 transactions fit: a business holds at most 99,999 entries "
         "and documents."},
        {most - 1, 2, true,
         "None of these 2 transactions fit: a business holds at most 99,999 entries and "
         "documents."},
        {most - 1, 1, true,
         "This transaction does not fit: a business holds at most 99,999 entries and documents."},
        {most - 1, 1, false, ""},
        {most, 0, true,
         "The statement file does not fit: a business holds at most 99,999 entries and "
         "documents."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.records) + " records, " + std::to_string(c.checked));
        // One row more than the case asks for: with 3,000 checked there are 3,001 rows, all
        // flagged as checked, and the refused last one must not count as chosen.
        BankImport import;
        import.rows.resize(c.checked + 1);
        import.rows.back().tx.refused = bank::noDate; // checked, but no entry
        import.checked.assign(c.checked + 1, true);
        import.keep = c.keep;
        const BankImport::Room room = import.room(c.records);
        EXPECT_EQ(room.chosen, c.checked);
        EXPECT_EQ(room.enough(), std::string(c.problem).empty());
        EXPECT_EQ(roomProblem(room), c.problem);
    }
}

// A business with room for two more records: the kept statement and one entry.
class FullBusinessTest : public BankImportTest {
protected:
    // Replaces the small library of the base class: the index is written straight to disk before
    // the desk starts, which spares the test a save for each document.
    void SetUp() override {
        Firm full = business("Harbor Bakery");
        // Ends at maxRecords - 2 documents, that is 99,997 of 99,999.
        for (std::size_t i = 0; i + 2 < Library::maxRecords; ++i) {
            Record document;
            document.title = "Receipt " + std::to_string(i);
            document.mode = Mode::record;
            full.records.push_back(std::move(document));
        }
        put(root / "library.json", codec::encode(std::vector<Firm>{full}));
        desk.start(root);
        settle(); // a library this large loads as a job
        ASSERT_TRUE(desk.state().lib) << desk.state().trouble;
    }
};

TEST_F(FullBusinessTest, AStatementLargerThanTheRoomLeftIsRefusedBeforeTheSave) {
    const std::string index = slurp(root / "library.json");
    open("utf8-bom-amount.csv");
    desk.save(); // the columns as guessed
    settle();
    ASSERT_EQ(desk.state().modal, Sheet::bankPreview);
    ASSERT_EQ(desk.state().statement->chosen(), 3u);
    const auto room = desk.state().statement->room(desk.current()->records.size());
    // Two places are free and the kept statement takes one, which leaves one for the three chosen
    // transactions.
    EXPECT_EQ(room.fitting, 1u);
    desk.save();
    settle();
    EXPECT_EQ(desk.state().issue,
              "Only 1 of these 3 transactions fit: a business holds at most 99,999 "
              "entries and documents.");
    EXPECT_EQ(desk.state().modal, Sheet::bankPreview);
    EXPECT_TRUE(slurp(root / "library.json") == index); // unchanged (too long to print)

    // Few enough checked: the save fills the business to the last record.
    desk.clearIssue();
    // Leaves only row 1, so that one entry and the statement take exactly the two free places.
    desk.checkTransaction(0, false);
    desk.checkTransaction(2, false);
    desk.save();
    settle();
    ASSERT_FALSE(desk.state().issue) << *desk.state().issue;
    EXPECT_EQ(desk.current()->records.size(), Library::maxRecords);
    expectSaved();
}

} // namespace
} // namespace quillbox::testing::bank_test
