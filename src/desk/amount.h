#pragma once

#include <QLocale>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quillbox {

// The user's locale; the C and POSIX locales read as US English.
QLocale userLocale();

// The marks a typed amount may group its digits and end its dollars with, as
// UTF-8: the US form (",", ".") by default.
struct AmountMarks {
    std::string decimal = ".";
    std::string group = ",";
};

// The marks of `locale`.
AmountMarks marksOf(const QLocale& locale);

// The amount text of the entry sheet as whole cents. Read in the US form
// ("1,250.00") and in the form of `marks` ("1.250,00" where the decimal mark
// is a comma): ASCII digits, 1 to 10 before the decimal mark and 1 or 2 after
// it; group marks, when present, split the dollars into groups of three after
// a first group of one to three ("1,25" is no amount). One "$" may stand
// before or after the number, spaces only around it. The text counts only
// when every form that reads it reads the same value. Read as an exact
// decimal, never through floating point. Nothing when the text has another
// form or the value is not greater than zero.
std::optional<std::int64_t> parseAmount(std::string_view text, const AmountMarks& marks = {});

// Cents as an amount field shows them with `marks`: "1,250.00", no symbol.
std::string typedAmount(std::int64_t cents, const AmountMarks& marks);

// The sentence for an amount that does not read: "Enter an amount like
// 1,250.00.", the example with `marks`.
std::string amountHint(const AmountMarks& marks);

} // namespace quillbox
