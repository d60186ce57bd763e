// SPDX-License-Identifier: GPL-3.0-or-later
#include "testsupport/manualclock.h"

#include <chrono>

namespace zimo {

namespace {

// Keeps the wall time as a single count of seconds, so moving it is plain addition; calendar
// fields become that count when set and are worked out afresh on each read, with no time zone
// applied.
std::int64_t ToWallSeconds(int year, int month, int day, int hour, int minute, int second) {
    using namespace std::chrono;
    // A day past the month's end runs on into the next month: April 31 becomes May 1.
    const sys_days date =
        year_month_day{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                       std::chrono::day{static_cast<unsigned>(day)}};
    return static_cast<std::int64_t>(date.time_since_epoch().count()) * 86400 + hour * 3600 +
           minute * 60 + second;
}

} // namespace

ManualClock::ManualClock() : ManualClock(2000, 1, 3, 10, 0, 0) {}

ManualClock::ManualClock(int year, int month, int day, int hour, int minute, int second) {
    Set(year, month, day, hour, minute, second);
}

void ManualClock::Set(int year, int month, int day, int hour, int minute, int second) {
    wallSeconds_ = ToWallSeconds(year, month, day, hour, minute, second);
}

void ManualClock::AdvanceSeconds(std::int64_t seconds) {
    monotonic_ += seconds;
    wallSeconds_ += seconds;
}

LocalDateTime ManualClock::LocalNow() const {
    using namespace std::chrono;
    std::int64_t days = wallSeconds_ / 86400;
    std::int64_t rest = wallSeconds_ % 86400;
    // Division rounds toward zero, so times before 1970 need the day below: -1 gives day 0, rest
    // -1, corrected to day -1, rest 86399, which is 1969-12-31 23:59:59.
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    const sys_days date{std::chrono::days{days}};
    const year_month_day ymd{date};
    LocalDateTime t;
    t.year = static_cast<int>(ymd.year());
    t.month = static_cast<int>(static_cast<unsigned>(ymd.month()));
    t.day = static_cast<int>(static_cast<unsigned>(ymd.day()));
    t.hour = static_cast<int>(rest / 3600);
    t.minute = static_cast<int>(rest / 60 % 60);
    t.second = static_cast<int>(rest % 60);
    // Sunday is 1 and Saturday 7; Monday 2000-01-03 gives 2.
    t.weekday = static_cast<int>(weekday{date}.c_encoding()) + 1;
    return t;
}

} // namespace zimo
