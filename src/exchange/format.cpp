#include "exchange/format.h"

#include "exchange/digits.h"

#include "model/dates.h"
#include "model/text.h"

#include <charconv>
#include <cstdlib>

namespace quillbox {

namespace {

bool startsFormula(std::string_view field) {
    // Spreadsheets evaluate "=" followed by a combining mark as a formula, so
    // the first code point decides, not the first user-perceived character.
    // The four signs are ASCII: the first byte of UTF-8 text is enough.
    std::string trimmed = text::trim(field);
    if (trimmed.empty())
        return false;
    char first = trimmed.front();
    return first == '=' || first == '+' || first == '-' || first == '@';
}

} // namespace

std::string csv(const std::vector<std::string>& fields) {
    std::string row;
    bool firstField = true;
    for (const auto& field : fields) {
        if (!firstField)
            row += ',';
        firstField = false;
        row += '"';
        if (startsFormula(field))
            row += '\'';
        for (char c : field) {
            if (c == '"')
                row += '"';
            row += c;
        }
        row += '"';
    }
    row += "\r\n";
    return row;
}

std::string usd(std::int64_t cents) {
    // The magnitude is taken as unsigned so that the most negative value has
    // one; a negative amount reads "-0.05", never "0.-5".
    std::uint64_t magnitude =
        cents < 0 ? 0 - static_cast<std::uint64_t>(cents) : static_cast<std::uint64_t>(cents);
    std::string out;
    if (cents < 0)
        out += '-';
    appendDigits(out, magnitude / 100, 1);
    out += '.';
    appendDigits(out, magnitude % 100, 2);
    return out;
}

std::string dayString(Instant date, std::string_view pattern) {
    auto civil = dates::local(date);
    if (!civil)
        return {};
    std::string out;
    std::size_t i = 0;
    while (i < pattern.size()) {
        char c = pattern[i];
        if (c == '\'') {
            // Quoted literal text; two apostrophes stand for one.
            std::size_t close = pattern.find('\'', i + 1);
            if (close == i + 1) {
                out += '\'';
                i += 2;
                continue;
            }
            if (close == std::string_view::npos)
                close = pattern.size();
            out.append(pattern.substr(i + 1, close - i - 1));
            i = close + 1;
            continue;
        }
        std::size_t run = i;
        while (run < pattern.size() && pattern[run] == c)
            ++run;
        std::size_t count = run - i;
        switch (c) {
        case 'y':
            if (count == 2)
                appendDigits(out, static_cast<std::uint64_t>(civil->year % 100), 2);
            else
                appendDigits(out, static_cast<std::uint64_t>(civil->year), count);
            break;
        case 'M':
            appendDigits(out, static_cast<std::uint64_t>(civil->month), count);
            break;
        case 'd':
            appendDigits(out, static_cast<std::uint64_t>(civil->day), count);
            break;
        default:
            out.append(count, c);
            break;
        }
        i = run;
    }
    return out;
}

} // namespace quillbox
