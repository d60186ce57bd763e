// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/systemclock.h"

#include <ctime>

namespace zimo {

// Reads the system's clocks anew on each call and keeps no state: intervals come from the
// monotonic clock, which setting the date does not move, the calendar time from the local time
// zone.
std::int64_t SystemClock::MonotonicSeconds() const {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::int64_t>(ts.tv_sec);
}

std::int64_t SystemClock::MonotonicMilliseconds() const {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // 1 s and 500000000 ns give 1500.
    return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

LocalDateTime SystemClock::LocalNow() const {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    LocalDateTime t;
    t.year = tm.tm_year + 1900;
    t.month = tm.tm_mon + 1;
    t.day = tm.tm_mday;
    t.hour = tm.tm_hour;
    t.minute = tm.tm_min;
    t.second = tm.tm_sec > 59 ? 59 : tm.tm_sec; // a leap second reads as :59
    // Sunday, 0 in tm_wday, becomes 1.
    t.weekday = tm.tm_wday + 1;
    return t;
}

} // namespace zimo
