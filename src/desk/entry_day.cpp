/*
 * Moves a moment to the same local day in another year, refusing years it can't place.
 */
#include "desk/entry_day.h"

#include "model/dates.h"

namespace quillbox {

std::optional<Instant> dayInYear(Instant when, std::int64_t year) {
    const std::optional<dates::Civil> civil = dates::local(when);
    if (year < 1 || year > 9999 || !civil) {
        return std::nullopt;
    }
    if (civil->year == year) {
        return when;
    }
    // Moving 29 February 2024 to 2023 or 2100 gives 28 February; 2000 keeps the 29th.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    const int day = civil->month == 2 && civil->day == 29 && !leap ? 28 : civil->day;
    return dates::onDay(when, year, civil->month, day);
}

} // namespace quillbox
