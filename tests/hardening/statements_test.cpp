// Crafted and damaged OFX statements: each is read exactly or refused with
// its reason, never read as another value, and reading writes nothing.

#include "exchange/bank.h"
#include "model/dates.h"
#include "model/problem.h"
#include "support.h"

#include <sys/resource.h>

namespace quillbox::hardening::statements_test {
namespace {

using testing::StrEq;
using testing::ThrowsMessage;

std::string header(std::string_view encoding = "USASCII", std::string_view charset = "1252") {
    return "OFXHEADER:100\r\nDATA:OFXSGML\r\nVERSION:102\r\nSECURITY:NONE\r\nENCODING:" +
           std::string(encoding) + "\r\nCHARSET:" + std::string(charset) +
           "\r\nCOMPRESSION:NONE\r\nOLDFILEUID:NONE\r\nNEWFILEUID:NONE\r\n\r\n";
}

std::string open() {
    return "<OFX><SIGNONMSGSRSV1><SONRS><STATUS><CODE>0<SEVERITY>INFO</STATUS>"
           "<DTSERVER>20250201<LANGUAGE>ENG</SONRS></SIGNONMSGSRSV1><BANKMSGSRSV1><STMTTRNRS>"
           "<TRNUID>1<STATUS><CODE>0<SEVERITY>INFO</STATUS><STMTRS><CURDEF>USD<BANKACCTFROM>"
           "<BANKID>121000248<ACCTID>1234<ACCTTYPE>CHECKING</BANKACCTFROM><BANKTRANLIST>"
           "<DTSTART>20240101<DTEND>20251231\r\n";
}

const std::string close = "</BANKTRANLIST></STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>\r\n";

std::string transaction(std::string_view posted, std::string_view amount, std::string_view name) {
    return "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>" + std::string(posted) + "<TRNAMT>" +
           std::string(amount) + "<FITID>1<NAME>" + std::string(name) + "</STMTTRN>\r\n";
}

std::string statement(const std::string& transactions, const std::string& head = header()) {
    return head + open() + transactions + close;
}

Instant noon(std::int64_t year, int month, int day) {
    return *dates::instant({year, month, day, 12, 0, 0, 0});
}

// Amounts that a floating-point reading turned into other sums: grouping
// read as a decimal mark, hexadecimal with an exponent, a third decimal
// rounded away.
TEST(HostileStatements, AmountsThatAreNotPlainDecimalsRefuseTheirRow) {
    const char* amounts[] = {"1,234.56", "0x1p10", "1.015"};
    std::string body;
    for (const char* amount : amounts) {
        body += transaction("20250103", amount, "Shop");
    }
    body += transaction("20250103", "-12.34", "Fine");
    const auto got = bank::readOfx(statement(body));
    ASSERT_EQ(got.size(), 4u);
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(amounts[i]);
        EXPECT_EQ(got[i].refused, bank::badAmount);
    }
    EXPECT_EQ(got[3].refused, "");
    EXPECT_EQ(got[3].cents, -1234);
}

// Month 13, day 40 was carried into February of the next year.
TEST(HostileStatements, ImpossibleDateRefusesItsRow) {
    const auto got = bank::readOfx(statement(transaction("20241340", "-5.00", "Shop") +
                                             transaction("20241231", "-5.00", "Shop")));
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].refused, bank::unrealDate);
    EXPECT_FALSE(got[0].posted);
    EXPECT_EQ(got[1].refused, "");
    EXPECT_EQ(got[1].posted, noon(2024, 12, 31));
}

// A download cut off in the middle of a transaction: half the statement used
// to arrive without a word.
TEST(HostileStatements, StatementCutOffMidTransactionIsRefused) {
    std::string body;
    for (int i = 0; i < 3000; ++i) {
        body += transaction("20250103", "-" + std::to_string(i + 1) + ".00",
                            "Shop " + std::to_string(i));
    }
    const std::string whole = statement(body);
    std::size_t cut = 0;
    for (int i = 0; i <= 1504; ++i) {
        cut = whole.find("<STMTTRN>", cut + 1);
    }
    const std::string partial = whole.substr(0, cut + 40);
    EXPECT_THAT([&] { bank::readOfx(partial); },
                ThrowsMessage<Problem>(StrEq(
                    "This bank statement ends early, after 1,504 transactions; nothing was read "
                    "from it.")));
    EXPECT_EQ(bank::readOfx(whole).size(), 3000u);
}

// Texts that lost characters: an invalid byte emptied the whole name, a NUL
// cut it short, tabs and line breaks vanished.
TEST(HostileStatements, TextsKeepEveryCharacter) {
    const std::string names[] = {"Caf\xE9 Noir", std::string("Before\0After", 12),
                                 "Tabs\tand\r\nbreaks"};
    const char* titles[] = {"Caf\xEF\xBF\xBD Noir", "Before After", "Tabs and breaks"};
    std::string body;
    for (const std::string& name : names) {
        body += transaction("20250103", "-1.00", name);
    }
    const auto got = bank::readOfx(statement(body, header("UTF-8", "NONE")));
    ASSERT_EQ(got.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(titles[i]);
        EXPECT_EQ(got[i].title, titles[i]);
        EXPECT_EQ(got[i].refused, "");
    }
}

// 130 KB of nested statements took over a minute: nesting is bounded, so the
// file is refused at once.
TEST(HostileStatements, DeepNestingIsRefused) {
    std::string file = header() + "<OFX>";
    for (int i = 0; i < 16000; ++i) {
        file += "<STMTRS>";
    }
    EXPECT_THAT([&] { bank::readOfx(file); },
                ThrowsMessage<Problem>(StrEq(std::string(bank::tooDeep))));
}

// Reading needs no file: in a child that may not write a single byte to any
// file, the statement reads in full.
TEST(HostileStatements, ReadingWritesNoFile) {
    const std::string file = statement(transaction("20250103", "-12.34", "Shop"));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit none{0, 0};
        ::setrlimit(RLIMIT_FSIZE, &none);
        int code = 1;
        try {
            const auto got = bank::readOfx(file);
            code = got.size() == 1 && got[0].cents == -1234 ? 0 : 2;
        } catch (...) {
            code = 3;
        }
        ::_exit(code);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

} // namespace
} // namespace quillbox::hardening::statements_test
