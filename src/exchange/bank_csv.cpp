/*
 * Turns the bytes of a CSV bank statement into transactions. The bytes become UTF-8 text,
 * separatorOf tries four separators on its start, and split walks it, handing over the rows that
 * are not blank. table keeps those rows for guess, which tallies how the cells of a column parse
 * and picks columns, date order and decimal mark; the resulting Mapping drives Rows, which reads
 * one row at a time. read works from a kept table and readCsv straight from split, so the two must
 * apply the same rules. split raises Problem at its limits, while a row wider than the first only
 * yields a refused transaction.
 */
#include "exchange/bank_csv.h"

#include "model/amounts.h"
#include "model/problem.h"
#include "model/text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <map>
#include <unordered_map>

namespace quillbox::bank {

namespace {

// Windows-1252's characters for 0x80 to 0x9F; 0 where the code page has none.
constexpr std::array<char16_t, 32> high1252{
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Writes one to three bytes, so `c` must be below 0x10000; decode passes nothing above 0xFFFD. The
// euro sign 0x20AC becomes E2 82 AC.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The bytes that sniffing the separator looks at: enough for the first 20
// rows of any real statement, and the same small work for a huge cell.
constexpr std::size_t sniffBytes = 64 * 1024;

// `cell` cut to its last whole UTF-8 character within cellBytes, then "…".
void cutCell(std::string& cell) {
    // Steps back over the continuation bytes (10xxxxxx) at the end, so that cell[lead - 1] is the
    // byte that starts the last character.
    std::size_t end = cell.size();
    std::size_t lead = end;
    while (lead > 0 && (static_cast<unsigned char>(cell[lead - 1]) & 0xC0) == 0x80) {
        --lead;
    }
    if (lead > 0) {
        // The first byte tells how long the character should be. If the 4096 bytes end in E2 82,
        // the character starts at 4094 and needs 3 bytes, 4097 in all, so the cell is cut back to
        // 4094. A last character that is whole stays.
        const auto b = static_cast<unsigned char>(cell[lead - 1]);
        const std::size_t length = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        if (lead - 1 + length > end) {
            end = lead - 1;
        }
    }
    // The mark comes on top of the cut, so a cut cell can be up to three bytes longer than
    // cellBytes.
    cell.resize(end);
    cell += "…";
}

// Splits `text` into rows of cells and hands each row that is not blank to
// `take(row, cut)` in file order, `cut` naming the columns of its cells that
// were cut to cellBytes; `take` may move the cells away. Stops after
// `maxRows` rows. A quoted cell may hold separators, quotes (doubled) and
// line breaks. Raises as `table` does.
template <typename Take>
void split(std::string_view text, char separator, std::size_t maxRows, Take&& take) {
    std::vector<std::string> row;
    std::vector<std::size_t> cut;
    std::string cell;
    std::size_t taken = 0;
    std::size_t width = 0; // the previous row's cells, to size the next one at once
    std::size_t cells = 0; // in the rows taken, each row counting as two more
    bool quoted = false;
    bool long_ = false; // the cell reached cellBytes
    bool any = false;   // the row has a character, so a final line break ends it
    // Appends text.substr(at, length), or what of it fits within cellBytes.
    auto append = [&](std::size_t at, std::size_t length) {
        // A cell never grows past cellBytes here; bytes beyond that are dropped but remembered in
        // long_, so that endCell can cut at a whole character and report the column.
        const std::size_t room = cellBytes - std::min(cell.size(), cellBytes);
        cell.append(text.substr(at, std::min(length, room)));
        long_ = long_ || length > room;
    };
    auto endCell = [&] {
        if (long_) {
            cutCell(cell);
            // Before the push below, row.size() is this cell's own column.
            cut.push_back(row.size());
            long_ = false;
        }
        if (row.empty()) {
            // `take` may have moved the last row away with its storage, so the capacity is asked
            // for again at each row's first cell.
            row.reserve(width);
        }
        // Padding after the last allowed column is dropped without a trace; a filled cell there
        // raises. The test comes before the push, so a row never holds more than maxColumns cells.
        if (row.size() >= maxColumns) {
            if (!cell.empty()) {
                throw Problem(std::string(tooManyColumns));
            }
            return;
        }
        // Checked for each cell and not once a row, so a single row cannot run past the limit
        // before it is noticed.
        if (cells + row.size() >= maxCells) {
            throw Problem(std::string(tooManyCells));
        }
        row.push_back(std::move(cell));
        // A moved-from string has an unspecified value; clearing it makes the next cell start
        // empty.
        cell.clear();
    };
    auto endRow = [&] {
        // The last cell of a row has no separator after it, so it is ended here. An empty line
        // thus gives one empty cell and counts as blank.
        endCell();
        // Only cells without a byte count as empty: a row of spaces is not blank and is handed on.
        const bool blank =
            std::all_of(row.begin(), row.end(), [](const std::string& c) { return c.empty(); });
        if (!blank) {
            // The row is measured before `take` is called, since `take` may leave it empty. Blank
            // rows add nothing to `cells` or `taken`.
            width = row.size();
            cells += row.size() + 2;
            ++taken;
            take(row, cut);
        }
        row.clear();
        cut.clear();
        any = false;
    };
    for (std::size_t i = 0; i < text.size() && taken < maxRows; ++i) {
        const char c = text[i];
        if (quoted) {
            if (c == '"') {
                if (i + 1 < text.size() && text[i + 1] == '"') {
                    // A doubled quote stands for one: the first is kept, the second skipped, and
                    // the cell stays quoted.
                    append(i, 1);
                    ++i;
                } else {
                    // The cell does not end here but at the next separator or line break;
                    // characters between are still added to it.
                    quoted = false;
                }
            } else {
                // The run up to the next quote at once: a long quoted cell is
                // most of the work a statement can ask for.
                const std::size_t quote = std::min(text.find('"', i), text.size());
                append(i, quote - i);
                // The loop's ++i then lands on the quote itself. The byte at i is not a quote, so
                // `quote` is past i and the loop moves on. Without a closing quote the rest of the
                // text belongs to the cell.
                i = quote - 1;
            }
            continue;
        }
        // A quote opens a quoted cell only at its start, where spaces before it are dropped. Later
        // in a cell, as in 5" pipe, it falls through to the last branch and is kept as a plain
        // character.
        if (c == '"' && std::all_of(cell.begin(), cell.end(), [](char s) { return s == ' '; })) {
            cell.clear();
            quoted = true;
            any = true;
        } else if (c == separator) {
            endCell();
            any = true;
        } else if (c == '\n' || c == '\r') {
            // CR LF is one line break; a lone CR or a lone LF ends a row too.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
                ++i;
            }
            endRow();
        } else {
            // The run of plain characters at once.
            std::size_t next = i + 1;
            // Starts after text[i], which is taken whatever it is. That lets a quote in mid-cell
            // through and makes the loop advance.
            while (next < text.size() && text[next] != separator && text[next] != '"' &&
                   text[next] != '\n' && text[next] != '\r') {
                ++next;
            }
            append(i, next - i);
            i = next - 1;
            any = true;
        }
    }
    // A last row without a line break, or one whose quote was never closed, still counts. After a
    // final line break `any` is false and nothing more is added.
    if (any && taken < maxRows) {
        endRow();
    }
}

// About one row a line, for sizing a list of rows at once; no more than rows
// of three cells may count, so that rows of fewer grow the list instead.
std::size_t rowsIn(std::string_view text) {
    // Three cells count as five with the row's extra two, hence the division. Line breaks inside
    // quotes are counted as well, so this is only an estimate for reserve.
    return std::min<std::size_t>(
        static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1, maxCells / 5);
}

// The separator whose first rows have the same number of cells, more than one,
// most often.
char separatorOf(std::string_view text) {
    const bool whole = text.size() <= sniffBytes;
    // The cut may fall inside a character or a quoted cell; that is harmless for counting, as the
    // candidates are all ASCII and the last row is dealt with below.
    text = text.substr(0, sniffBytes);
    char best = ',';
    std::size_t bestScore = 0;
    for (const char candidate : {',', ';', '\t', '|'}) {
        std::vector<std::size_t> widths;
        split(text, candidate, 20,
              [&](const std::vector<std::string>& row, const std::vector<std::size_t>&) {
                  widths.push_back(row.size());
              });
        // With 20 rows split stopped by itself and the last one is whole; with fewer it ran into
        // the cut. A single row is kept, being all there is to judge by.
        if (!whole && widths.size() > 1 && widths.size() < 20) {
            widths.pop_back(); // cut off by the sniffed bytes
        }
        std::map<std::size_t, std::size_t> counts;
        for (const std::size_t width : widths) {
            if (width > 1) {
                ++counts[width];
            }
        }
        for (const auto& [width, count] : counts) {
            // One more agreeing row outweighs up to 63 more cells of width: 20 rows of 4 cells
            // score 1284, 3 rows of 12 cells 204. On a tie the earlier candidate stays, and if
            // nothing splits a row the comma does.
            const std::size_t score = count * 64 + width;
            if (score > bestScore) {
                bestScore = score;
                best = candidate;
            }
        }
    }
    return best;
}

// The statement's text as UTF-8: `bytes` itself (without a byte-order mark)
// when valid, else their decoding, kept in `decoded`.
std::string_view textOf(std::string_view bytes, std::string& decoded) {
    // The view returned points into `bytes` or into `decoded`, so the caller must keep both for as
    // long as it uses the text.
    const std::string_view text = bytes.substr(0, 3) == "\xEF\xBB\xBF" ? bytes.substr(3) : bytes;
    if (text::validUtf8(text)) {
        return text;
    }
    decoded = decode(bytes);
    return decoded;
}

// A plain range test, so the bytes of non-ASCII characters are never digits, whether char is
// signed or not.
bool digit(char c) {
    return c >= '0' && c <= '9';
}

// Gives 1 to 12, or 0 for no month, which validDay then turns down. Only the first three letters
// are compared, so "Sep", "Sept" and "September" all give 9.
int monthNamed(std::string_view word) {
    static constexpr std::array<std::string_view, 12> names{
        "jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep", "oct", "nov", "dec"};
    const std::string low = text::lowerAscii(word);
    if (low.size() < 3) {
        return 0;
    }
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (low.compare(0, 3, names[i]) == 0) {
            return static_cast<int>(i) + 1;
        }
    }
    return 0;
}

// The month is checked before it indexes `lengths`. February has 29 there and the last line takes
// that day back outside leap years: 2000 and 2024 keep it, 2100 does not.
bool validDay(std::int64_t year, int month, int day) {
    static constexpr std::array<int, 12> lengths{31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12 || day < 1 || day > lengths[static_cast<std::size_t>(month - 1)]) {
        return false;
    }
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month != 2 || day < 29 || leap;
}

// Which column names mean what, as lower-case fragments.
bool named(std::string_view header, std::initializer_list<std::string_view> words) {
    // Fragments match anywhere in the name, so "Paid In (GBP)" contains "paid in". Short fragments
    // such as "in" also match inside longer words, so callers try the roles in a fixed order.
    const std::string low = text::lowerAscii(header);
    return std::any_of(words.begin(), words.end(),
                       [&](std::string_view w) { return low.find(w) != std::string::npos; });
}

// What guess counts for one column over the rows it samples. `filled` counts the cells that are
// not empty after trimming and `length` adds up their bytes; a cell counted as a date is not
// counted as money. `comma` and `dot` are votes for the decimal mark.
struct Column {
    std::size_t filled = 0;
    std::size_t dates = 0;
    std::size_t money = 0;
    std::size_t length = 0;
    std::size_t comma = 0; // money cells whose last mark is a comma before 1 or 2 digits
    std::size_t dot = 0;
    bool dayFirst = false; // a first field over 12 in a date
    bool monthFirst = false;
    bool yearFirst = false;
};

} // namespace

