#include "exchange/bank.h"
#include "exchange/bank_csv.h"

#include "exchange/business.h"
#include "exchange/support.h"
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

Instant noon(std::int64_t year, int month, int day) {
    return localTime(year, month, day, 12, 0);
}

struct Expect {
    Instant posted;
    std::string title;
    std::string memo;
    std::int64_t cents;
    std::string_view refused;
};

void expectTransactions(const std::vector<bank::Transaction>& got,
                        const std::vector<Expect>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(want[i].title);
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
    spit(scratch / "report.pdf", std::string("%PDF-1.4\n\0\x01\x02 binary", 20));
    spit(scratch / "empty.csv", "");
    spit(scratch / "words.txt", "Just a line of prose without columns\n");
    const fs::path large = scratch / "large.csv";
    spit(large, "Date,Amount\n");
    fs::resize_file(large, bank::maxBytes + 1);
    const fs::path limit = scratch / "limit.csv";
    std::string exact = "Date,Description,Amount\r\n01/03/2025,Coffee,-1.00\r\n";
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
    const std::string file = slurp(statement("sgml-1252.ofx"));
    const auto first = file.find("<STMTTRN>");
    const auto close = file.find("</BANKTRANLIST>");
    std::string body;
    const int count = 3001;
    for (int i = 0; i < count; ++i) {
        body += "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>202503" + std::string(i % 28 < 9 ? "0" : "") +
                std::to_string(i % 28 + 1) + "<TRNAMT>-" + std::to_string(i + 1) + ".05<FITID>" +
                std::to_string(i) + "<NAME>Shop " + std::to_string(i) + "</STMTTRN>\r\n";
    }
    const auto got = bank::readOfx(file.substr(0, first) + body + file.substr(close));
    ASSERT_EQ(got.size(), std::size_t(count));
    for (int i = 0; i < count; ++i) {
        ASSERT_EQ(got[i].title, "Shop " + std::to_string(i));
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

TEST(BankCsv, ReadsRowsInBothEncodingsAndShowsWhyARowIsRefused) {
    const auto utf8 = bank::table(slurp(statement("utf8-bom-amount.csv")));
    expectTransactions(bank::read(utf8, bank::guess(utf8)),
                       {{noon(2025, 1, 3), "Café Noir, downtown", "", -1234, ""},
                        {noon(2025, 1, 15), "Client pays", "", 150000, ""},
                        {noon(2025, 2, 1), "Two lines", "", -300, ""}});

    const auto cp1252 = bank::table(slurp(statement("cp1252-debit-credit.csv")));
    const auto rows = bank::read(cp1252, bank::guess(cp1252));
    ASSERT_EQ(rows.size(), 3u);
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
        ASSERT_EQ(got.has_value(), c.ymd.has_value());
        if (got) {
            EXPECT_EQ(got->year, (*c.ymd)[0]);
            EXPECT_EQ(got->month, (*c.ymd)[1]);
            EXPECT_EQ(got->day, (*c.ymd)[2]);
        }
    }

    struct MoneyCase {
        const char* cell;
        char decimal;
        std::optional<std::int64_t> cents;
        bool tooLong;
    };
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
        bool tooLong = false;
        EXPECT_EQ(bank::parseMoney(c.cell, c.decimal, tooLong), c.cents);
        EXPECT_EQ(tooLong, c.tooLong);
    }
}

TEST(BankStatement, MarksDuplicatesAndMakesEntriesOfTheCheckedRows) {
    Firm business;
    Record coffee;
    coffee.title = "Café Noir";
    coffee.mode = "Expense";
    coffee.cents = 1234;
    coffee.year = 2025;
    coffee.posted = localTime(2025, 1, 3, 8, 15); // another time of the same day
    Record income = coffee;
    income.title = "Office rent";
    income.mode = "Income"; // the same amount the other way is no duplicate
    income.cents = 9950;
    income.posted = noon(2024, 12, 31);
    business.records = {coffee, income};

    auto rows = bank::mark(bank::readOfx(bank::load(statement("sgml-1252.ofx")).bytes), business);
    ASSERT_EQ(rows.size(), 6u);
    const bank::Mark marks[] = {bank::Mark::already, bank::Mark::none, bank::Mark::none,
                                bank::Mark::already, bank::Mark::none, bank::Mark::none};
    const bool checked[] = {false, true, true, false, false, false};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i].mark, marks[i]);
        EXPECT_EQ(rows[i].checked(), checked[i]);
    }

    // Within the file: the second equal transaction is marked, the first is not.
    business.records.clear();
    rows = bank::mark(bank::readOfx(bank::load(statement("sgml-1252.ofx")).bytes), business);
    EXPECT_EQ(rows[0].mark, bank::Mark::none);
    EXPECT_EQ(rows[3].mark, bank::Mark::twice);
    EXPECT_EQ(bank::markText(rows[3].mark), "Twice in this file");

    // Every row checked, the refused ones included: those never become entries.
    const auto made = bank::entries(rows, std::vector<bool>(rows.size(), true), "Bank statements");
    ASSERT_EQ(made.size(), 4u);
    EXPECT_EQ(made[0].mode, "Expense");
    EXPECT_EQ(made[0].cents, 1234);
    EXPECT_EQ(made[0].year, 2025);
    EXPECT_EQ(made[0].note, "Card 4411 – coffee");
    EXPECT_EQ(made[0].category, "Bank statements");
    EXPECT_EQ(made[0].posted, noon(2025, 1, 3));
    EXPECT_EQ(made[1].mode, "Income");
    EXPECT_EQ(made[1].cents, 150000);
    EXPECT_EQ(made[2].year, 2024);
    EXPECT_TRUE(made[2].filename.empty());
    EXPECT_NE(made[0].id, made[3].id);
    EXPECT_EQ(bank::lastYear(rows), 2025);
}

TEST(BankStatement, CleansTitles) {
    const std::pair<const char*, const char*> cases[] = {
        {"  Two\r\nlines  ", "Two lines"},
        {"Tab\there", "Tab here"},
        {"Keeps  inner  spaces", "Keeps  inner  spaces"},
        {"Next\xC2\x85line\xE2\x80\xA8sep", "Next line sep"},
        {"Bad \xFF byte", "Bad \xEF\xBF\xBD byte"},
        {"\n\n", ""},
    };
    for (const auto& [in, out] : cases) {
        SCOPED_TRACE(in);
        EXPECT_EQ(bank::cleanTitle(in), out);
    }
}

} // namespace
} // namespace quillbox::bank_test
