#pragma once

#include <cstddef>
#include <cstdint>

// The one limit of an amount, wherever one is typed, read from a statement
// or loaded: at most ten digits of dollars and two of cents, so
// 9,999,999,999.99 is the largest and every sum of a business fits in 64 bits.
namespace quillbox::amounts {

inline constexpr std::int64_t maxCents = 999'999'999'999;
inline constexpr std::size_t maxDecimals = 2;

constexpr std::size_t digitsOf(std::int64_t value) {
    std::size_t count = 1;
    while (value >= 10) {
        value /= 10;
        ++count;
    }
    return count;
}

// Significant digits before the decimal mark that the limit allows: a reader
// can refuse a longer number without reading its value.
inline constexpr std::size_t maxWholeDigits = digitsOf(maxCents / 100);

// True when `cents` (of either sign) is within the limit.
constexpr bool allowed(std::int64_t cents) {
    return cents >= -maxCents && cents <= maxCents;
}

} // namespace quillbox::amounts
