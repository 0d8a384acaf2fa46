#include "model/tables.h"

#include "model/dates.h"

#include <ctime>

namespace quillbox {

std::int64_t nowYear() {
    // A function-local static is initialised once, even with several threads.
    static const std::int64_t year = [] {
        if (const auto local = dates::year(dates::now())) {
            return *local;
        }
        // The clock is outside the years 1 to 9999: fall back to the C library.
        const std::time_t now = std::time(nullptr);
        std::tm parts{};
        ::localtime_r(&now, &parts);
        return static_cast<std::int64_t>(parts.tm_year) + 1900;
    }();
    return year;
}

} // namespace quillbox
