/*
 * Checks the reading of bank statements from raw bytes to bookkeeping entries. `bank::load`
 * recognises a file as OFX or CSV; OFX bytes then go through `readOfx`, and CSV bytes through
 * `table`, `guess` and `read`, or straight through `readCsv`. Both paths yield transactions with a
 * signed amount in cents and a refusal text that is empty when the row is usable. `mark` compares
 * these with the entries of a `Firm`, `entries` turns the ticked rows into records, and `remember`
 * keeps the chosen categories for the next statement. Much of the input is a table of cases: the
 * OFX tests often join all cases into one file and match results by index, so case order and row
 * order must agree.
 */
#include "exchange/bank.h"
#include "exchange/bank_csv.h"

#include "exchange/business.h"
#include "exchange/support.h"
#include "model/amounts.h"
#include "model/problem.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

namespace quillbox::bank_test {
namespace {

using namespace test;
using testing::StrEq;
using testing::ThrowsMessage;

fs::path statement(const char* name) {
    return fs::path(fixtures()) / "bank" / name;
}

// Expected dates are built at 12:00 local time because the readers give a dated transaction that
// hour whatever time the statement wrote, so instants can be compared for exact equality.
Instant noon(std::int64_t year, int month, int day) {
    return localTime(year, month, day, 12, 0);
}

// One expected row. A negative `cents` is money going out, and an empty `refused` means the row is
// usable. `posted` is not optional, so a row without a date cannot be described here and has to be
// checked by hand.
struct Expect {
    Instant posted;
    std::string title;
    std::string memo;
    std::int64_t cents;
    std::string_view refused;
};

// Compares row by row and in order. A fatal ASSERT in a helper like this ends only the helper, not
// the calling test, so a caller that goes on to index the rows needs its own size check.
void expectTransactions(const std::vector<bank::Transaction>& got,
                        const std::vector<Expect>& want) {
    // The sizes must agree before the loop, which indexes `got` by the positions of `want`.
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(want[i].title);
        // Fatal because the next line dereferences the optional.
        ASSERT_TRUE(got[i].posted.has_value());
        EXPECT_EQ(*got[i].posted, want[i].posted);
        EXPECT_EQ(got[i].title, want[i].title);
        EXPECT_EQ(got[i].memo, want[i].memo);
        EXPECT_EQ(got[i].cents, want[i].cents);
        EXPECT_EQ(got[i].refused, want[i].refused);
    }
}

TEST(BankStatement, TellsOfxFromCsvAndRefusesEverythingElse) {
    Scratch scratch;
    // The explicit length is needed because the bytes contain a NUL: built from the bare literal,
    // the string would end after the PDF line.
    spit(scratch / "report.pdf", std::string("%PDF-1.4\n\0\x01\x02 binary", 20));
    spit(scratch / "empty.csv", "");
    spit(scratch / "words.txt", "Just a line of prose without columns\n");
    const fs::path large = scratch / "large.csv";
    spit(large, "Date,Amount\n");
    // Growing the file on disk to one byte past the limit avoids building that much text in
    // memory. The first line is a valid CSV header, so the size is what gets this file refused.
    fs::resize_file(large, bank::maxBytes + 1);
    const fs::path limit = scratch / "limit.csv";
    std::string exact = "Date,Description,Amount\r\n01/03/2025,Coffee,-1.00\r\n";
    // Pads a valid CSV with spaces to exactly `maxBytes`. Together with the file one byte larger,
    // this fixes the limit as inclusive: `maxBytes` is read, `maxBytes + 1` is refused.
    exact.resize(bank::maxBytes, ' ');
    spit(limit, exact);

    EXPECT_EQ(bank::load(statement("sgml-1252.ofx")).format, bank::Format::ofx);
    EXPECT_EQ(bank::load(statement("xml-utf8.qfx")).format, bank::Format::ofx);
    EXPECT_EQ(bank::load(statement("utf8-bom-amount.csv")).format, bank::Format::csv);
    EXPECT_EQ(bank::load(limit).format, bank::Format::csv);
    for (const char* name : {"report.pdf", "empty.csv", "words.txt"}) {
        SCOPED_TRACE(name);
        EXPECT_THAT([&] { bank::load(scratch / name); },
                    ThrowsMessage<Problem>(StrEq(std::string(bank::notStatement))));
    }
    EXPECT_THAT([&] { bank::load(large); },
                ThrowsMessage<Problem>(StrEq(std::string(bank::tooLarge))));
}

TEST(BankStatement, ReadsOfxInItsDeclaredCharset) {
    // A refused row stays in the result with its date and title, and with zero cents, so the user
    // can be shown why it was left out. Rows 0 and 3 share day, title and amount but differ in
    // memo; the duplicate test further down relies on that pair.
    expectTransactions(bank::readOfx(bank::load(statement("sgml-1252.ofx")).bytes),
                       {{noon(2025, 1, 3), "Café Noir", "Card 4411 – coffee", -1234, ""},
                        {noon(2025, 1, 4), "Client   pays", "", 150000, ""},
                        {noon(2024, 12, 31), "Office rent", "", -9950, ""},
                        {noon(2025, 1, 3), "Café Noir", "", -1234, ""},
                        {noon(2025, 1, 10), "Too large", "", 0, bank::longAmount},
                        {noon(2025, 1, 11), "Nothing", "", 0, bank::zeroAmount}});
    expectTransactions(bank::readOfx(bank::load(statement("xml-utf8.qfx")).bytes),
                       {{noon(2025, 2, 14), "Straße Bücher", "Books for the office", -4510, ""},
                        {noon(2025, 2, 20), "Refund & credit", "", 25000, ""}});
    EXPECT_THAT([] { bank::readOfx("OFXHEADER:100\r\n\r\n<OFX>garbage"); },
                ThrowsMessage<Problem>(StrEq(std::string(bank::notStatement))));
}

// A long statement is read in parts; every transaction arrives once, in order.
TEST(BankStatement, ReadsLongOfxCompletelyAndInOrder) {
    // The fixture supplies the real header and closing tags. Its own transactions, from the first
    // `<STMTTRN>` up to `</BANKTRANLIST>`, are replaced by the generated ones, so the fixture has
    // to contain both tags.
    const std::string file = slurp(statement("sgml-1252.ofx"));
    const auto first = file.find("<STMTTRN>");
    const auto close = file.find("</BANKTRANLIST>");
    std::string body;
    const int count = 3001;
    for (int i = 0; i < count; ++i) {
        // `i % 28 + 1` keeps the day between 1 and 28, which all exist in March, and the zero is
        // added for days 1 to 9: i = 8 gives "09", i = 9 gives "10". Title and amount differ in
        // every row, so a lost, repeated or swapped row shows at its index.
        body += "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>202503" + std::string(i % 28 < 9 ? "0" : "") +
                std::to_string(i % 28 + 1) + "<TRNAMT>-" + std::to_string(i + 1) + ".05<FITID>" +
                std::to_string(i) + "<NAME>Shop " + std::to_string(i) + "</STMTTRN>\r\n";
    }
    const auto got = bank::readOfx(file.substr(0, first) + body + file.substr(close));
    ASSERT_EQ(got.size(), std::size_t(count));
    for (int i = 0; i < count; ++i) {
        ASSERT_EQ(got[i].title, "Shop " + std::to_string(i));
        // The written amount is -(i + 1).05, so i = 0 gives "-1.05" and -105 cents, and i = 3000
        // gives "-3001.05" and -300105.
        ASSERT_EQ(got[i].cents, -(i + 1) * 100 - 5);
        ASSERT_EQ(got[i].posted, noon(2025, 3, i % 28 + 1));
    }
}

TEST(BankCsv, GuessesTheMappingFromTheFile) {
    using bank::DateOrder;
    struct Case {
        const char* file;
        bank::Mapping mapping;
        char separator;
    };
    // Column numbers count from 0, and -1 says the file has no such column. The second file splits
    // its money into debit column 2 and credit column 3, so its single amount column is -1; the
    // other two are the reverse. The last value tells whether the first line is a header.
    const Case cases[] = {
        {"utf8-bom-amount.csv", {0, 1, 2, -1, -1, -1, DateOrder::mdy, '.', true}, ','},
        {"cp1252-debit-credit.csv", {0, 1, -1, 2, 3, -1, DateOrder::dmy, ',', true}, ';'},
        {"no-header-ymd.csv", {0, 1, 2, -1, -1, -1, DateOrder::ymd, '.', false}, '\t'},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const auto cells = bank::table(slurp(statement(c.file)));
        EXPECT_EQ(cells.separator, c.separator);
        const auto got = bank::guess(cells);
        EXPECT_EQ(got.date, c.mapping.date);
        EXPECT_EQ(got.description, c.mapping.description);
        EXPECT_EQ(got.amount, c.mapping.amount);
        EXPECT_EQ(got.debit, c.mapping.debit);
        EXPECT_EQ(got.credit, c.mapping.credit);
        EXPECT_EQ(got.order, c.mapping.order);
        EXPECT_EQ(got.decimal, c.mapping.decimal);
        EXPECT_EQ(got.header, c.mapping.header);

        // Reading the rows straight from the bytes gives what the table gives.
        const auto fromTable = bank::read(cells, got);
        // `readCsv` takes the bytes and the mapping without a table built by the caller. Both
        // routes must agree on every field, or a row could look different depending on which one
        // read it.
        const auto direct = bank::readCsv(slurp(statement(c.file)), got);
        ASSERT_EQ(direct.size(), fromTable.size());
        for (std::size_t i = 0; i < direct.size(); ++i) {
            EXPECT_EQ(direct[i].posted, fromTable[i].posted);
            EXPECT_EQ(direct[i].title, fromTable[i].title);
            EXPECT_EQ(direct[i].memo, fromTable[i].memo);
            EXPECT_EQ(direct[i].cents, fromTable[i].cents);
            EXPECT_EQ(direct[i].refused, fromTable[i].refused);
        }
    }
}

// The header has three cells. "01/15/2026,Rent,1,250.00" has four with text in the last, so the
// row is refused. "-12.50,," has five, but the two extra ones are empty and do not count. In the
// third row the quotes keep both commas inside their cells, so it has three again.
TEST(BankCsv, ARowSplitWiderThanTheFirstIsRefusedNotRead) {
    // "1,250.00" unquoted is two cells: read, the rent would be $1.00.
    const std::string csv = "Date,Description,Amount\n"
                            "01/15/2026,Rent,1,250.00\n"
                            "01/16/2026,Coffee,-12.50,,\n"
                            "01/17/2026,\"Rent, March\",\"1,250.00\"\n";
    // The mapping is written out rather than guessed, so the test depends on the row width alone.
    // With the header flag set, the four lines give three rows.
    bank::Mapping mapping{0, 1, 2, -1, -1, -1, bank::DateOrder::mdy, '.', true};
    // Runs the same checks on the table reader and on the direct reader, so that neither accepts a
    // row the other refuses.
    for (const auto& rows : {bank::read(bank::table(csv), mapping), bank::readCsv(csv, mapping)}) {
        ASSERT_EQ(rows.size(), 3u);
        EXPECT_EQ(rows[0].refused, bank::widerRow);
        EXPECT_EQ(rows[1].refused, "") << "empty cells after the last are no cells";
        EXPECT_EQ(rows[1].cents, -1250);
        EXPECT_EQ(rows[2].refused, "");
        EXPECT_EQ(rows[2].cents, 125000);
        EXPECT_EQ(rows[2].title, "Rent, March");
    }
}

TEST(BankCsv, ReadsRowsInBothEncodingsAndShowsWhyARowIsRefused) {
    const auto utf8 = bank::table(slurp(statement("utf8-bom-amount.csv")));
    expectTransactions(bank::read(utf8, bank::guess(utf8)),
                       {{noon(2025, 1, 3), "Café Noir, downtown", "", -1234, ""},
                        {noon(2025, 1, 15), "Client pays", "", 150000, ""},
                        {noon(2025, 2, 1), "Two lines", "", -300, ""}});

    // Each file goes through `guess` with no hint from the caller: the first uses commas and a
    // full stop as the decimal mark, this one semicolons and a decimal comma.
    const auto cp1252 = bank::table(slurp(statement("cp1252-debit-credit.csv")));
    const auto rows = bank::read(cp1252, bank::guess(cp1252));
    ASSERT_EQ(rows.size(), 3u);
    // Only the first two rows go to the helper, which demands a date. The third has none and is
    // checked separately for the reason it carries.
    expectTransactions({rows[0], rows[1]}, {{noon(2025, 1, 3), "Café Noir", "", -1234, ""},
                                            {noon(2025, 1, 15), "Kunde zahlt", "", 150000, ""}});
    EXPECT_FALSE(rows[2].posted);
    EXPECT_EQ(rows[2].refused, bank::noDate);
}

TEST(BankCsv, ReadsDatesAndAmountsInTheChosenForm) {
    using bank::DateOrder;
    struct DateCase {
        const char* cell;
        DateOrder order;
        std::optional<std::array<int, 3>> ymd;
    };
    // The order decides what an ambiguous cell means: "03/01/2025" is 3 January under dmy and 1
    // March under mdy. A cell that does not fit the chosen order is rejected, never reread in
    // another one, so "2025-01-03" under dmy gives nothing. A two-digit 25 becomes 2025, a time
    // after the date is dropped, and 29 February is accepted for 2024 but not for 2025.
    const DateCase dates[] = {
        {"03/01/2025", DateOrder::dmy, std::array{2025, 1, 3}},
        {"03/01/2025", DateOrder::mdy, std::array{2025, 3, 1}},
        {"2025-01-03", DateOrder::ymd, std::array{2025, 1, 3}},
        {"20250103", DateOrder::ymd, std::array{2025, 1, 3}},
        {"3 Jan 2025", DateOrder::dmy, std::array{2025, 1, 3}},
        {"Jan 3, 2025", DateOrder::mdy, std::array{2025, 1, 3}},
        {"1/3/25", DateOrder::mdy, std::array{2025, 1, 3}},
        {"2025-01-03 14:22:00", DateOrder::ymd, std::array{2025, 1, 3}},
        {"29.02.2024", DateOrder::dmy, std::array{2024, 2, 29}},
        {"29.02.2025", DateOrder::dmy, std::nullopt},
        {"13/13/2025", DateOrder::dmy, std::nullopt},
        {"2025-01-03", DateOrder::dmy, std::nullopt},
        {"12.34", DateOrder::mdy, std::nullopt},
        {"", DateOrder::mdy, std::nullopt},
    };
    for (const auto& c : dates) {
        SCOPED_TRACE(c.cell);
        const auto got = bank::parseDate(c.cell, c.order);
        // Fatal so that the block below, entered when `got` has a value, can rely on `c.ymd`
        // having one too.
        ASSERT_EQ(got.has_value(), c.ymd.has_value());
        if (got) {
            EXPECT_EQ(got->year, (*c.ymd)[0]);
            EXPECT_EQ(got->month, (*c.ymd)[1]);
            EXPECT_EQ(got->day, (*c.ymd)[2]);
        }
    }

    // `tooLong` separates a well-formed amount that is too large from text that is no amount. Both
    // return no value, and the flag lets a caller give the right reason.
    struct MoneyCase {
        const char* cell;
        char decimal;
        std::optional<std::int64_t> cents;
        bool tooLong;
    };
    // The other mark is accepted only as a thousands separator in the right place. With '.' as the
    // decimal mark, "1,500.00" is 150000 cents, while "12,34" and "1,2345.00" fail because their
    // groups are not three digits. "1.234" fails too, having three decimals, rather than being
    // taken for 1234. Parentheses or a minus on either side make the amount negative, but "--5" is
    // refused.
    const MoneyCase money[] = {
        {"-12.34", '.', -1234, false},
        {"1,500.00", '.', 150000, false},
        {"1.500,00", ',', 150000, false},
        {"12,3", ',', 1230, false},
        {"(45.00)", '.', -4500, false},
        {"45.00-", '.', -4500, false},
        {"$ 7", '.', 700, false},
        {"€1 234,56", ',', 123456, false},
        {"+0.5", '.', 50, false},
        {"9999999999.99", '.', 999999999999, false},
        {"12345678901.00", '.', std::nullopt, true},
        {"0012345678.00", '.', 1234567800, false},
        {"1.234", '.', std::nullopt, false},
        {"12.3.4", '.', std::nullopt, false},
        {"abc", '.', std::nullopt, false},
        {"", '.', std::nullopt, false},
        {"--5", '.', std::nullopt, false},
        {"12,34", '.', std::nullopt, false},
        {"1,2345.00", '.', std::nullopt, false},
        {"12 345.00", '.', 1234500, false},
        {"45.00 -", '.', -4500, false},
    };
    for (const auto& c : money) {
        SCOPED_TRACE(c.cell);
        // Declared inside the loop so that each case starts from false and a flag set by an
        // earlier case cannot carry over.
        bool tooLong = false;
        EXPECT_EQ(bank::parseMoney(c.cell, c.decimal, tooLong), c.cents);
        EXPECT_EQ(tooLong, c.tooLong);
    }
}

TEST(BankStatement, MarksDuplicatesAndMakesEntriesOfTheCheckedRows) {
    // The entries mirror two rows of the OFX fixture. The coffee entry differs from its rows only
    // in the time of day, 8:15 instead of noon, so a match shows that the calendar day is what
    // counts.
    Firm business;
    Record coffee;
    coffee.title = "Café Noir";
    coffee.mode = Mode::expense;
    coffee.cents = 1234;
    coffee.year = 2025;
    coffee.posted = localTime(2025, 1, 3, 8, 15); // another time of the same day
    Record income = coffee;
    income.title = "Office rent";
    income.mode = Mode::income; // the same amount the other way is no duplicate
    income.cents = 9950;
    income.posted = noon(2024, 12, 31);
    business.records = {coffee, income};

    auto rows = bank::mark(bank::readOfx(bank::load(statement("sgml-1252.ofx")).bytes), business);
    ASSERT_EQ(rows.size(), 6u);
    // The single coffee entry marks both rows 0 and 3: an entry is not used up by its first match.
    // Row 2 has the title, day and amount of the income entry but is money going out, so it stays
    // unmarked.
    const bank::Mark marks[] = {bank::Mark::already, bank::Mark::none, bank::Mark::none,
                                bank::Mark::already, bank::Mark::none, bank::Mark::none};
    // A row starts unticked for either of two reasons: it is marked as a duplicate (0 and 3), or
    // it was refused (4 and 5). The refused rows carry no mark, so `mark` alone does not tell
    // whether a row will be imported.
    const bool checked[] = {false, true, true, false, false, false};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i].mark, marks[i]);
        EXPECT_EQ(rows[i].checked(), checked[i]);
    }

    // Within the file: the second equal transaction is marked, the first is not.
    business.records.clear();
    // With no entries left to compare against, a repeat inside the file is all that can be found.
    // The first of the equal rows keeps no mark, so that one of them is still ticked by default.
    rows = bank::mark(bank::readOfx(bank::load(statement("sgml-1252.ofx")).bytes), business);
    EXPECT_EQ(rows[0].mark, bank::Mark::none);
    EXPECT_EQ(rows[3].mark, bank::Mark::twice);
    EXPECT_EQ(bank::markText(rows[3].mark), "Twice in this file");

    // Every row checked, the refused ones included: those never become entries.
    const auto made = bank::entries(rows, std::vector<bool>(rows.size(), true));
    ASSERT_EQ(made.size(), 4u);
    EXPECT_EQ(made[0].mode, Mode::expense);
    // The sign moves into `mode`: -1234 becomes an expense of 1234, and 150000 an income of
    // 150000.
    EXPECT_EQ(made[0].cents, 1234);
    EXPECT_EQ(made[0].year, 2025);
    EXPECT_EQ(made[0].note, "Card 4411 – coffee");
    // `mark` was called without a category and nothing was remembered, so the rows carry this
    // default.
    EXPECT_EQ(made[0].category, Category::bankStatements);
    EXPECT_EQ(made[0].posted, noon(2025, 1, 3));
    EXPECT_EQ(made[1].mode, Mode::income);
    EXPECT_EQ(made[1].cents, 150000);
    // The year comes from the posting date, 31 December 2024 here, and not from the other rows of
    // the statement.
    EXPECT_EQ(made[2].year, 2024);
    EXPECT_TRUE(made[2].filename.empty());
    // These two come from equal transactions, so an id derived from day, title and amount would
    // collide.
    EXPECT_NE(made[0].id, made[3].id);
    EXPECT_EQ(bank::lastYear(rows), 2025);
}

