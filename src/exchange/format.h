#pragma once

#include "model/record.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quillbox {

// One spreadsheet-safe CSV row ending in CR LF: every field quoted, quotes
// doubled, and an apostrophe before a field whose trimmed text starts with
// one of "=+-@" (tested on its first code point).
std::string csv(const std::vector<std::string>& fields);
// Cents as dollars: "%lld.%02lld", never locale-dependent.
std::string usd(std::int64_t cents);
// The local date of an instant in a fixed POSIX form. Supports the pattern
// letters yyyy, MM and dd with literal separators ("yyyy-MM-dd", "yyyyMMdd").
// Empty when the instant has no local day (years outside 1 to 9999).
std::string dayString(Instant date, std::string_view pattern);

} // namespace quillbox
