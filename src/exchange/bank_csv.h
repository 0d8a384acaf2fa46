#pragma once

#include "exchange/bank.h"
#include "model/dates.h"
#include "model/sentence.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Bank statements exported as CSV: cells, the guessed column mapping, and the
// transactions a mapping makes of them.
namespace quillbox::bank {

// The most bytes a cell keeps: a longer one is cut at the last whole character
// within it and ends in "…". No description or memo needs more.
inline constexpr std::size_t cellBytes = 4096;
// The most cells a table holds, each row counting as two more (what a row
// costs in memory beside its cells), so that a file of tiny cells stays within
// a few times its size in memory; a 64 MiB statement of three-column rows
// counts some 11 million.
inline constexpr std::size_t maxCells = std::size_t{12} << 20;
inline constexpr std::string_view tooManyCells =
    QB_SENTENCE("Core", "This bank statement has too many rows and cells to read.");
// The most columns a row may fill; empty cells after them are left out, as
// spreadsheets pad rows with them.
inline constexpr std::size_t maxColumns = 256;
inline constexpr std::string_view tooManyColumns =
    QB_SENTENCE("Core", "This bank statement has a row of more than 256 columns.");

// The cells of a CSV file as UTF-8: the text is read as UTF-8 (a leading
// byte-order mark skipped) or, when it is not valid UTF-8, as Windows-1252.
// Fields are separated by the comma, semicolon, tab or bar that splits the
// first lines (at most 64 KiB) most evenly, and may be quoted with double
// quotes (doubled inside). Rows whose cells are all empty are left out. A cell
// longer than cellBytes is cut and listed in `cut`. Raises
// Problem(tooManyCells) beyond maxCells and Problem(tooManyColumns) for a cell
// filled beyond maxColumns.
struct Table {
    struct Cell {
        std::size_t row = 0;
        std::size_t column = 0;
        bool operator<(const Cell& other) const {
            return row != other.row ? row < other.row : column < other.column;
        }
    };
    std::vector<std::vector<std::string>> rows;
    char separator = ',';
    std::vector<Cell> cut;       // the cells cut to cellBytes, in file order
    std::size_t columns() const; // the most cells of any row
    bool wasCut(std::size_t row, int column) const;
};
Table table(std::string_view bytes);
// The rows `guess` looks at: a header and 200 more.
inline constexpr std::size_t guessRows = 201;
// The same for the first `rows` rows only: beyond checking the encoding, the
// work does not grow with the file.
Table table(std::string_view bytes, std::size_t rows);
// Decodes statement text to UTF-8 as `table` does.
std::string decode(std::string_view bytes);

enum class DateOrder { dmy, mdy, ymd };

// Which column holds what; -1 for none. Either `amount` (signed) or `debit`
// and `credit` (each read as a magnitude) give the amount.
struct Mapping {
    int date = -1;
    int description = -1;
    int amount = -1;
    int debit = -1;
    int credit = -1;
    int memo = -1;
    DateOrder order = DateOrder::mdy;
    char decimal = '.'; // '.' or ','
    bool header = false;
    bool operator==(const Mapping&) const = default;
};

// The mapping guessed from the header names and from which cells read as
// dates and as amounts.
Mapping guess(const Table& table);

// One cell as a date in `order`: digits separated by "/", "-", "." or spaces
// (a two-digit year is 20yy), eight digits for year-month-day, or an English
// month name in place of the month; a time after the date is ignored.
std::optional<dates::Civil> parseDate(std::string_view cell, DateOrder order);

// One cell as signed cents with `decimal` as the decimal mark: the other mark,
// spaces and apostrophes group thousands; a currency sign, a leading or
// trailing minus, or parentheses are allowed; at most 2 decimals. Sets
// `tooLong` when the whole part has more than 10 digits.
std::optional<std::int64_t> parseMoney(std::string_view cell, char decimal, bool& tooLong);

// Why a row cannot be read: it has more filled cells than the first row (an
// unquoted comma inside an amount splits it, "1,250.00" becomes 1 and 250.00).
inline constexpr std::string_view widerRow = QB_SENTENCE("Core", "More cells than the first row");

// The transactions of every row after the header, in file order; one whose
// description or memo cell was cut is marked shortened, and one with more
// filled cells than the first row is refused with `widerRow`.
std::vector<Transaction> read(const Table& table, const Mapping& mapping);
// The same for the first `limit` rows after the header only.
std::vector<Transaction> read(const Table& table, const Mapping& mapping, std::size_t limit);
// What read(table(bytes), mapping) gives, without holding the table: memory
// for the text and the transactions only. Raises as `table` does.
std::vector<Transaction> readCsv(std::string_view bytes, const Mapping& mapping);

} // namespace quillbox::bank