TEST(BankStatement, CleansTitles) {
    // Runs of plain spaces inside a title are kept, but a run that includes a tab, line break,
    // control character or other Unicode space becomes one space: "a \t b" gives "a b". Both ends
    // are trimmed, and a byte that is not valid UTF-8 becomes U+FFFD. Some literals are split
    // because a hex escape takes every hex digit after it: "\x9C" directly followed by "control"
    // would swallow the c. The explicit 9 keeps the NUL and the text after it.
    const std::pair<std::string_view, const char*> cases[] = {
        {"  Two\r\nlines  ", "Two lines"},
        {"Tab\there", "Tab here"},
        {"Keeps  inner  spaces", "Keeps  inner  spaces"},
        {"Next\xC2\x85line\xE2\x80\xA8sep", "Next line sep"},
        {"Bad \xFF byte", "Bad \xEF\xBF\xBD byte"},
        {"\n\n", ""},
        {std::string_view("Cut\0short", 9), "Cut short"},
        {"a \t b", "a b"},
        {"C1\xC2\x9C"
         "control",
         "C1 control"},
        {"No\xC2\xA0"
         "break \xE2\x80\x83"
         "em",
         "No break em"},
        {"\x01Lead and trail\x7F", "Lead and trail"},
    };
    for (const auto& [in, out] : cases) {
        SCOPED_TRACE(in);
        EXPECT_EQ(bank::cleanTitle(in), out);
    }
}