// The binary search needs `cut` sorted by row, then column. table appends in file order and so
// keeps it sorted; other code that fills `cut` must do the same. A column of -1, none, was never
// cut.
bool Table::wasCut(std::size_t row, int column) const {
    return column >= 0 &&
           std::binary_search(cut.begin(), cut.end(), Cell{row, static_cast<std::size_t>(column)});
}

std::size_t Table::columns() const {
    std::size_t most = 0;
    for (const auto& row : rows) {
        most = std::max(most, row.size());
    }
    return most;
}

std::string decode(std::string_view bytes) {
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
        bytes.remove_prefix(3);
    }
    if (text::validUtf8(bytes)) {
        return std::string(bytes);
    }
    std::string out;
    // Characters from 0x80 up grow to two or three bytes; the extra eighth saves most texts a
    // reallocation.
    out.reserve(bytes.size() + bytes.size() / 8);
    for (const char byte : bytes) {
        const auto b = static_cast<unsigned char>(byte);
        if (b < 0x80) {
            out += byte;
        } else if (b < 0xA0) {
            const char16_t c = high1252[b - 0x80];
            // A byte the code page leaves undefined becomes U+FFFD, the replacement character, so
            // no byte is lost silently.
            appendUtf8(out, c != 0 ? c : 0xFFFD);
        } else {
            // From 0xA0 up Windows-1252 and Unicode share their numbers: 0xE9 is U+00E9, written
            // C3 A9.
            appendUtf8(out, b);
        }
    }
    return out;
}

