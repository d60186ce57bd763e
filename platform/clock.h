// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace zimo {

// Local calendar date and time of day, as the user's wall clock shows it.
struct LocalDateTime {
    int year = 2000;
    int month = 1;   // 1-12
    int day = 1;     // 1-31
    int hour = 0;    // 0-23
    int minute = 0;  // 0-59
    int second = 0;  // 0-59
    int weekday = 7; // 1 = Sunday ... 7 = Saturday
};

// The one source of time. Everything that depends on time asks an injected clock,
// so tests can set any date and move on without waiting.
class Clock {
public:
    virtual ~Clock() = default;
    // Seconds since an arbitrary fixed point; never goes back and never wraps.
    virtual std::int64_t MonotonicSeconds() const = 0;
    // The same clock in milliseconds, for the few waits finer than a second.
    virtual std::int64_t MonotonicMilliseconds() const { return MonotonicSeconds() * 1000; }
    virtual LocalDateTime LocalNow() const = 0;
};

} // namespace zimo