// OFX files built for one rule each: the SGML header with its charset, the
// wrapper of one bank statement, and transactions in SGML form.
std::string ofxHeader(std::string_view encoding = "USASCII", std::string_view charset = "1252") {
    // The blank line at the end separates the header from the markup. ENCODING and CHARSET work as
    // a pair: USASCII with 1252 reads byte 0x80 as a euro sign, while USASCII with NONE accepts
    // ASCII only.
    return "OFXHEADER:100\r\nDATA:OFXSGML\r\nVERSION:102\r\nSECURITY:NONE\r\nENCODING:" +
           std::string(encoding) + "\r\nCHARSET:" + std::string(charset) +
           "\r\nCOMPRESSION:NONE\r\nOLDFILEUID:NONE\r\nNEWFILEUID:NONE\r\n\r\n";
}

// Values such as TRNUID, CURDEF and DTEND have no closing tag, as SGML permits; the next tag ends
// them. Only the containers are closed, in reverse order, by `bankClose`, so a change to one
// string needs the matching change in the other.
const std::string bankOpen =
    "<OFX><BANKMSGSRSV1><STMTTRNRS><TRNUID>1<STMTRS><CURDEF>USD<BANKTRANLIST>"
    "<DTSTART>20240101<DTEND>20251231\r\n";