Table table(std::string_view bytes) {
    return table(bytes, SIZE_MAX);
}

Table table(std::string_view bytes, std::size_t rows) {
    // `text` may point into this string, so it has to live until split is done. The cells are
    // strings of their own and do not depend on it.
    std::string decoded;
    const std::string_view text = textOf(bytes, decoded);
    Table result;
    result.separator = separatorOf(text);
    result.rows.reserve(std::min(rows, rowsIn(text)));
    split(text, result.separator, rows,
          [&](std::vector<std::string>& row, const std::vector<std::size_t>& cut) {
              // The cuts are noted before the row is added, while rows.size() is still this row's
              // index.
              for (const std::size_t column : cut) {
                  result.cut.push_back({result.rows.size(), column});
              }
              result.rows.push_back(std::move(row));
          });
    return result;
}

std::optional<dates::Civil> parseDate(std::string_view cell, DateOrder order) {
    // trim gives a new string, and the fields below are views into it, so it is kept in a
    // variable.
    const std::string trimmed = text::trim(cell);
    std::string_view s = trimmed;
    // Up to three fields: runs of digits or of letters.
    std::array<std::string_view, 3> field;
    std::size_t count = 0;
    std::size_t i = 0;
    while (i < s.size() && count < 3) {
        const std::size_t start = i;
        if (digit(s[i])) {
            while (i < s.size() && digit(s[i])) {
                ++i;
            }
        } else if ((s[i] >= 'A' && s[i] <= 'Z') || (s[i] >= 'a' && s[i] <= 'z')) {
            while (i < s.size() && ((s[i] >= 'A' && s[i] <= 'Z') || (s[i] >= 'a' && s[i] <= 'z'))) {
                ++i;
            }
        } else {
            return std::nullopt;
        }
        field[count++] = s.substr(start, i - start);
        // Leaves before any separator is skipped, so that what follows the third field is still
        // there for the time check.
        if (count == 3) {
            break;
        }
        // One separator between fields ("3 Jan, 2025" allows a comma and space).
        const std::size_t sepStart = i;
        while (i < s.size() &&
               (s[i] == '/' || s[i] == '-' || s[i] == '.' || s[i] == ' ' || s[i] == ',')) {
            ++i;
        }
        // At most two separator characters, and at least one unless the text ends: "3Jan2025" is
        // refused.
        if (i - sepStart > 2 || (i == sepStart && i < s.size())) {
            return std::nullopt;
        }
    }
    // Whatever follows the date must be a time ("12:30", "T08:00:00Z").
    if (i < s.size()) {
        const char next = s[i];
        if (next != ' ' && next != 'T') {
            return std::nullopt;
        }
    }
    // 20250103 is a single run of digits, cut here into 2025, 01 and 03. The other orders refuse
    // it for having one field only.
    if (count == 1 && field[0].size() == 8 && order == DateOrder::ymd) {
        const std::string_view f = field[0];
        field = {f.substr(0, 4), f.substr(4, 2), f.substr(6, 2)};
        count = 3;
    }
    if (count != 3) {
        return std::nullopt;
    }
    std::string_view y, m, d;
    switch (order) {
    case DateOrder::dmy:
        d = field[0], m = field[1], y = field[2];
        break;
    case DateOrder::mdy:
        m = field[0], d = field[1], y = field[2];
        break;
    case DateOrder::ymd:
        y = field[0], m = field[1], d = field[2];
        break;
    }
    // A field is all digits or all letters, so its first character decides. The limit of four
    // digits keeps from_chars from overflowing.
    auto number = [](std::string_view f, std::int64_t& out) {
        if (f.empty() || f.size() > 4 || !digit(f[0])) {
            return false;
        }
        return std::from_chars(f.data(), f.data() + f.size(), out).ec == std::errc();
    };
    std::int64_t year = 0, month = 0, day = 0;
    // A word in the place of the day or the year fails here, so "3 Jan 2025" reads only as dmy and
    // "Jan 3 2025" only as mdy.
    if (!number(y, year) || !number(d, day) || (y.size() != 2 && y.size() != 4)) {
        return std::nullopt;
    }
    if (!number(m, month)) {
        month = monthNamed(m);
    } else if (m.size() > 2) {
        return std::nullopt;
    }
    // A four-digit year cannot pass for a day or a month: 2025-01-03 is refused as dmy and mdy,
    // which is how guess recognizes a year that comes first.
    if (d.size() > 2) {
        return std::nullopt;
    }
    if (y.size() == 2) {
        year += 2000;
    }
    if (!validDay(year, static_cast<int>(month), static_cast<int>(day))) {
        return std::nullopt;
    }
    dates::Civil civil;
    civil.year = year;
    civil.month = static_cast<int>(month);
    civil.day = static_cast<int>(day);
    // The hour is fixed whatever time the cell held, so equal days give equal values. Rows relies
    // on this when it remembers instants by year, month and day alone.
    civil.hour = 12;
    return civil;
}

