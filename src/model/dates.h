#pragma once

#include "model/record.h"

#include <cstdint>
#include <optional>
#include <string>

// Calendar questions about instants, answered in the user's time zone (TZ or
// /etc/localtime, through localtime_r/mktime). Only local years 1 to 9999 have
// a day; outside that range every answer is "none" and no double is ever cast
// out of range.
namespace quillbox::dates {

// Seconds between 1970-01-01 and 2001-01-01.
inline constexpr double unixOffset = 978307200.0;

struct Civil {
    std::int64_t year = 1;
    int month = 1; // 1..12
    int day = 1;   // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
    double fraction = 0; // 0 <= fraction < 1
};

// The current moment.
Instant now();
// The local date and time of an instant.
std::optional<Civil> local(Instant instant);
// The instant of a local date and time. A time in a DST gap moves forward by
// the gap's length; a time in a repeated hour takes the earlier instant.
std::optional<Instant> instant(const Civil& civil);
// The same local date and time one calendar year later; 29 February becomes
// 28 February. Keeps the fraction of a second.
std::optional<Instant> nextYear(Instant instant);
// The local calendar year of an instant.
std::optional<std::int64_t> year(Instant instant);
// Start of the local day that holds `instant`.
std::optional<Instant> startOfDay(Instant instant);
// `instant` moved to another local day, keeping its local time of day.
std::optional<Instant> onDay(Instant instant, std::int64_t year, int month, int day);

} // namespace quillbox::dates
