#include "exchange/calendar.h"

#include "exchange/digits.h"
#include "exchange/format.h"
#include "model/dates.h"
#include "model/text.h"
#include "storage/files.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <vector>

namespace quillbox {

namespace {

// The UTC moment of `now` as yyyyMMddTHHmmssZ. Works on whole seconds, with
// the civil date computed from the day count (proleptic Gregorian calendar).
std::string stamp(Instant now) {
    constexpr double earliest = -63113904000.0; // 0001-01-01T00:00:00Z
    constexpr double latest = 252423993599.0;   // 9999-12-31T23:59:59Z
    if (!std::isfinite(now) || now < earliest || now > latest)
        now = dates::now();
    auto seconds =
        static_cast<std::int64_t>(std::floor(now)) + static_cast<std::int64_t>(dates::unixOffset);
    std::int64_t days = seconds >= 0 ? seconds / 86400 : (seconds - 86399) / 86400;
    std::int64_t inDay = seconds - days * 86400;

    // Days since 1970-01-01 to a civil date, after Howard Hinnant's algorithm.
    std::int64_t z = days + 719468;
    std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    std::int64_t doe = z - era * 146097;
    std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    std::int64_t mp = (5 * doy + 2) / 153;
    std::int64_t day = doy - (153 * mp + 2) / 5 + 1;
    std::int64_t month = mp < 10 ? mp + 3 : mp - 9;
    std::int64_t year = yoe + era * 400 + (month <= 2 ? 1 : 0);

    std::string out;
    appendDigits(out, static_cast<std::uint64_t>(year), 4);
    appendDigits(out, static_cast<std::uint64_t>(month), 2);
    appendDigits(out, static_cast<std::uint64_t>(day), 2);
    out += 'T';
    appendDigits(out, static_cast<std::uint64_t>(inDay / 3600), 2);
    appendDigits(out, static_cast<std::uint64_t>(inDay / 60 % 60), 2);
    appendDigits(out, static_cast<std::uint64_t>(inDay % 60), 2);
    out += 'Z';
    return out;
}

// The five replace-all passes over the summary, in their fixed order. The
// pass that removes CR also removes the other C0 controls except TAB and LF
// (LF is turned into "\n" by the next pass) and DEL, which iCalendar text
// may not hold.
std::string escape(std::string_view raw) {
    std::string text(raw);
    auto pass = [&text](auto change) {
        std::string out;
        out.reserve(text.size());
        for (char c : text)
            change(out, c);
        text = std::move(out);
    };
    pass([](std::string& out, char c) {
        if (c == '\\')
            out += '\\';
        out += c;
    });
    pass([](std::string& out, char c) {
        auto u = static_cast<unsigned char>(c);
        if ((u < 0x20 && c != '\t' && c != '\n') || u == 0x7F)
            return;
        out += c;
    });
    pass([](std::string& out, char c) {
        if (c == '\n')
            out += "\\n";
        else
            out += c;
    });
    pass([](std::string& out, char c) {
        if (c == ',')
            out += '\\';
        out += c;
    });
    pass([](std::string& out, char c) {
        if (c == ';')
            out += '\\';
        out += c;
    });
    return text;
}

// Octets of the UTF-8 sequence that starts with `lead`; a stray byte counts
// alone.
std::size_t scalarLength(unsigned char lead) {
    if (lead >= 0xF0 && lead < 0xF8)
        return 4;
    if (lead >= 0xE0)
        return lead < 0xF0 ? 3 : 1;
    if (lead >= 0xC0)
        return 2;
    return 1;
}

} // namespace

std::string foldLine(std::string_view line) {
    std::string out;
    out.reserve(line.size() + line.size() / 72 * 3);
    std::size_t count = 0;
    std::size_t i = 0;
    while (i < line.size()) {
        std::size_t n = scalarLength(static_cast<unsigned char>(line[i]));
        if (i + n > line.size())
            n = line.size() - i;
        if (count + n >= 75) {
            out += "\r\n ";
            count = 1;
        }
        out.append(line.substr(i, n));
        count += n;
        i += n;
    }
    return out;
}

std::string calendar(const Firm& firm, Instant now) {
    const std::string when = stamp(now);
    const std::string firmId = firm.id.text();
    std::vector<std::string> lines{"BEGIN:VCALENDAR", "VERSION:2.0",
                                   "PRODID:-//Quillbox//Tasks//EN"};
    for (const auto& step : firm.steps) {
        if (step.done || !step.due)
            continue;
        // A due instant outside the years 1 to 9999 has no day to show.
        std::string day = dayString(*step.due, "yyyyMMdd");
        if (day.empty())
            continue;
        lines.insert(lines.end(),
                     {"BEGIN:VEVENT",
                      "UID:" + firmId + "-" + step.id.text() + "@" QUILLBOX_UID_DOMAIN,
                      "DTSTAMP:" + when, "DTSTART;VALUE=DATE:" + day,
                      "SUMMARY:" + escape(text::toValidUtf8(firm.name + " \u2022 " + step.title)),
                      "BEGIN:VALARM", "ACTION:DISPLAY", "DESCRIPTION:Review business task",
                      "TRIGGER:-P7D", "END:VALARM", "END:VEVENT"});
    }
    lines.emplace_back("END:VCALENDAR");

    std::string text;
    for (const auto& line : lines) {
        text += foldLine(line);
        text += "\r\n";
    }
    return text;
}

std::string calendar(const Firm& firm) {
    return calendar(firm, dates::now());
}

void saveCalendar(const std::filesystem::path& file, const std::string& text) {
    files::write(file, text, files::Place::outside);
}

} // namespace quillbox