std::optional<std::int64_t> parseMoney(std::string_view cell, char decimal, bool& tooLong) {
    // Reset on every call, so a caller that reads two cells needs a flag for each.
    tooLong = false;
    const std::string trimmed = text::trim(cell);
    std::string_view s = trimmed;
    bool negative = false;
    if (s.size() >= 2 && s.front() == '(' && s.back() == ')') {
        negative = true;
        s = s.substr(1, s.size() - 2);
    }
    // The mark that is not the decimal one groups thousands. "1,234" is 123400 cents with '.' as
    // decimal, but with ',' it has three decimals and is refused.
    const char group = decimal == ',' ? '.' : ',';
    std::string whole, fraction;
    bool inFraction = false, sign = false, digits = false, grouped = false;
    std::size_t sinceGroup = 0; // digits since the last group mark
    // Group marks must each be followed by exactly three digits.
    auto groupsHold = [&] { return !grouped || sinceGroup == 3; };
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (digit(c)) {
            (inFraction ? fraction : whole) += c;
            digits = true;
            ++sinceGroup;
        } else if (c == decimal && !inFraction) {
            // The last group must be complete before the decimals begin: "1,25.00" has two digits
            // after its group mark and is refused. The digits before the first mark are not
            // limited.
            if (!groupsHold()) {
                return std::nullopt;
            }
            inFraction = true;
        } else if (c == ' ' && (i + 1 == s.size() || !digit(s[i + 1]))) {
            // space around a sign or a currency code
        } else if ((c == group || c == ' ' || c == '\'') && digits && !inFraction) {
            // A group mark needs three digits since the one before it and a digit right after it.
            if (!groupsHold() || (i + 1 < s.size() && !digit(s[i + 1]))) {
                return std::nullopt;
            }
            grouped = true;
            sinceGroup = 0;
        } else if ((c == '-' || c == '+') && !sign && (!digits || i + 1 == s.size())) {
            sign = true;
            negative = negative != (c == '-');
        } else if (c == '$' && !digits) {
        } else if (static_cast<unsigned char>(c) >= 0x80 && !digits) {
            // a currency sign such as € or £ before the number
        } else if (c == ' ' && !digits) {
        } else {
            return std::nullopt;
        }
    }
    // With a decimal mark the last group was checked when that mark was met; a whole number is
    // checked here.
    if (!inFraction && !groupsHold()) {
        return std::nullopt;
    }
    if (!digits || fraction.size() > amounts::maxDecimals ||
        (inFraction && fraction.empty() && whole.empty())) {
        return std::nullopt;
    }
    // Leading zeros do not count toward the digit limit.
    const auto first = whole.find_first_not_of('0');
    const std::string_view significant =
        first == std::string::npos ? std::string_view() : std::string_view(whole).substr(first);
    if (significant.size() > amounts::maxWholeDigits) {
        // Set only for a well-formed number that is too large, which lets the caller tell it from
        // text that is no amount. The limit also keeps units * 100 within 64 bits.
        tooLong = true;
        return std::nullopt;
    }
    std::int64_t units = 0, cents = 0;
    if (!significant.empty()) {
        std::from_chars(significant.data(), significant.data() + significant.size(), units);
    }
    // Padding makes one decimal into tenths: "1.234,5" with ',' as decimal gives units 1234 and
    // "5" becomes "50", so the value is 123450.
    fraction.resize(2, '0');
    std::from_chars(fraction.data(), fraction.data() + 2, cents);
    const std::int64_t value = units * 100 + cents;
    return negative ? -value : value;
}