const std::string bankClose = "</BANKTRANLIST></STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>\r\n";

// FITID is 1 in every row built here. Tests that join many such rows expect all of them back, so
// rows sharing an id must not be merged or dropped. The values are inserted as they are,
// unescaped, which lets a case pass references or stray markup through `name`.
std::string sgmlRow(std::string_view posted, std::string_view amount, std::string_view name) {
    return "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>" + std::string(posted) + "\r\n<TRNAMT>" +
           std::string(amount) + "\r\n<FITID>1<NAME>" + std::string(name) + "\r\n</STMTTRN>\r\n";
}

std::string sgml(const std::string& rows, const std::string& head = ofxHeader()) {
    return head + bankOpen + rows + bankClose;
}

TEST(BankOfx, ReadsAmountsAsDecimalTextOnly) {
    struct Case {
        const char* text;
        std::int64_t cents;
        std::string_view refused;
    };
    // Stricter than the CSV reader: one optional leading sign, digits, and one mark with at most
    // two decimals. Grouping is refused because a comma may be the decimal mark here: "12,34" is
    // 1234 cents, but "1,234.56" is bad. "1.500" is refused rather than read as 1.50 or 1500. Zero
    // and too large an amount have reasons of their own, and every refused row reports 0 cents.
    const Case cases[] = {
        {"-12.34", -1234, ""},
        {"+7", 700, ""},
        {"7.5", 750, ""},
        {"12,34", 1234, ""}, // OFX allows a comma as the decimal mark
        {"-.50", -50, ""},
        {"5.", 500, ""},
        {"  -1.00  ", -100, ""},
        {"0012345678.00", 1234567800, ""},
        {"9999999999.99", 999999999999, ""},
        {"-0.00", 0, bank::zeroAmount},
        {"12345678901", 0, bank::longAmount},
        {"1,234.56", 0, bank::badAmount},
        {"1.234,56", 0, bank::badAmount},
        {"0x1p10", 0, bank::badAmount},
        {"1e3", 0, bank::badAmount},
        {"1.015", 0, bank::badAmount},
        {"1.500", 0, bank::badAmount},
        {"1.2222222222222222222222", 0, bank::badAmount},
        {"1 000", 0, bank::badAmount},
        {"$5", 0, bank::badAmount},
        {"5-", 0, bank::badAmount},
        {"--5", 0, bank::badAmount},
        {"-", 0, bank::badAmount},
        {".", 0, bank::badAmount},
        {"", 0, bank::badAmount},
        {"\xD9\xA5", 0, bank::badAmount}, // an Arabic-Indic five
    };
    // All cases share one file, which also shows that a refused row does not stop the ones after
    // it from being read.
    std::string rows;
    for (const auto& c : cases) {
        rows += sgmlRow("20250103", c.text, "Shop");
    }
    // A transaction with no TRNAMT at all gets another reason than one whose TRNAMT is empty,
    // which is the "" case above.
    rows += "<STMTTRN><DTPOSTED>20250103<NAME>No amount</STMTTRN>";
    // Declared as UTF-8 so that the Arabic-Indic digit arrives as one real digit character; under
    // 1252 its two bytes would be two unrelated characters.
    const auto got = bank::readOfx(sgml(rows, ofxHeader("UTF-8", "NONE")));
    ASSERT_EQ(got.size(), std::size(cases) + 1);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].text);
        EXPECT_EQ(got[i].refused, cases[i].refused);
        EXPECT_EQ(got[i].cents, cases[i].cents);
    }
    EXPECT_EQ(got.back().refused, bank::noAmount);
}

// An amount as a statement writes it: dollars, a full stop and two decimals.
std::string decimalText(std::int64_t cents) {
    // The remainder needs padding: 105 cents leave "5", which must become "1.05" and not "1.5".
    // The amount must not be negative, because the remainder would carry a sign of its own;
    // callers put the minus in front of the result.
    const std::string fraction = std::to_string(cents % 100);
    return std::to_string(cents / 100) + "." + (fraction.size() < 2 ? "0" : "") + fraction;
}

// The largest amount and one cent more, written from the one limit: both
// statement readers and the making of a transaction keep to it.
TEST(BankStatement, EveryReaderKeepsTheOneAmountLimit) {
    const std::string largest = decimalText(amounts::maxCents);
    const std::string over = decimalText(amounts::maxCents + 1);
    // Fixes the limit itself, 999999999999 cents. Without these two lines a changed constant would
    // move every expectation below along with it and the test would still pass.
    ASSERT_EQ(largest, "9999999999.99");
    ASSERT_EQ(over, "10000000000.00");

    // The limit applies to the size of the amount, so it is tried in both directions: the largest
    // is accepted as money in and as money out, and one cent more is refused in both.
    const auto ofx = bank::readOfx(
        sgml(sgmlRow("20250103", largest, "In") + sgmlRow("20250103", "-" + largest, "Out") +
                 sgmlRow("20250103", over, "In") + sgmlRow("20250103", "-" + over, "Out"),
             ofxHeader("UTF-8", "NONE")));
    ASSERT_EQ(ofx.size(), 4u);
    EXPECT_EQ(ofx[0].refused, "");
    EXPECT_EQ(ofx[0].cents, amounts::maxCents);
    EXPECT_EQ(ofx[1].refused, "");
    EXPECT_EQ(ofx[1].cents, -amounts::maxCents);
    EXPECT_EQ(ofx[2].refused, bank::longAmount);
    EXPECT_EQ(ofx[3].refused, bank::longAmount);

    bool tooLong = false;
    EXPECT_EQ(bank::parseMoney(largest, '.', tooLong), amounts::maxCents);
    EXPECT_FALSE(tooLong);
    EXPECT_EQ(bank::parseMoney("-" + largest, '.', tooLong), -amounts::maxCents);
    EXPECT_FALSE(tooLong);
    EXPECT_EQ(bank::parseMoney(over, '.', tooLong), std::nullopt);
    EXPECT_TRUE(tooLong);
    EXPECT_EQ(bank::parseMoney("(" + over + ")", '.', tooLong), std::nullopt);
    EXPECT_TRUE(tooLong);

    // Whatever a reader hands over, a transaction past the limit is refused.
    const Instant day = noon(2025, 1, 3);
    // `make` is called directly with a number, without any parsing, to show that it applies the
    // limit itself and does not depend on a reader having done so.
    EXPECT_EQ(bank::make(day, "In", "", amounts::maxCents, false).refused, "");
    EXPECT_EQ(bank::make(day, "Out", "", -amounts::maxCents, false).refused, "");
    EXPECT_EQ(bank::make(day, "In", "", amounts::maxCents + 1, false).refused, bank::longAmount);
    EXPECT_EQ(bank::make(day, "Out", "", -amounts::maxCents - 1, false).refused, bank::longAmount);
}

