#include "ui/shown.h"

#include "desk/amount.h"
#include "model/dates.h"

#include <QDate>
#include <QStringList>

#include <unicode/datefmt.h>
#include <unicode/smpdtfmt.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <memory>

namespace quillbox::ui {

namespace {

// `value` in the locale's digits and digit groups. Qt writes the digits; the
// groups are placed here from the sizes Qt shows for a long number and for
// 1234 (whether four digits group at all), because Qt 6.4 runs the leading
// group into the next one when the locale wants two digits before a first
// separator ("1195.025" for 1,195,025 in Spanish).
QString grouped(const QLocale& locale, qulonglong value) {
    QLocale plain = locale;
    plain.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    const QString digits = plain.toString(value);
    const QString mark = locale.groupSeparator();
    if (mark.isEmpty()) {
        return digits;
    }
    const QStringList parts = locale.toString(qulonglong(123456789)).split(mark);
    const qsizetype first = parts.size() >= 2 ? parts.constLast().size() : 3;
    const qsizetype higher = parts.size() >= 3 ? parts[parts.size() - 2].size() : first;
    const qsizetype least = locale.toString(1234).contains(mark) ? 1 : 2;
    if (first < 1 || higher < 1 || digits.size() < first + least) {
        return digits;
    }
    QString text = digits.right(first);
    for (qsizetype end = digits.size() - first; end > 0; end -= higher) {
        const qsizetype start = std::max<qsizetype>(0, end - higher);
        text = digits.mid(start, end - start) + mark + text;
    }
    return text;
}

} // namespace

QLocale shownLocale() {
    return userLocale();
}

QString money(std::int64_t cents) {
    const QLocale locale = shownLocale();
    // Where the locale puts the symbol, learnt from a whole number, so that no
    // amount ever passes through a floating-point value.
    const QString pattern = locale.toCurrencyString(qlonglong(7), QStringLiteral("$"));
    const qsizetype digit = pattern.indexOf(locale.toString(7));
    const qsizetype width = locale.toString(7).size();
    const QString before = digit < 0 ? QStringLiteral("$") : pattern.left(digit);
    const QString after = digit < 0 ? QString() : pattern.mid(digit + width);

    const bool negative = cents < 0;
    // Magnitudes within the amount limit never overflow; the unsigned form
    // also holds the one value whose negation does not fit.
    const std::uint64_t magnitude =
        negative ? std::uint64_t(0) - std::uint64_t(cents) : std::uint64_t(cents);
    const QString dollars = grouped(locale, qulonglong(magnitude / 100));
    // The cents in the locale's own digits, as the dollars are.
    const std::uint64_t hundredths = magnitude % 100;
    const QString fraction = (hundredths < 10 ? locale.zeroDigit() : QString()) +
                             locale.toString(qulonglong(hundredths));
    QString text = before + dollars + locale.decimalPoint() + fraction + after;
    return negative ? locale.negativeSign() + text : text;
}

QString count(std::size_t value) {
    return grouped(shownLocale(), qulonglong(value));
}

namespace {

// The display format for the ICU locale `name`.
QString longPattern(const QString& name) {
    const QString fallback = QStringLiteral("MMMM d, yyyy");
    std::unique_ptr<icu::DateFormat> made(icu::DateFormat::createDateInstance(
        icu::DateFormat::kLong, icu::Locale(name.toStdString().c_str())));
    const auto* simple = dynamic_cast<const icu::SimpleDateFormat*>(made.get());
    if (!simple) {
        return fallback;
    }
    icu::UnicodeString unicode;
    simple->toPattern(unicode);
    const QString pattern(reinterpret_cast<const QChar*>(unicode.getBuffer()), unicode.length());
    // ICU's pattern letters in Qt's: quoted literals stay as they are, fields
    // Qt has no letter for (the era) are left out.
    QString format;
    for (qsizetype i = 0; i < pattern.size();) {
        const QChar c = pattern[i];
        if (c == QLatin1Char('\'')) {
            qsizetype end = i + 1;
            while (end < pattern.size() && pattern[end] != QLatin1Char('\'')) {
                ++end;
            }
            format += pattern.mid(i, end - i + 1);
            i = end + 1;
            continue;
        }
        qsizetype run = 1;
        while (i + run < pattern.size() && pattern[i + run] == c) {
            ++run;
        }
        switch (c.unicode()) {
        case 'y':
        case 'Y':
        case 'u':
            format += run == 2 ? QStringLiteral("yy") : QStringLiteral("yyyy");
            break;
        case 'M':
        case 'L':
            format += QString(std::min<qsizetype>(run, 4), QLatin1Char('M'));
            break;
        case 'd':
            format += QString(std::min<qsizetype>(run, 2), QLatin1Char('d'));
            break;
        case 'E':
        case 'c':
        case 'e':
            format += run >= 4 ? QStringLiteral("dddd") : QStringLiteral("ddd");
            break;
        default:
            if (!c.isLetter()) {
                format += QString(run, c);
            }
        }
        i += run;
    }
    const bool whole = format.contains(QLatin1Char('y')) && format.contains(QLatin1Char('M')) &&
                       format.contains(QLatin1Char('d'));
    return whole ? format.trimmed() : fallback;
}

} // namespace

QString dayFormat() {
    // Asked for every shown day: kept while the locale stays (the window's
    // thread only).
    static QString name;
    static QString format;
    const QString wanted = shownLocale().name();
    if (format.isEmpty() || wanted != name) {
        format = longPattern(wanted);
        name = wanted;
    }
    return format;
}

QString longDay(Instant instant) {
    const auto civil = dates::local(instant);
    if (!civil) {
        return QString();
    }
    const QDate day(static_cast<int>(civil->year), civil->month, civil->day);
    return shownLocale().toString(day, dayFormat());
}

} // namespace quillbox::ui