Mapping guess(const Table& table) {
    Mapping mapping;
    const std::size_t width = table.columns();
    if (table.rows.empty() || width == 0) {
        return mapping;
    }
    // A header row names its columns: no cell of it is a date or an amount
    // while the next row has one.
    auto looksData = [](const std::vector<std::string>& row) {
        bool tooLong = false;
        return std::any_of(row.begin(), row.end(), [&](const std::string& cell) {
            return parseDate(cell, DateOrder::ymd) || parseDate(cell, DateOrder::mdy) ||
                   parseDate(cell, DateOrder::dmy) || parseMoney(cell, '.', tooLong) ||
                   parseMoney(cell, ',', tooLong);
        });
    };
    // A single row is taken as data, since there is no next row to compare it with.
    mapping.header = table.rows.size() > 1 && !looksData(table.rows[0]) && looksData(table.rows[1]);

    const std::size_t begin = mapping.header ? 1 : 0;
    const std::size_t end = std::min(table.rows.size(), begin + 200);
    // One tally for each column of the widest row, so shorter rows index it safely and just leave
    // the later columns uncounted.
    std::vector<Column> columns(width);
    for (std::size_t r = begin; r < end; ++r) {
        const auto& row = table.rows[r];
        for (std::size_t c = 0; c < row.size(); ++c) {
            const std::string cell = text::trim(row[c]);
            if (cell.empty()) {
                continue;
            }
            Column& col = columns[c];
            ++col.filled;
            col.length += cell.size();
            const auto ymd = parseDate(cell, DateOrder::ymd);
            const auto dmy = parseDate(cell, DateOrder::dmy);
            const auto mdy = parseDate(cell, DateOrder::mdy);
            // Dates are tried first and the cell is then done with: 20250103 would also read as an
            // amount.
            if (ymd || dmy || mdy) {
                ++col.dates;
                // Only a cell that fits a single order is evidence. 13/01/2025 reads only as dmy
                // and 01/13/2025 only as mdy, while 01/02/2025 reads as both and sets no flag.
                col.yearFirst = col.yearFirst || (ymd && !dmy && !mdy);
                col.dayFirst = col.dayFirst || (dmy && !mdy && !ymd);
                col.monthFirst = col.monthFirst || (mdy && !dmy && !ymd);
                continue;
            }
            bool tooLong = false;
            const bool asDot = parseMoney(cell, '.', tooLong).has_value();
            const bool asComma = parseMoney(cell, ',', tooLong).has_value();
            if (asDot || asComma) {
                ++col.money;
                // The last mark votes for the decimal mark. In "12,50" two digits follow, a vote
                // for the comma; in "1,234" three follow, so the comma groups and the vote goes to
                // the dot.
                const auto mark = cell.find_last_of(".,");
                if (mark != std::string::npos) {
                    const std::size_t after = cell.size() - mark - 1;
                    const bool decimalPlace =
                        after >= 1 && after <= 2 &&
                        cell.find_first_not_of("0123456789 )", mark + 1) == std::string::npos;
                    if (decimalPlace) {
                        ++(cell[mark] == ',' ? col.comma : col.dot);
                    } else if (after == 3) {
                        ++(cell[mark] == ',' ? col.dot : col.comma); // a group mark
                    }
                }
            }
        }
    }
    // The conditional makes a new vector, which the reference keeps alive to the end of the
    // function; the views from nameOf point into it.
    const auto& names = mapping.header ? table.rows[0] : std::vector<std::string>();
    auto nameOf = [&](std::size_t c) { return c < names.size() ? std::string_view(names[c]) : ""; };

    // The date: the column whose filled cells are most often dates.
    std::size_t bestDates = 0;
    for (std::size_t c = 0; c < width; ++c) {
        const Column& col = columns[c];
        // More than half of the filled cells must be dates: 6 of 10 pass, 5 of 10 do not. Among
        // such columns the one with the most dates wins, the leftmost on a tie.
        if (col.dates * 2 > col.filled && col.dates > bestDates) {
            bestDates = col.dates;
            mapping.date = static_cast<int>(c);
        }
    }
    if (mapping.date >= 0) {
        const Column& col = columns[static_cast<std::size_t>(mapping.date)];
        mapping.order = col.yearFirst    ? DateOrder::ymd
                        : col.dayFirst   ? DateOrder::dmy
                        : col.monthFirst ? DateOrder::mdy
                                         : DateOrder::mdy;
        if (!col.yearFirst && !col.dayFirst && !col.monthFirst) {
            // Ambiguous days (all 12 or less): a year first decides, else the US order.
            for (std::size_t r = begin; r < end; ++r) {
                // A cell such as 25-01-03 fits ymd and dmy alike and sets no flag; it ends up here
                // as ymd. 01/02/2025 does not fit ymd and leaves the order at mdy.
                const auto& row = table.rows[r];
                if (static_cast<std::size_t>(mapping.date) < row.size() &&
                    parseDate(row[static_cast<std::size_t>(mapping.date)], DateOrder::ymd)) {
                    mapping.order = DateOrder::ymd;
                    break;
                }
            }
        }
    }

    // Amounts: numeric columns, by name first, never a balance.
    std::vector<std::size_t> numeric;
    for (std::size_t c = 0; c < width; ++c) {
        const Column& col = columns[c];
        // Half of the filled cells is enough, and the test for money > 0 keeps out columns without
        // a filled cell, which would pass as 0 >= 0.
        if (static_cast<int>(c) != mapping.date && col.money > 0 && col.money * 2 >= col.filled &&
            !named(nameOf(c), {"balance", "saldo", "total"})) {
            numeric.push_back(c);
        }
    }
    for (const std::size_t c : numeric) {
        const std::string_view name = nameOf(c);
        // Each column takes at most one role and each role goes to the first column that matches,
        // so the order of these tests matters.
        if (mapping.debit < 0 &&
            named(name, {"debit", "withdraw", "paid out", "money out", "out"})) {
            mapping.debit = static_cast<int>(c);
        } else if (mapping.credit < 0 &&
                   named(name, {"credit", "deposit", "paid in", "money in", "in"})) {
            mapping.credit = static_cast<int>(c);
        } else if (mapping.amount < 0 && named(name, {"amount", "value", "sum"})) {
            mapping.amount = static_cast<int>(c);
        }
    }
    if (mapping.amount >= 0 || mapping.debit < 0 || mapping.credit < 0) {
        // A signed amount column wins over a pair, and half a pair is no use by itself. Either way
        // both are cleared, so from here on debit and credit are set together or not at all.
        mapping.debit = mapping.credit = -1;
    }
    if (mapping.amount < 0 && mapping.debit < 0) {
        // Two numeric columns never filled in the same row are debit and credit.
        bool disjoint = numeric.size() >= 2;
        if (disjoint) {
            for (std::size_t r = begin; r < end; ++r) {
                const auto& row = table.rows[r];
                auto has = [&](std::size_t c) {
                    return c < row.size() && !text::trim(row[c]).empty();
                };
                if (has(numeric[0]) && has(numeric[1])) {
                    disjoint = false;
                    break;
                }
            }
        }
        if (disjoint) {
            // The left of the two is taken as debit. If some sampled row fills both, the first
            // numeric column becomes the signed amount instead.
            mapping.debit = static_cast<int>(numeric[0]);
            mapping.credit = static_cast<int>(numeric[1]);
        } else if (!numeric.empty()) {
            mapping.amount = static_cast<int>(numeric[0]);
        }
    }
    std::size_t comma = 0, dot = 0;
    // Only the chosen columns vote, so a balance written in another style has no say. A tie, or no
    // vote, gives the dot.
    for (const int c : {mapping.amount, mapping.debit, mapping.credit}) {
        if (c >= 0) {
            comma += columns[static_cast<std::size_t>(c)].comma;
            dot += columns[static_cast<std::size_t>(c)].dot;
        }
    }
    mapping.decimal = comma > dot ? ',' : '.';

    // The description: a column named so, else the text column with the
    // longest cells; a second text column named as a memo carries the memo.
    auto used = [&](std::size_t c) {
        const int i = static_cast<int>(c);
        // Columns that are mostly money are out even without a role, which keeps a balance from
        // becoming the description or memo.
        return i == mapping.date || i == mapping.amount || i == mapping.debit ||
               i == mapping.credit || columns[c].money * 2 > columns[c].filled;
    };
    for (std::size_t c = 0; c < width && mapping.description < 0; ++c) {
        if (!used(c) && named(nameOf(c), {"description", "payee", "name", "details", "narrative",
                                          "merchant", "beneficiary", "text", "transaction"})) {
            mapping.description = static_cast<int>(c);
        }
    }
    if (mapping.description < 0) {
        double longest = -1;
        for (std::size_t c = 0; c < width; ++c) {
            const Column& col = columns[c];
            // Skipping columns without a filled cell also avoids dividing by zero below.
            if (used(c) || col.filled == 0) {
                continue;
            }
            const double average =
                static_cast<double>(col.length) / static_cast<double>(col.filled);
            if (average > longest) {
                longest = average;
                mapping.description = static_cast<int>(c);
            }
        }
    }
    for (std::size_t c = 0; c < width; ++c) {
        if (!used(c) && static_cast<int>(c) != mapping.description &&
            named(nameOf(c), {"memo", "note", "reference", "comment"})) {
            mapping.memo = static_cast<int>(c);
            break;
        }
    }
    return mapping;
}