TEST(BankOfx, ReadsTheDayAsWritten) {
    struct Case {
        const char* text;
        std::optional<std::array<int, 3>> ymd;
        std::string_view refused;
    };
    // The text must be 8 digits or 14, then optionally three decimals after a time, and an offset
    // in brackets. Anything else is `badDate`, such as a time without seconds or a zone without a
    // number. The right shape with an impossible value is `unrealDate`: 29 February 1900, or hour
    // 25, so the time is checked although it is then discarded. Year 0 is `farDate`. The offset
    // never moves the day.
    const Case cases[] = {
        {"20250103", std::array{2025, 1, 3}, ""},
        {"20250104120000", std::array{2025, 1, 4}, ""},
        // The day written, though it is another day in New York.
        {"20250104235959.999[-8:PST]", std::array{2025, 1, 4}, ""},
        {"20250104003000[+14:LINT]", std::array{2025, 1, 4}, ""},
        {"20250104[-5:EST]", std::array{2025, 1, 4}, ""},
        {"20250104120000.000[-5]", std::array{2025, 1, 4}, ""},
        {"20250104120000[-3.30:NST]", std::array{2025, 1, 4}, ""},
        {"20250104120000[0:GMT]", std::array{2025, 1, 4}, ""},
        {"20240229", std::array{2024, 2, 29}, ""},
        {"20000229", std::array{2000, 2, 29}, ""},
        {"20250229", std::nullopt, bank::unrealDate},
        {"19000229", std::nullopt, bank::unrealDate},
        {"20241340", std::nullopt, bank::unrealDate},
        {"20240431", std::nullopt, bank::unrealDate},
        {"20241200", std::nullopt, bank::unrealDate},
        {"20250104250000", std::nullopt, bank::unrealDate},
        {"20250104126100", std::nullopt, bank::unrealDate},
        {"00000101", std::nullopt, bank::farDate},
        {"2025-01-04", std::nullopt, bank::badDate},
        {"202501", std::nullopt, bank::badDate},
        {"2025010412", std::nullopt, bank::badDate},
        {"202501041200", std::nullopt, bank::badDate},
        {"20250104120000.5", std::nullopt, bank::badDate},
        {"20250104.000", std::nullopt, bank::badDate},
        {"20250104120000[EST]", std::nullopt, bank::badDate},
        {"20250104120000[-5:EST", std::nullopt, bank::badDate},
        {"20250104120000[-123:X]", std::nullopt, bank::badDate},
        {"20250104x", std::nullopt, bank::badDate},
        {"", std::nullopt, bank::badDate},
    };
    std::string rows;
    for (const auto& c : cases) {
        rows += sgmlRow(c.text, "-1.00", "Shop");
    }
    // A missing DTPOSTED reports `noDate`, whereas the empty one in the last case above reports
    // `badDate`.
    rows += "<STMTTRN><TRNAMT>-1.00<NAME>No date</STMTTRN>";
    const auto got = bank::readOfx(sgml(rows));
    ASSERT_EQ(got.size(), std::size(cases) + 1);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].text);
        EXPECT_EQ(got[i].refused, cases[i].refused);
        // Fatal so that the optional can be dereferenced below whenever the case expects a date.
        ASSERT_EQ(got[i].posted.has_value(), cases[i].ymd.has_value());
        if (cases[i].ymd) {
            const auto [y, m, d] = *cases[i].ymd;
            EXPECT_EQ(*got[i].posted, noon(y, m, d));
        }
    }
    EXPECT_EQ(got.back().refused, bank::noDate);
}

TEST(BankOfx, RefusesAStatementThatEndsEarly) {
    const std::string one = sgmlRow("20250103", "-1.00", "One");
    const std::string two = sgmlRow("20250104", "-2.00", "Two");
    const std::string start = ofxHeader() + bankOpen;
    const std::string xmlStart =
        "<?xml version=\"1.0\"?><OFX><CREDITCARDMSGSRSV1><CCSTMTTRNRS><CCSTMTRS><BANKTRANLIST>";
    const std::string xmlRow = "<STMTTRN><DTPOSTED>20250103</DTPOSTED><TRNAMT>-1.00</TRNAMT>"
                               "<NAME>One</NAME></STMTTRN>";
    // The number in the message counts transactions that were closed before the file broke off;
    // one still open is not included. The cut may fall inside a value, a tag or a comment, or
    // merely before `</OFX>`. A complete wrapper does not help if a transaction inside it never
    // closes, as then its fields could run into the next one.
    const std::pair<std::string, std::string> cases[] = {
        {start + one + "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>2025", bank::endsEarly(1)},
        {start + one + two, bank::endsEarly(2)},
        {start + one + two + "</BANKTRANLIST></STMTRS></STMTTRNRS></BANKMSGSRSV1>",
         bank::endsEarly(2)},
        {start + one + "<STMTT", bank::endsEarly(1)},
        {start + one + "<STMTTRN><NAME>Cut <!-- a comm", bank::endsEarly(1)},
        {start, bank::endsEarly(0)},
        // A transaction that never closes, followed by the next.
        {sgml("<STMTTRN><DTPOSTED>20250103<TRNAMT>-1.00<NAME>Open\r\n" + two), bank::endsEarly(0)},
        {sgml(one + "<STMTTRN><DTPOSTED>20250103<TRNAMT>-1.00<NAME>Open\r\n"), bank::endsEarly(1)},
        {xmlStart + xmlRow +
             "<STMTTRN><NAME>Open</NAME></BANKTRANLIST></CCSTMTRS>"
             "</CCSTMTTRNRS></CREDITCARDMSGSRSV1></OFX>",
         bank::endsEarly(1)},
        {xmlStart + xmlRow + xmlRow, bank::endsEarly(2)},
    };
    for (const auto& [file, message] : cases) {
        // Shows only what follows the shared beginning, to keep failure output short. `substr`
        // throws when the file is shorter than `start`, so each case, the XML ones included, must
        // be at least that long.
        SCOPED_TRACE(file.substr(start.size()));
        EXPECT_THAT([&] { bank::readOfx(file); }, ThrowsMessage<Problem>(StrEq(message)));
    }
    // Fixes the wording: thousands are grouped with commas, and a count of one takes the singular.
    EXPECT_EQ(
        bank::endsEarly(1504),
        "This bank statement ends early, after 1,504 transactions; nothing was read from it.");
    EXPECT_EQ(bank::endsEarly(1),
              "This bank statement ends early, after 1 transaction; nothing was read from it.");
    EXPECT_EQ(bank::endsEarly(1234567), "This bank statement ends early, after 1,234,567 "
                                        "transactions; nothing was read from it.");
}

