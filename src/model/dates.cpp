#include "model/dates.h"

#include <chrono>
#include <cmath>
#include <ctime>

namespace quillbox::dates {

namespace {

constexpr std::int64_t day = 86'400;
// Unix seconds of 0001-01-01T00:00:00Z and of 10000-01-01T00:00:00Z.
constexpr std::int64_t firstSecond = -62'135'596'800;
constexpr std::int64_t endSecond = 253'402'300'800;
// Instants this far outside the UTC range may still be local years 1 to 9999
// in some zone; beyond it, none is.
constexpr double lowest = static_cast<double>(firstSecond - 2 * day) - unixOffset;
constexpr double highest = static_cast<double>(endSecond + 2 * day) - unixOffset;

bool leap(std::int64_t year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysIn(std::int64_t year, int month) {
    static constexpr int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && leap(year) ? 29 : lengths[month - 1];
}

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar.
std::int64_t daysFromCivil(std::int64_t year, int month, int dayOfMonth) {
    year -= month <= 2;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const std::int64_t yearOfEra = year - era * 400;
    const std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + dayOfMonth - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146'097 + dayOfEra - 719'468;
}

// The zone's offset from UTC at a Unix second, in seconds.
std::optional<std::int64_t> offsetAt(std::int64_t unix) {
    const auto t = static_cast<std::time_t>(unix);
    std::tm parts{};
    if (::localtime_r(&t, &parts) == nullptr) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(parts.tm_gmtoff);
}

bool valid(const Civil& c) {
    return c.year >= 1 && c.year <= 9999 && c.month >= 1 && c.month <= 12 && c.day >= 1 &&
           c.day <= daysIn(c.year, c.month) && c.hour >= 0 && c.hour <= 23 && c.minute >= 0 &&
           c.minute <= 59 && c.second >= 0 && c.second <= 60 && c.fraction >= 0 && c.fraction < 1;
}

} // namespace

Instant now() {
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration<double>(since).count() - unixOffset;
}

std::optional<Civil> local(Instant instant) {
    // The range test comes first, so the cast below is always defined.
    if (!(instant >= lowest && instant <= highest)) {
        return std::nullopt;
    }
    double whole = std::floor(instant);
    double fraction = instant - whole;
    if (fraction >= 1) {
        // A tiny negative instant: its fraction rounds up to a whole second.
        whole += 1;
        fraction = 0;
    }
    ::tzset();
    const auto t = static_cast<std::time_t>(static_cast<std::int64_t>(whole) +
                                            static_cast<std::int64_t>(unixOffset));
    std::tm parts{};
    if (::localtime_r(&t, &parts) == nullptr) {
        return std::nullopt;
    }
    const std::int64_t year = static_cast<std::int64_t>(parts.tm_year) + 1900;
    if (year < 1 || year > 9999) {
        return std::nullopt;
    }
    return Civil{year,         parts.tm_mon + 1, parts.tm_mday, parts.tm_hour,
                 parts.tm_min, parts.tm_sec,     fraction};
}

std::optional<Instant> instant(const Civil& civil) {
    if (!valid(civil)) {
        return std::nullopt;
    }
    ::tzset();
    // The local wall-clock time read as if it were UTC; the instant is that
    // minus the zone's offset at the instant itself.
    const std::int64_t wall = daysFromCivil(civil.year, civil.month, civil.day) * day +
                              civil.hour * 3600 + civil.minute * 60 + civil.second;
    const auto before = offsetAt(wall - day);
    if (!before) {
        return std::nullopt;
    }
    std::optional<std::int64_t> found;
    for (const std::int64_t probe : {wall - day, wall, wall + day}) {
        const auto offset = offsetAt(probe);
        if (!offset) {
            continue;
        }
        const std::int64_t candidate = wall - *offset;
        // The candidate is right when the zone has that offset at it; of two
        // right ones (a repeated hour) the earlier wins.
        if (offsetAt(candidate) == offset && (!found || candidate < *found)) {
            found = candidate;
        }
    }
    // No instant shows this wall time: it lies in a gap, and taking the offset
    // from before the gap moves it forward by the gap's length.
    const std::int64_t unix = found ? *found : wall - *before;
    return static_cast<double>(unix - static_cast<std::int64_t>(unixOffset)) + civil.fraction;
}

std::optional<Instant> nextYear(Instant when) {
    std::optional<Civil> civil = local(when);
    if (!civil || civil->year >= 9999) {
        return std::nullopt;
    }
    civil->year += 1;
    if (civil->month == 2 && civil->day == 29 && !leap(civil->year)) {
        civil->day = 28;
    }
    return instant(*civil);
}

std::optional<std::int64_t> year(Instant when) {
    const auto civil = local(when);
    if (!civil) {
        return std::nullopt;
    }
    return civil->year;
}

std::optional<Instant> startOfDay(Instant when) {
    std::optional<Civil> civil = local(when);
    if (!civil) {
        return std::nullopt;
    }
    civil->hour = 0;
    civil->minute = 0;
    civil->second = 0;
    civil->fraction = 0;
    return instant(*civil);
}

std::optional<Instant> onDay(Instant when, std::int64_t year, int month, int dayOfMonth) {
    std::optional<Civil> civil = local(when);
    if (!civil) {
        return std::nullopt;
    }
    civil->year = year;
    civil->month = month;
    civil->day = dayOfMonth;
    return instant(*civil);
}

} // namespace quillbox::dates
