#pragma once

#include <charconv>
#include <cstdint>
#include <string>

namespace quillbox {

// Appends `value` in decimal ASCII digits, zero-padded to at least `width`
// digits; never follows the user's locale.
inline void appendDigits(std::string& out, std::uint64_t value, std::size_t width) {
    char digits[24];
    const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    const auto length = static_cast<std::size_t>(end - digits);
    if (length < width) {
        out.append(width - length, '0');
    }
    out.append(digits, length);
}

} // namespace quillbox
