#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace quillbox {

// The amount text of the entry sheet as whole cents: US dollars in ASCII
// digits, 1 to 10 before an optional full stop and 1 or 2 after it, nothing
// else (no sign, separator or space anywhere). Read as an exact decimal, never
// through floating point or the locale. Nothing when the text has another
// form or the value is not greater than zero.
std::optional<std::int64_t> parseAmount(std::string_view text);

} // namespace quillbox