// SGML with and without closing tags, XML with comments, CDATA and empty
// elements, several statements of both kinds in one file, and transactions
// outside a bank or card statement's list (an investment's) left alone.
TEST(BankOfx, ReadsEveryStatementInBothSyntaxes) {
    // Tag names are matched without regard to case. An empty NAME lets the memo become the title,
    // and the memo is then left empty rather than repeated. The NAME inside PAYEE neither replaces
    // the transaction's own nor counts as giving it twice. The "<" in "A < B" is followed by a
    // space, so SGML reads it as text.
    const std::string sgmlFile =
        ofxHeader() +
        "<OFX>\r\n<BANKMSGSRSV1><STMTTRNRS><STMTRS><BANKTRANLIST><DTSTART>20250101\r\n"
        "<stmttrn><TRNTYPE>DEBIT<DTPOSTED>20250103</DTPOSTED><TRNAMT>-1.00</TRNAMT>"
        "<NAME>Closed</NAME><MEMO></MEMO></stmttrn>\r\n"
        "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20250104<TRNAMT>-2.00<NAME><MEMO>Memo instead\r\n"
        "</STMTTRN>\r\n"
        "<STMTTRN><DTPOSTED>20250105<TRNAMT>-3.00<PAYEE><NAME>Payee's own<ADDR1>1 Main St"
        "</PAYEE><NAME>A < B\r\n</STMTTRN>\r\n"
        "</BANKTRANLIST></STMTRS></STMTTRNRS></BANKMSGSRSV1>\r\n"
        "<CREDITCARDMSGSRSV1><CCSTMTTRNRS><CCSTMTRS><BANKTRANLIST>\r\n"
        "<STMTTRN><DTPOSTED>20250106<TRNAMT>4.00<NAME>Card refund</STMTTRN>\r\n"
        "</BANKTRANLIST></CCSTMTRS></CCSTMTTRNRS></CREDITCARDMSGSRSV1>\r\n"
        "<INVSTMTMSGSRSV1><INVSTMTTRNRS><INVSTMTRS><INVTRANLIST><INVBANKTRAN>"
        "<STMTTRN><DTPOSTED>20250107<TRNAMT>5.00<NAME>Brokerage</STMTTRN>"
        "</INVBANKTRAN></INVTRANLIST></INVSTMTRS></INVSTMTTRNRS></INVSTMTMSGSRSV1>\r\n"
        "<BANKMSGSRSV1><STMTTRNRS><STMTRS><BANKTRANLIST>\r\n"
        "<STMTTRN><DTPOSTED>20250108<TRNAMT>-6.00<NAME>Savings fee</STMTTRN>\r\n"
        "</BANKTRANLIST></STMTRS></STMTTRNRS></BANKMSGSRSV1>\r\n</OFX>\r\n";
    // Five rows come from six transactions: the one under INVTRANLIST is left out. The order is
    // that of the file, across the bank, card and second bank statement.
    expectTransactions(bank::readOfx(sgmlFile), {{noon(2025, 1, 3), "Closed", "", -100, ""},
                                                 {noon(2025, 1, 4), "Memo instead", "", -200, ""},
                                                 {noon(2025, 1, 5), "A < B", "", -300, ""},
                                                 {noon(2025, 1, 6), "Card refund", "", 400, ""},
                                                 {noon(2025, 1, 8), "Savings fee", "", -600, ""}});

    // The byte order mark must be skipped before the XML declaration can be recognised. The
    // `<STMTTRN>` in the comment must not open a transaction. CDATA text is taken literally, while
    // references elsewhere are resolved: `&#233;` and `&#xE9;` are both é. A comma is a decimal
    // mark here too, so "-1,50" is -150 cents.
    const std::string xmlFile =
        "\xEF\xBB\xBF<?xml version='1.0' encoding='utf-8'?>\n<?OFX OFXHEADER=\"200\"?>\n"
        "<!-- exported <STMTTRN> -->\n<OFX><CREDITCARDMSGSRSV1><CCSTMTTRNRS><CCSTMTRS>"
        "<BANKTRANLIST>\n"
        "<STMTTRN><DTPOSTED>20250214</DTPOSTED><TRNAMT>-45.10</TRNAMT>"
        "<NAME><![CDATA[Fish & <Chips>]]></NAME><MEMO/></STMTTRN>\n"
        "<STMTTRN><DTPOSTED>20250215</DTPOSTED><!-- note --><TRNAMT>-1,50</TRNAMT>"
        "<NAME>Caf&#233; &amp; &#xE9;clair</NAME><MEMO>Table &lt;4&gt;</MEMO></STMTTRN>\n"
        "</BANKTRANLIST></CCSTMTRS></CCSTMTTRNRS></CREDITCARDMSGSRSV1></OFX>\n\n";
    expectTransactions(bank::readOfx(xmlFile),
                       {{noon(2025, 2, 14), "Fish & <Chips>", "", -4510, ""},
                        {noon(2025, 2, 15), "Café & éclair", "Table <4>", -150, ""}});

    // A bare OFX element without any header reads as SGML in UTF-8.
    expectTransactions(
        bank::readOfx(bankOpen + sgmlRow("20250103", "-1.00", "Caf\xC3\xA9") + bankClose),
        {{noon(2025, 1, 3), "Café", "", -100, ""}});
}

TEST(BankOfx, ConvertsTheDeclaredCharsetAndReferences) {
    struct Case {
        std::string head;
        std::string name;
        const char* title;
    };
    // A byte with no meaning in the declared charset becomes U+FFFD instead of failing the file:
    // 0x81 in windows-1252, or each of the two bytes of a UTF-8 é when only ASCII is declared. In
    // ISO-8859-1 byte 0x96 is a control character, which title cleaning turns into a space. An
    // ampersand that begins no reference, as in "AT&T &c", stays as it is, and the tab and line
    // break written as references are cleaned like literal ones.
    const Case cases[] = {
        {ofxHeader("USASCII", "1252"), "\x80 \x96 \xE9 \x81", "€ – é \xEF\xBF\xBD"},
        {ofxHeader("USASCII", "ISO-8859-1"), "\xE9t\xE9\x96x", "été x"},
        {ofxHeader("USASCII", "NONE"), "Caf\xC3\xA9", "Caf\xEF\xBF\xBD\xEF\xBF\xBD"},
        {ofxHeader("UTF-8", "CSUNICODE"), "Caf\xC3\xA9 \xC3", "Café \xEF\xBF\xBD"},
        {ofxHeader("USASCII", "1252"), "&amp;&lt;&gt;&quot;&apos; &#233;&#xE9;&#X1F600; AT&T &c",
         "&<>\"' éé\xF0\x9F\x98\x80 AT&T &c"},
        // Never expanded: an entity not predefined, or a number that is no
        // character, becomes U+FFFD.
        {ofxHeader("USASCII", "1252"), "a&xxe;b&#0;c&#xD800;d&#1114112;e&#12f&#;g",
         "a\xEF\xBF\xBD"
         "b\xEF\xBF\xBD"
         "c\xEF\xBF\xBD"
         "d\xEF\xBF\xBD"
         "e\xEF\xBF\xBD"
         "f\xEF\xBF\xBD"
         "g"},
        {ofxHeader("USASCII", "1252"), "tab&#9;break&#10;end", "tab break end"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        const auto got = bank::readOfx(sgml(sgmlRow("20250103", "-1.00", c.name), c.head));
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].title, c.title);
    }
    // XML's encoding names the charset; ICU reads the ones OFX does not name.
    const Case xml[] = {
        {"windows-1252", "\x80 \xE9", "€ é"},
        {"ISO-8859-15", "\xA4 \xE9", "€ é"},
        {"US-ASCII", "\x80 \xE9", "\xEF\xBF\xBD \xEF\xBF\xBD"},
    };
    for (const auto& c : xml) {
        SCOPED_TRACE(c.head);
        const auto got = bank::readOfx(
            "<?xml version=\"1.0\" encoding=\"" + c.head +
            "\"?><OFX><BANKMSGSRSV1><STMTTRNRS><STMTRS><BANKTRANLIST><STMTTRN>"
            "<DTPOSTED>20250103</DTPOSTED><TRNAMT>-1</TRNAMT><NAME>" +
            c.name + "</NAME></STMTTRN></BANKTRANLIST></STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>");
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].title, c.title);
    }
}

