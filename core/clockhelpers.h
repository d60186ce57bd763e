// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "platform/clock.h"

namespace zimo {

// The telephone time band of a clock time.
enum TariffBand : int {
    WeekdayDaytime = 0, // 08:00-18:59, Monday to Friday
    Evening = 1,        // 19:00-22:59, every day
    LateNight = 2,      // 23:00-07:59, every day
    HolidayDaytime = 3, // 08:00-18:59, Saturday and Sunday
};

// weekday: 1 = Sunday ... 7 = Saturday. Public holidays are not recognised.
TariffBand TariffBandAt(int hour, int weekday);
TariffBand TariffBandAt(const LocalDateTime& time);

// One reading of the clock: the monotonic seconds and the local date and time, taken
// together at the start of a tick and handed to each of its steps, so that no step sees
// a later second than another.
struct ClockReading {
    std::int64_t monotonic = 0;
    LocalDateTime local;
};
ClockReading ReadClock(const Clock& clock);

TariffBand CurrentTariffBand(const Clock& clock);
int Weekday(const Clock& clock);
int CurrentHour(const Clock& clock);
int CurrentMinute(const Clock& clock);
int CurrentSecond(const Clock& clock);
int CurrentDay(const Clock& clock);
int CurrentMonth(const Clock& clock);
int CurrentYear(const Clock& clock);
// Only differences between two readings mean anything.
std::int64_t SecondsSinceStart(const Clock& clock);

} // namespace zimo
