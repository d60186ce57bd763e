// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/clockhelpers.h"

namespace zimo {

// Sorts clock times into tariff bands and reads single fields from a Clock. Night is tested first
// and evening second, so the weekday counts only from 8 to 18 hours: Sunday at 20:00 is Evening.
TariffBand TariffBandAt(int hour, int weekday) {
    if (hour <= 7 || hour == 23) {
        return LateNight;
    }
    if (hour >= 19) {
        return Evening;
    }
    return (weekday == 1 || weekday == 7) ? HolidayDaytime : WeekdayDaytime;
}

TariffBand TariffBandAt(const LocalDateTime& time) {
    return TariffBandAt(time.hour, time.weekday);
}

TariffBand CurrentTariffBand(const Clock& clock) {
    return TariffBandAt(clock.LocalNow());
}

ClockReading ReadClock(const Clock& clock) {
    // Braces evaluate left to right, so the monotonic seconds are read before the local time.
    return {clock.MonotonicSeconds(), clock.LocalNow()};
}

// This and the helpers below each take a fresh reading, so two calls can fall on either side of a
// minute or midnight. Use ReadClock for values that must agree.
int Weekday(const Clock& clock) {
    return clock.LocalNow().weekday;
}
int CurrentHour(const Clock& clock) {
    return clock.LocalNow().hour;
}
int CurrentMinute(const Clock& clock) {
    return clock.LocalNow().minute;
}
int CurrentSecond(const Clock& clock) {
    return clock.LocalNow().second;
}
int CurrentDay(const Clock& clock) {
    return clock.LocalNow().day;
}
int CurrentMonth(const Clock& clock) {
    return clock.LocalNow().month;
}
int CurrentYear(const Clock& clock) {
    return clock.LocalNow().year;
}
std::int64_t SecondsSinceStart(const Clock& clock) {
    return clock.MonotonicSeconds();
}

} // namespace zimo