// Markup that cannot be read exactly refuses the whole file; nothing is ever
// expanded, fetched or nested without bound.
TEST(BankOfx, RefusesMarkupItCannotReadExactly) {
    const std::string row = "<STMTTRN><DTPOSTED>20250103</DTPOSTED><TRNAMT>-1</TRNAMT>"
                            "<NAME>&lol9;</NAME></STMTTRN>";
    const std::string list = "<OFX><BANKMSGSRSV1><STMTTRNRS><STMTRS><BANKTRANLIST>";
    const std::string end = "</BANKTRANLIST></STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>";
    // The DOCTYPE alone is enough for refusal. The expected message is the one for declarations,
    // so the file must be turned away before the reference `&lol9;` in the row matters.
    std::string bomb = "<?xml version=\"1.0\"?>\n<!DOCTYPE OFX [\n<!ENTITY lol \"lol\">\n";
    for (int i = 1; i <= 9; ++i) {
        bomb += "<!ENTITY lol" + std::to_string(i) + " \"" + std::string(10, '&') + "\">\n";
    }
    bomb += "]>\n" + list + row + end;
    // None of these elements is closed, yet the expected message is the one about depth and not
    // the one about an early end. Depth therefore has to be checked as each element opens, not
    // once the file has been read.
    std::string deep = ofxHeader() + "<OFX>";
    for (int i = 0; i < 40; ++i) {
        deep += "<BANKMSGSRSV1>";
    }
    std::string deepest = ofxHeader() + "<OFX>"; // exactly the bound: read
    // WRAP is not an element of the format; the statement inside it is still found. The closing
    // loop further down has to keep the same condition, since every container opened here must be
    // closed again.
    for (std::size_t i = 1; i + 5 < bank::maxDepth; ++i) {
        deepest += "<WRAP>";
    }
    deepest += "<STMTRS><BANKTRANLIST>" + sgmlRow("20250103", "-1.00", "Deep") +
               "</BANKTRANLIST></STMTRS>";
    for (std::size_t i = 1; i + 5 < bank::maxDepth; ++i) {
        deepest += "</WRAP>";
    }
    deepest += "</OFX>";
    const std::string xmlHead = "<?xml version=\"1.0\"?>";
    // XML is held to stricter rules than SGML: a field left open or a bare "<" in text is
    // `damaged` here, while other tests read both in SGML. In either syntax a stray closing tag, a
    // second root or text after the root is `damaged` too. A file with no statement list is
    // `notStatement`, even when it is cut off, but a list that is present and empty is
    // `noTransactions`.
    const std::pair<std::string, std::string_view> cases[] = {
        {bomb, bank::declares},
        {xmlHead + "<!DOCTYPE OFX SYSTEM \"file:///etc/passwd\">" + list + row + end,
         bank::declares},
        {ofxHeader() + "<!ENTITY x SYSTEM \"/etc/passwd\">" + bankOpen + bankClose, bank::declares},
        {deep, bank::tooDeep},
        {xmlHead + list + "<STMTTRN><NAME>x</MEMO></STMTTRN>" + end, bank::damaged},
        {xmlHead + list + "<STMTTRN><NAME>x<MEMO>y</MEMO></NAME></STMTTRN>" + end, bank::damaged},
        {xmlHead + list + "<STMTTRN><NAME>x</STMTTRN>" + end, bank::damaged},
        {xmlHead + list + "<STMTTRN><NAME>a < b</NAME></STMTTRN>" + end, bank::damaged},
        {sgml(sgmlRow("20250103", "-1.00", "x") + "</FOO>"), bank::damaged},
        {sgml(sgmlRow("20250103", "-1.00", "x")) + "<OFX>", bank::damaged},
        {sgml(sgmlRow("20250103", "-1.00", "x")) + "trailing words", bank::damaged},
        {sgml("<STMTTRN><DTPOSTED attr>20250103</STMTTRN>"), bank::damaged},
        {ofxHeader("USASCII", "NOSUCH") + bankOpen + bankClose, bank::unknownCharset},
        {ofxHeader("UNICODE-7", "NONE") + bankOpen + bankClose, bank::unknownCharset},
        {"<?xml version=\"1.0\" encoding=\"UTF-16\"?>" + list + row + end, bank::unknownCharset},
        {"<?xml version=\"1.0\" encoding=\"IBM037\"?>" + list + row + end, bank::unknownCharset},
        {"OFXHEADER:100\r\n\r\n<HTML><BODY>Sign in</BODY></HTML>", bank::notStatement},
        {ofxHeader() + "<OFX><SIGNONMSGSRSV1></SIGNONMSGSRSV1></OFX>", bank::notStatement},
        {ofxHeader() + "<OFX><SIGNONMSGSRSV1><SONRS>", bank::notStatement},
        {"just words", bank::notStatement},
        {ofxHeader() + bankOpen + bankClose, bank::noTransactions},
    };
    for (const auto& [file, message] : cases) {
        SCOPED_TRACE(file);
        EXPECT_THAT([&] { bank::readOfx(file); },
                    ThrowsMessage<Problem>(StrEq(std::string(message))));
    }
    // The counterpart to the file refused as too deep: unfamiliar nesting by itself is no reason
    // to refuse a statement.
    const auto got = bank::readOfx(deepest);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].title, "Deep");
}

TEST(BankOfx, RefusesATransactionThatGivesAFieldTwice) {
    // With two amounts there is no telling which is right, so neither is used. Only that row is
    // refused; its neighbour in the same file is read as usual.
    const auto got = bank::readOfx(
        sgml("<STMTTRN><DTPOSTED>20250103<TRNAMT>-1.00<TRNAMT>-2.00<NAME>Twice</STMTTRN>" +
             sgmlRow("20250103", "-1.00", "Once")));
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].refused, bank::givenTwice);
    EXPECT_EQ(got[1].refused, "");
}

// A description longer than an entry's title is cut between two
// user-perceived characters, the last one an ellipsis.
TEST(BankStatement, CutsALongTitleAtACharacterBoundary) {
    // Each unit is three bytes and two code points but one visible character. Counting bytes or
    // code points would cut too early and could part the accent from its letter.
    std::string accented;
    for (std::size_t i = 0; i < bank::titleLimit + 20; ++i) {
        accented += "e\xCC\x81"; // e and a combining acute: one character
    }
    const auto cut = bank::make(noon(2025, 1, 3), accented, "", -100, false);
    EXPECT_TRUE(cut.shortened);
    std::string expected;
    // Runs `titleLimit - 1` times, because the ellipsis takes the last place and the whole title
    // must not exceed `titleLimit` characters.
    for (std::size_t i = 0; i + 1 < bank::titleLimit; ++i) {
        expected += "e\xCC\x81";
    }
    EXPECT_EQ(cut.title, expected + "…");
    EXPECT_EQ(cut.refused, "");

    // A title of exactly the limit is kept whole, with no ellipsis and no flag.
    const std::string exact(bank::titleLimit, 'x');
    const auto kept = bank::make(noon(2025, 1, 3), exact, "", -100, false);
    EXPECT_FALSE(kept.shortened);
    EXPECT_EQ(kept.title, exact);

    // The same cut must happen to a title read from a file. The test needs `titleLimit` to stay
    // below 600, or nothing would be shortened.
    const auto fromOfx = bank::readOfx(sgml(sgmlRow("20250103", "-1.00", std::string(600, 'y'))));
    ASSERT_EQ(fromOfx.size(), 1u);
    EXPECT_TRUE(fromOfx[0].shortened);
    EXPECT_EQ(fromOfx[0].title, std::string(bank::titleLimit - 1, 'y') + "…");
}

