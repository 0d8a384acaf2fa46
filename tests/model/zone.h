#pragma once

#include "model/dates.h"

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace quillbox::testing {

// Sets TZ for the life of the value, and puts the old zone back after.
class Zone {
public:
    explicit Zone(const char* name) {
        if (const char* old = std::getenv("TZ")) {
            old_ = old;
        }
        ::setenv("TZ", name, 1);
        ::tzset();
    }
    ~Zone() {
        if (old_) {
            ::setenv("TZ", old_->c_str(), 1);
        } else {
            ::unsetenv("TZ");
        }
        ::tzset();
    }
    Zone(const Zone&) = delete;
    Zone& operator=(const Zone&) = delete;

private:
    std::optional<std::string> old_;
};

// The instant of a local date and time in the current zone.
inline Instant at(std::int64_t year, int month, int day, int hour = 0, int minute = 0,
                  int second = 0, double fraction = 0) {
    return *dates::instant(dates::Civil{year, month, day, hour, minute, second, fraction});
}

} // namespace quillbox::testing
