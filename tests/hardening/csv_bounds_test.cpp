// A CSV statement holds whatever its sender wrote: one description of many
// megabytes is cut to a cell's bound (at a whole character, ending in "…") and
// its transaction says it was shortened; a file of more cells or columns than
// a table may hold is refused with its reason instead of filling the memory.

#include "exchange/bank_csv.h"
#include "model/problem.h"
#include "model/text.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace quillbox::hardening::csv_bounds_test {
namespace {

using testing::StrEq;
using testing::ThrowsMessage;

constexpr std::size_t mib = std::size_t{1} << 20;

TEST(CsvBounds, AHugeFieldIsCutAtAWholeCharacterAndItsTransactionSaysSo) {
    struct Case {
        const char* name;
        std::string bytes;
        bool memo; // the huge field is the memo, not the description
    };
    const std::string ascii(8 * mib, 'x');
    std::string accented = "x"; // so the bound falls inside a two-byte character
    for (std::size_t i = 0; i < 4 * mib; ++i) {
        accented += "é";
    }
    const Case cases[] = {
        {"quoted", "Date,Description,Amount\n2025-01-03,\"" + ascii + "\",-1.00\n", false},
        {"bare, accented", "Date,Description,Amount\n2025-01-03," + accented + ",-1.00\n", false},
        {"memo", "Date,Description,Memo,Amount\n2025-01-03,Rent,\"" + ascii + "\",-1.00\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bank::Table cells = bank::table(c.bytes);
        ASSERT_EQ(cells.rows.size(), 2u);
        const std::string& cell = cells.rows[1][c.memo ? 2 : 1];
        EXPECT_LE(cell.size(), bank::cellBytes + std::string_view("…").size());
        EXPECT_GT(cell.size(), bank::cellBytes - 4);
        EXPECT_TRUE(text::validUtf8(cell));
        EXPECT_THAT(cell, testing::EndsWith("…"));
        ASSERT_EQ(cells.cut.size(), 1u);
        EXPECT_TRUE(cells.wasCut(1, c.memo ? 2 : 1));

        const bank::Mapping mapping = bank::guess(cells);
        EXPECT_EQ(mapping.description, 1);
        const auto read = bank::read(cells, mapping);
        ASSERT_EQ(read.size(), 1u);
        EXPECT_TRUE(read[0].shortened);
        EXPECT_EQ(read[0].refused, "");
        EXPECT_EQ(read[0].cents, -100);
        EXPECT_LE((c.memo ? read[0].memo : read[0].title).size(), bank::cellBytes + 3);
        const auto direct = bank::readCsv(c.bytes, mapping);
        ASSERT_EQ(direct.size(), 1u);
        EXPECT_TRUE(direct[0].shortened);
        EXPECT_EQ(direct[0].title, read[0].title);
        EXPECT_EQ(direct[0].memo, read[0].memo);
    }
}

TEST(CsvBounds, MoreCellsOrColumnsThanATableHoldsAreRefused) {
    // Rows of as many cells as a row may fill, nearly all empty: each costs
    // far more memory than its one byte.
    const std::string row = "a" + std::string(bank::maxColumns - 1, ',') + "\n";
    std::string wide = "Date,Description,Amount\n";
    for (std::size_t cells = 0; cells <= bank::maxCells; cells += bank::maxColumns + 2) {
        wide += row;
    }
    EXPECT_THAT([&] { (void)bank::table(wide); },
                ThrowsMessage<Problem>(StrEq(std::string(bank::tooManyCells))));
    bank::Mapping mapping;
    mapping.description = 0;
    mapping.header = true;
    EXPECT_THAT([&] { (void)bank::readCsv(wide, mapping); },
                ThrowsMessage<Problem>(StrEq(std::string(bank::tooManyCells))));
    // Without its last row the statement is within the bound and read whole.
    wide.resize(wide.size() - row.size());
    EXPECT_EQ(bank::readCsv(wide, mapping).size(), wide.size() / row.size());

    // Empty cells past the last column a row may fill are padding; a filled one
    // refuses the statement.
    const std::string padded = "2025-01-03,Rent,-1.00" + std::string(10'000, ',') + "\n";
    EXPECT_EQ(bank::table(padded).columns(), bank::maxColumns);
    EXPECT_THAT([&] { (void)bank::table(padded + padded.substr(0, padded.size() - 1) + "x\n"); },
                ThrowsMessage<Problem>(StrEq(std::string(bank::tooManyColumns))));
}

} // namespace
} // namespace quillbox::hardening::csv_bounds_test