// Statement rows against the entries of a business: exact duplicates, entries
// made by hand near by days with the same amount and direction, and what
// never matches (another direction or amount, too far apart, an entry that
// itself came from a statement).
TEST(BankStatement, MarksRowsThatAnEntryMadeByHandMayAlreadyHold) {
    Firm business;
    auto entry = [&](const char* title, Mode mode, std::int64_t cents, Instant posted,
                     bool fromStatement = false) {
        Record made;
        made.title = title;
        made.mode = mode;
        made.cents = cents;
        made.year = 2026;
        made.posted = posted;
        // An entry that carries a statement id came from an import. Leaving the id unset is what
        // makes the others count as made by hand, and so open to a near match.
        if (fromStatement) {
            made.statement = Uuid::random();
        }
        business.records.push_back(made);
    };
    // The times of day differ from the rows' noon on purpose. From 2 March 9:30 to 7 March noon is
    // a little more than five times 24 hours, yet that row must match, so the window is counted in
    // calendar days.
    entry("Invoice 17 — Harbor Books", Mode::income, 480000, localTime(2026, 3, 2, 9, 30));
    entry("Invoice 18 — Harbor Books", Mode::income, 480000, localTime(2026, 3, 20, 9, 30));
    entry("Printer paper", Mode::expense, 2599, localTime(2026, 3, 10, 17, 0));
    entry("Rent March", Mode::expense, 150000, noon(2026, 3, 1), true);
    entry("Café Noir", Mode::expense, 1234, noon(2026, 3, 5));

    struct Case {
        const char* name;
        Instant day;
        const char* title;
        std::int64_t cents;
        bank::Mark mark;
        const char* matched;
    };
    // A near match needs the same amount to the cent, the same direction and at most five days
    // between the dates; the title plays no part. Against the invoice of 2 March, 7 March matches
    // and 8 March does not. An entry can match several rows, as Invoice 18 does here. `matched`
    // names the entry for a near match and is empty for an exact one.
    const Case cases[] = {
        {"exact day, amount and title", noon(2026, 3, 5), "Café Noir", -1234, bank::Mark::already,
         ""},
        {"five days after", noon(2026, 3, 7), "DEPOSIT HARBOR BOOKS", 480000, bank::Mark::near,
         "Invoice 17 — Harbor Books"},
        {"five days before", noon(2026, 3, 15), "DEPOSIT", 480000, bank::Mark::near,
         "Invoice 18 — Harbor Books"},
        {"closest of two", noon(2026, 3, 19), "DEPOSIT", 480000, bank::Mark::near,
         "Invoice 18 — Harbor Books"},
        {"six days after", noon(2026, 3, 8), "DEPOSIT", 480000, bank::Mark::none, ""},
        {"another amount", noon(2026, 3, 3), "DEPOSIT", 480001, bank::Mark::none, ""},
        {"the other direction", noon(2026, 3, 3), "REFUND", -480000, bank::Mark::none, ""},
        {"a payment near by", noon(2026, 3, 12), "OFFICE DEPOT #112", -2599, bank::Mark::near,
         "Printer paper"},
        {"an entry from a statement", noon(2026, 3, 2), "RENT", -150000, bank::Mark::none, ""},
        {"an exact title, another day", noon(2026, 3, 9), "Café Noir", -1234, bank::Mark::near,
         "Café Noir"},
    };
    std::vector<bank::Transaction> read;
    for (const auto& c : cases) {
        read.push_back(bank::make(c.day, c.title, "", c.cents, false));
    }
    const auto rows = bank::mark(read, business);
    ASSERT_EQ(rows.size(), std::size(cases));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(rows[i].mark, cases[i].mark);
        EXPECT_EQ(rows[i].matched, cases[i].matched);
        // A possible match starts unticked just like a certain one, so importing it takes a
        // deliberate choice.
        EXPECT_EQ(rows[i].checked(), cases[i].mark == bank::Mark::none);
    }
    EXPECT_EQ(bank::markText(bank::Mark::near), "Possibly already entered");
}

TEST(BankStatement, DescriptionKeysLeaveOutCaseDigitsAndReferenceNumbers) {
    struct Case {
        const char* description;
        const char* key;
    };
    // A word containing a digit is dropped whole, up to the surrounding spaces: "US*2K4H71PQ0"
    // takes its "US" with it, and "REF#A1B2C3" vanishes. In the words that stay, punctuation
    // separates, so "Amzn.com/bill" gives "amzn com bill". Case is folded the Unicode way, which
    // makes ß equal to ss. A description of only numbers or signs gives an empty key.
    const Case cases[] = {
        {"SQ *BLUE BOTTLE #0423", "sq blue bottle"},
        {"Sq Blue Bottle 0517", "sq blue bottle"},
        {"ACH DEP PAYROLL REF#A1B2C3 03/14", "ach dep payroll"},
        {"AMZN Mktp US*2K4H71PQ0 Amzn.com/bill WA", "amzn mktp amzn com bill wa"},
        {"  Café   NOIR  ", "café noir"},
        {"STRASSE Straße", "strasse strasse"},
        {"CHECK 1043", "check"},
        {"12345 67890", ""},
        {"#### --", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.description);
        EXPECT_EQ(bank::descriptionKey(c.description), c.key);
    }
}

// The category saved for a description comes back for the next statement's
// rows of that description and direction, and a later choice replaces it.
TEST(BankStatement, RemembersTheCategoryOfEachDescription) {
    // The rows cover the cases `remember` must tell apart: a payment and a receipt to keep, a
    // description whose key is empty, and a row that will not be ticked.
    std::vector<bank::Transaction> first{
        bank::make(noon(2026, 3, 2), "SQ *BLUE BOTTLE #0423", "", -650, false),
        bank::make(noon(2026, 3, 3), "STRIPE PAYOUT 88812", "", 120000, false),
        bank::make(noon(2026, 3, 4), "0423", "", -100, false),
        bank::make(noon(2026, 3, 5), "UNCHECKED SHOP", "", -100, false),
    };
    Firm business;
    auto rows = bank::mark(first, business);
    rows[0].category = Category::receipts;
    rows[1].category = Category::invoices;
    rows[3].category = Category::contractors;
    const std::vector<bool> checked{true, true, true, false};
    // Only two of the four choices are kept. "0423" is ticked but has an empty key, under which
    // every purely numeric description would share one category. The last row has a category but
    // was not ticked.
    std::vector<Choice> remembered = bank::remember({}, rows, checked);
    EXPECT_EQ(remembered,
              (std::vector<Choice>{{"sq blue bottle", Mode::expense, Category::receipts},
                                   {"stripe payout", Mode::income, Category::invoices}}));
    const auto made = bank::entries(rows, checked);
    // The "0423" row still becomes an entry: having no key prevents only the remembering, not the
    // import.
    ASSERT_EQ(made.size(), 3u);
    EXPECT_EQ(made[0].category, Category::receipts);
    EXPECT_EQ(made[1].category, Category::invoices);

    business.remembered = remembered;
    std::vector<bank::Transaction> next{
        bank::make(noon(2026, 4, 2), "Sq *Blue Bottle #0611", "", -725, false),
        bank::make(noon(2026, 4, 3), "SQ *BLUE BOTTLE REFUND", "", 725, false),
        bank::make(noon(2026, 4, 4), "SQ *BLUE BOTTLE #0612", "", 725, false),
        bank::make(noon(2026, 4, 5), "Stripe payout 99120", "", 98000, false),
    };
    // The third argument is the category for rows without a remembered choice. `remembered` on a
    // row tells whether its category came from such a choice or from this default.
    rows = bank::mark(next, business, Category::other);
    EXPECT_EQ(rows[0].category, Category::receipts);
    EXPECT_TRUE(rows[0].remembered);
    EXPECT_EQ(rows[1].category, Category::other); // another description
    EXPECT_FALSE(rows[1].remembered);
    EXPECT_EQ(rows[2].category, Category::other); // the same one, but money in
    EXPECT_FALSE(rows[2].remembered);
    // Matches although amount and reference number differ from last month: only the description
    // key and the direction are compared.
    EXPECT_EQ(rows[3].category, Category::invoices);

    rows[0].category = Category::payroll;
    // The old list goes in and the updated one comes back. The blue bottle choice is replaced in
    // its place instead of being added again, and the stripe choice survives although its row is
    // not ticked this time.
    remembered = bank::remember(remembered, rows, {true, false, false, false});
    EXPECT_EQ(remembered,
              (std::vector<Choice>{{"sq blue bottle", Mode::expense, Category::payroll},
                                   {"stripe payout", Mode::income, Category::invoices}}));
}

} // namespace
} // namespace quillbox::bank_test
