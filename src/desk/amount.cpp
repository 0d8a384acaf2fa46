#include "desk/amount.h"

#include "model/amounts.h"

namespace quillbox {

namespace {

bool digit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

std::optional<std::int64_t> parseAmount(std::string_view text) {
    const std::size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    if (whole.empty() || whole.size() > amounts::maxWholeDigits) {
        return std::nullopt;
    }
    if (point != std::string_view::npos &&
        (fraction.empty() || fraction.size() > amounts::maxDecimals)) {
        return std::nullopt;
    }
    std::int64_t cents = 0;
    for (const char c : whole) {
        if (!digit(c)) {
            return std::nullopt;
        }
        cents = cents * 10 + (c - '0');
    }
    // At most amounts::maxWholeDigits digits of dollars: the cents fit in 64 bits.
    cents *= 100;
    int scale = 10;
    for (const char c : fraction) {
        if (!digit(c)) {
            return std::nullopt;
        }
        cents += (c - '0') * scale;
        scale /= 10;
    }
    if (cents <= 0 || !amounts::allowed(cents)) {
        return std::nullopt;
    }
    return cents;
}

} // namespace quillbox