namespace {

// Rows made transactions by one mapping, with the days named remembered: each
// question to the C library's clock may cost a system call, and a statement
// names few days.
class Rows {
public:
    explicit Rows(const Mapping& mapping)
        : mapping_(mapping) {}

    // `shortened` when the row's description or memo was cut.
    Transaction read(const std::vector<std::string>& row, bool shortened) {
        // A column of -1, or one beyond the end of a short row, reads as empty, which parseDate
        // and parseMoney answer with no value.
        auto cell = [&](int c) -> std::string_view {
            return c >= 0 && static_cast<std::size_t>(c) < row.size()
                       ? std::string_view(row[static_cast<std::size_t>(c)])
                       : std::string_view();
        };
        std::optional<Instant> day;
        bool hasDate = false;
        if (const auto civil = parseDate(cell(mapping_.date), mapping_.order)) {
            hasDate = true;
            // Months stay below 13 and days below 32, so no two days share a key: 2025-01-03 gives
            // (2025 * 13 + 1) * 32 + 3 = 842435.
            const std::int64_t key = (civil->year * 13 + civil->month) * 32 + civil->day;
            const auto [at, added] = instants_.try_emplace(key);
            // Only a new key asks dates::instant. A day without an instant is remembered as empty
            // too and is not asked for again.
            if (added) {
                at->second = dates::instant(*civil);
            }
            day = at->second;
        }
        std::optional<std::int64_t> cents;
        bool tooLong = false;
        if (mapping_.amount >= 0) {
            cents = parseMoney(cell(mapping_.amount), mapping_.decimal, tooLong);
        } else {
            // Two flags, because the second call would reset a shared one and lose what the debit
            // cell reported.
            bool longDebit = false, longCredit = false;
            const auto debit = parseMoney(cell(mapping_.debit), mapping_.decimal, longDebit);
            const auto credit = parseMoney(cell(mapping_.credit), mapping_.decimal, longCredit);
            tooLong = longDebit || longCredit;
            if (debit || credit) {
                // Each column holds a magnitude, whatever sign the bank wrote.
                cents = (credit ? std::abs(*credit) : 0) - (debit ? std::abs(*debit) : 0);
            }
        }
        Transaction tx =
            make(day, cell(mapping_.description), cell(mapping_.memo), cents, tooLong, &days_);
        // The cell held a valid date but it has no instant. This is set after `make`, so it
        // replaces a reason given there.
        if (hasDate && !day) {
            tx.refused = farDate;
        }
        if (shortened) {
            tx.shortened = true;
        }
        return tx;
    }

private:
    // Held by reference, so the mapping must outlive this object.
    const Mapping& mapping_;
    Days days_;
    std::unordered_map<std::int64_t, std::optional<Instant>> instants_;
};

// The cells of a row up to its last filled one.
std::size_t filled(const std::vector<std::string>& row) {
    // Only empty cells at the end are left out, so "a,,b,," counts three. Padding with separators
    // therefore does not make a row look wider than the first.
    std::size_t count = row.size();
    while (count > 0 && text::trim(row[count - 1]).empty()) {
        --count;
    }
    return count;
}

// A row wider than the first row was split where the file meant no split.
Transaction checkedWidth(Transaction tx, std::size_t cells, std::size_t width) {
    // A reason already given is kept.
    if (cells > width && tx.refused.empty()) {
        tx.refused = std::string(widerRow);
    }
    return tx;
}

} // namespace

