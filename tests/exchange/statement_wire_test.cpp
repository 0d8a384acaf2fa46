#include "exchange/statement_wire.h"

#include <gtest/gtest.h>

namespace quillbox::testing::statement_wire_test {
namespace {

using namespace bank;

TEST(StatementWire, AnswersTravelExactly) {
    Transaction dated;
    dated.posted = 757'382'400.123456789; // a fraction that must survive
    dated.title = "Café \"Noir\" 12:3";
    dated.memo = "line\nbreak";
    dated.cents = -123'456;
    dated.shortened = true;
    Transaction refused;
    refused.title = "No day";
    refused.refused = std::string(noDate);
    refused.cents = 999'999'999'999;

    const auto back = wire::read(wire::transactions({dated, refused}));
    ASSERT_TRUE(back);
    ASSERT_EQ(back->transactions.size(), 2u);
    const Transaction& first = back->transactions[0];
    EXPECT_EQ(first.posted, dated.posted);
    EXPECT_EQ(first.title, dated.title);
    EXPECT_EQ(first.memo, dated.memo);
    EXPECT_EQ(first.cents, dated.cents);
    EXPECT_TRUE(first.shortened);
    EXPECT_FALSE(back->transactions[1].posted);
    EXPECT_EQ(back->transactions[1].refused, noDate);
    EXPECT_EQ(back->transactions[1].cents, refused.cents);

    EXPECT_EQ(wire::read(wire::problem("This file is not a statement."))->problem,
              "This file is not a statement.");

    wire::Columns head;
    head.head.separator = ';';
    head.head.rows = {{"Date", "Amount"}, {"03/01/2025", "1,50"}, {}};
    head.guess.date = 0;
    head.guess.amount = 1;
    head.guess.decimal = ',';
    head.guess.order = DateOrder::dmy;
    head.guess.header = true;
    const auto columns = wire::read(wire::columns(head));
    ASSERT_TRUE(columns && columns->columns);
    EXPECT_EQ(columns->columns->head.rows, head.head.rows);
    EXPECT_EQ(columns->columns->head.separator, ';');
    EXPECT_EQ(columns->columns->guess, head.guess);

    EXPECT_EQ(wire::mapping(wire::arguments(head.guess)), head.guess);
}

TEST(StatementWire, AnythingButOneWellFormedAnswerIsRefused) {
    Transaction one;
    one.title = "Rent";
    one.cents = -100;
    const std::string good = wire::transactions({one});
    const std::string cases[] = {
        "",
        "X",
        good + "T",                             // something after the answer
        good.substr(0, good.size() - 1),        // cut short
        "T1 0 4:Rent0:-100:0:0 ",               // no space after a number
        "T2 0 4:Rent0:-100 0:0 ",               // fewer transactions than counted
        "T1 0 9:Rent0:-100 0:0 ",               // a length past the end
        "T1 0 4:Rent0:-1000000000000 0:0 ",     // cents past 10 digits
        "T1 0 4:Rent0:1000000000000 0:0 ",      // the same as a credit
        "T1 0 4:Rent0:-100 0:2 ",               // a flag other than 0 or 1
        "T1 1 3:nan4:Rent0:-100 0:0 ",          // an instant that is no number
        "T1 1 5:1e3004:Rent0:-100 0:0 ",        // an instant past every year
        "T1 0 4:R\xff\xfet0:-100 0:0 ",         // a title that is not UTF-8
        "T99999999999999999999 ",               // a count past any statement
        "P0:",                                  // a problem without a sentence
        "C44 1 1 1:a-1 -1 -1 -1 -1 -1 0 59 0 ", // a decimal mark other than . or ,
        "C44 1 1 1:a-1 -1 -1 -1 -1 -1 3 46 0 ", // no such date order
    };
    for (const std::string& bytes : cases) {
        EXPECT_FALSE(wire::read(bytes)) << bytes;
    }
    EXPECT_TRUE(wire::read(good));
    EXPECT_FALSE(wire::mapping({"0", "1", "2", "-1", "-1", "-1", "0", ".", "maybe"}));
    EXPECT_FALSE(wire::mapping({"0", "1", "2"}));
}

} // namespace
} // namespace quillbox::testing::statement_wire_test
