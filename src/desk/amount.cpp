/*
 * Turns typed money text into whole cents and cents back into text, with a locale's decimal and
 * group marks. parseAmount strips the spaces and one dollar sign, then has readNumber try the US
 * marks and, where they differ, the caller's; two readings that disagree count as none.
 * typedAmount goes the other way, and amountHint uses it to show an example in the same marks. The
 * arithmetic is on integers throughout, so nothing is rounded.
 */
#include "desk/amount.h"

#include "model/amounts.h"

#include <QCoreApplication>

#include <vector>

namespace quillbox {

namespace {

bool digit(char c) {
    return c >= '0' && c <= '9';
}

// Both take more than one byte in UTF-8, so they are compared and removed as whole strings, not as
// single chars.
const std::string_view nbsp = "\u00A0";
const std::string_view narrowNbsp = "\u202F";

bool spacing(std::string_view mark) {
    return mark == " " || mark == nbsp || mark == narrowNbsp;
}

// Drops spaces (plain, no-break and narrow no-break) at both ends.
std::string_view trimmed(std::string_view text) {
    // Goes round until a pass removes nothing, so a mixed run such as a plain space followed by a
    // no-break space goes entirely.
    for (bool again = true; again;) {
        again = false;
        for (const std::string_view space : {std::string_view(" "), nbsp, narrowNbsp}) {
            if (text.starts_with(space)) {
                text.remove_prefix(space.size());
                again = true;
            }
            if (text.ends_with(space)) {
                text.remove_suffix(space.size());
                again = true;
            }
        }
    }
    return text;
}

// The number of `text` read with one decimal mark and one group mark (a
// group mark that is a space also stands for the other spaces).
std::optional<std::int64_t> readNumber(std::string_view text, std::string_view decimal,
                                       std::string_view group) {
    std::vector<std::size_t> groups{0}; // digits of each group of the dollars
    std::int64_t dollars = 0;
    std::size_t wholeDigits = 0;
    std::optional<std::int64_t> cents;
    std::size_t decimals = 0;
    // Gives the byte width of a group mark at the start of `rest`, or 0 when there is none; the
    // loop below advances by that width.
    const auto groupAt = [&](std::string_view rest) -> std::size_t {
        if (rest.starts_with(group)) {
            return group.size();
        }
        if (spacing(group)) {
            for (const std::string_view space : {std::string_view(" "), nbsp, narrowNbsp}) {
                if (rest.starts_with(space)) {
                    return space.size();
                }
            }
        }
        return 0;
    };
    for (std::size_t i = 0; i < text.size();) {
        const std::string_view rest = text.substr(i);
        if (digit(text[i])) {
            if (cents) {
                if (++decimals > amounts::maxDecimals) {
                    return std::nullopt;
                }
                *cents = *cents * 10 + (text[i] - '0');
            } else {
                if (++wholeDigits > amounts::maxWholeDigits) {
                    return std::nullopt;
                }
                dollars = dollars * 10 + (text[i] - '0');
                ++groups.back();
            }
            ++i;
        } else if (!cents && rest.starts_with(decimal)) {
            // Digits count as cents from here on; a second decimal mark or a later group mark
            // falls to the last branch and is refused.
            cents = 0;
            i += decimal.size();
        } else if (const std::size_t width = cents ? 0 : groupAt(rest); width > 0) {
            groups.push_back(0);
            i += width;
        } else {
            return std::nullopt;
        }
    }
    // Refuses ".50", which has no whole digit, and "5.", which has a mark but no decimals.
    if (wholeDigits == 0 || (cents && decimals == 0)) {
        return std::nullopt;
    }
    // "1,250" has groups of 1 and 3 and passes; ",250" starts with an empty group. Text without
    // group marks has a single group and may be longer than three digits.
    if (groups.size() > 1) {
        if (groups.front() < 1 || groups.front() > 3) {
            return std::nullopt;
        }
        for (std::size_t g = 1; g < groups.size(); ++g) {
            if (groups[g] != 3) {
                return std::nullopt;
            }
        }
    }
    // A single decimal means tenths: "12.5" leaves 5 here, which becomes 50, so the result is 1250
    // cents.
    const std::int64_t fraction = !cents ? 0 : decimals == 1 ? *cents * 10 : *cents;
    // At most amounts::maxWholeDigits digits of dollars: the cents fit in 64 bits.
    return dollars * 100 + fraction;
}

} // namespace

QLocale userLocale() {
    QLocale locale;
    if (locale.language() == QLocale::C) {
        return QLocale(QLocale::English, QLocale::UnitedStates);
    }
    return locale;
}

AmountMarks marksOf(const QLocale& locale) {
    return {locale.decimalPoint().toStdString(), locale.groupSeparator().toStdString()};
}

std::optional<std::int64_t> parseAmount(std::string_view text, const AmountMarks& marks) {
    text = trimmed(text);
    // A second sign, as in "$5$", stays in the text and makes readNumber fail.
    if (text.starts_with('$')) {
        text = trimmed(text.substr(1));
    } else if (text.ends_with('$')) {
        text = trimmed(text.substr(0, text.size() - 1));
    }
    const AmountMarks us;
    std::optional<std::int64_t> read = readNumber(text, us.decimal, us.group);
    // An empty decimal mark would match anywhere and equal marks could not be told apart, so such
    // marks leave the US reading alone. With "," as decimal and "." as group, "1.250,00" fails the
    // US form at its third decimal and reads here as 125000.
    if (!marks.decimal.empty() && !marks.group.empty() && marks.decimal != marks.group &&
        (marks.decimal != us.decimal || marks.group != us.group)) {
        const std::optional<std::int64_t> own = readNumber(text, marks.decimal, marks.group);
        if (read && own && *read != *own) {
            return std::nullopt;
        }
        read = read ? read : own;
    }
    if (!read || *read <= 0 || !amounts::allowed(*read)) {
        return std::nullopt;
    }
    return read;
}

std::string typedAmount(std::int64_t cents, const AmountMarks& marks) {
    // Negated as unsigned, because the smallest 64-bit value has no positive counterpart in the
    // signed type.
    const std::uint64_t magnitude =
        cents < 0 ? std::uint64_t(0) - std::uint64_t(cents) : std::uint64_t(cents);
    const std::string digits = std::to_string(magnitude / 100);
    std::string text = cents < 0 ? "-" : "";
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A mark goes in wherever a multiple of three digits is left: in "1250" that is before the
        // 2, giving "1,250".
        if (i > 0 && (digits.size() - i) % 3 == 0) {
            text += marks.group;
        }
        text += digits[i];
    }
    const std::uint64_t hundredths = magnitude % 100;
    text += marks.decimal;
    text += char('0' + hundredths / 10);
    text += char('0' + hundredths % 10);
    return text;
}

std::string amountHint(const AmountMarks& marks) {
    return QCoreApplication::translate("Desk", "Enter an amount like %1.")
        .arg(QString::fromStdString(typedAmount(125000, marks)))
        .toStdString();
}

} // namespace quillbox