std::vector<Transaction> read(const Table& table, const Mapping& mapping) {
    return read(table, mapping, SIZE_MAX);
}

std::vector<Transaction> read(const Table& table, const Mapping& mapping, std::size_t limit) {
    std::vector<Transaction> result;
    Rows rows(mapping);
    const std::size_t begin = mapping.header ? 1 : 0;
    // Guards the unsigned subtraction when the mapping names a header and the table is empty.
    // Taking the minimum before adding `begin` keeps a limit of SIZE_MAX from wrapping around.
    const std::size_t available = table.rows.size() > begin ? table.rows.size() - begin : 0;
    const std::size_t end = begin + std::min(available, limit);
    result.reserve(end - begin);
    // The first row sets the width even when it is the header.
    const std::size_t width = table.rows.empty() ? 0 : filled(table.rows.front());
    for (std::size_t r = begin; r < end; ++r) {
        result.push_back(
            checkedWidth(rows.read(table.rows[r], table.wasCut(r, mapping.description) ||
                                                      table.wasCut(r, mapping.memo)),
                         filled(table.rows[r]), width));
    }
    return result;
}

std::vector<Transaction> readCsv(std::string_view bytes, const Mapping& mapping) {
    std::string decoded;
    const std::string_view text = textOf(bytes, decoded);
    std::vector<Transaction> result;
    result.reserve(rowsIn(text));
    Rows rows(mapping);
    bool header = mapping.header;
    std::optional<std::size_t> width;
    split(text, separatorOf(text), SIZE_MAX,
          [&](const std::vector<std::string>& row, const std::vector<std::size_t>& cut) {
              // Comes before the header is skipped, so the header sets the width here as it does
              // in `read`. split hands over no blank rows, so this is the same row as the table's
              // first.
              if (!width) {
                  width = filled(row);
              }
              if (header) {
                  header = false;
                  return;
              }
              // `cut` holds only this row's columns, so a plain search does what Table::wasCut
              // does for a whole table.
              auto wasCut = [&](int column) {
                  return column >= 0 && std::find(cut.begin(), cut.end(),
                                                  static_cast<std::size_t>(column)) != cut.end();
              };
              result.push_back(
                  checkedWidth(rows.read(row, wasCut(mapping.description) || wasCut(mapping.memo)),
                               filled(row), *width));
          });
    return result;
}

} // namespace quillbox::bank
