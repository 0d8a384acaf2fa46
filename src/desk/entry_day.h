#pragma once

#include "model/record.h"

#include <cstdint>
#include <optional>

namespace quillbox {

// The transaction date an entry of tax year `year` takes from `when`: the
// same local day and month in `year` (28 February for 29 February where the
// year has none) at the same local time of day; `when` itself when it lies in
// `year`. Nothing for Permanent (year 0), outside the years 1 to 9999 or when
// `when` has no local day.
std::optional<Instant> dayInYear(Instant when, std::int64_t year);

} // namespace quillbox
