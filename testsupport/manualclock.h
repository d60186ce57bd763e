// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/clock.h"

namespace zimo {

// A clock that stands still until told to move: set it to any date and time, then
// advance it in steps. The monotonic count and the wall clock move together.
class ManualClock final : public Clock {
public:
    ManualClock();
    ManualClock(int year, int month, int day, int hour, int minute, int second);

    std::int64_t MonotonicSeconds() const override { return monotonic_; }
    LocalDateTime LocalNow() const override;

    // Sets the wall clock only; the monotonic count keeps its value.
    void Set(int year, int month, int day, int hour, int minute, int second);
    void SetMonotonic(std::int64_t seconds) { monotonic_ = seconds; }
    void AdvanceSeconds(std::int64_t seconds);
    void AdvanceSecond() { AdvanceSeconds(1); }
    void AdvanceDay() { AdvanceSeconds(86400); }

private:
    std::int64_t monotonic_ = 0;
    std::int64_t wallSeconds_ = 0; // seconds since 1970-01-01 00:00 of the local calendar
};

} // namespace zimo
