// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/clockhelpers.h"

#include <gtest/gtest.h>

#include "testsupport/manualclock.h"

namespace zimo {
namespace {

// 2026-12-14 is a Monday; the 19th a Saturday, the 20th a Sunday.
TEST(CurrentTariffBand, FollowsHourAndWeekday) {
    struct Case {
        int day, hour, minute;
        TariffBand band;
    };
    // The times sit on both sides of each change of band: 7:59 and 8:00, 18:59 and 19:00, 22:59
    // and 23:00. Saturday the 19th counts as a holiday just as Sunday does, while the evening
    // starts at 19:00 even on a Sunday.
    const Case cases[] = {
        {14, 7, 59, LateNight},       {14, 8, 0, WeekdayDaytime},   {19, 8, 0, HolidayDaytime},
        {20, 18, 59, HolidayDaytime}, {20, 19, 0, Evening},         {18, 22, 59, Evening},
        {18, 23, 0, LateNight},       {19, 10, 0, HolidayDaytime},  {20, 19, 30, Evening},
        {14, 0, 0, LateNight},        {18, 18, 59, WeekdayDaytime},
    };
    for (const auto& c : cases) {
        ManualClock clock(2026, 12, c.day, c.hour, c.minute, 0);
        EXPECT_EQ(CurrentTariffBand(clock), c.band) << c.day << " " << c.hour << ":" << c.minute;
    }
}

TEST(ClockHelpers, ReadTheInjectedClock) {
    ManualClock clock(2026, 12, 31, 23, 59, 58);
    clock.SetMonotonic(1000);
    EXPECT_EQ(Weekday(clock), 5); // Thursday
    EXPECT_EQ(CurrentHour(clock), 23);
    EXPECT_EQ(CurrentMinute(clock), 59);
    EXPECT_EQ(CurrentSecond(clock), 58);
    // Two seconds carry 23:59:58 over midnight, so day, month, year and weekday all roll over
    // together. The monotonic count moves along, from 1000 to 1002.
    clock.AdvanceSeconds(2);
    EXPECT_EQ(CurrentDay(clock), 1);
    EXPECT_EQ(CurrentMonth(clock), 1);
    EXPECT_EQ(CurrentYear(clock), 2027);
    EXPECT_EQ(Weekday(clock), 6);
    EXPECT_EQ(SecondsSinceStart(clock), 1002);
}

TEST(ClockHelpers, OneReadingHoldsBothTimesAndItsBand) {
    ManualClock clock(2026, 12, 14, 22, 59, 59);
    clock.SetMonotonic(5000);
    // Taken in the last second of the evening band. The clock then moves to 23:00:00, so the
    // checks on the reading fail if it follows the clock.
    const ClockReading now = ReadClock(clock);
    clock.AdvanceSecond();
    EXPECT_EQ(now.monotonic, 5000);
    EXPECT_EQ(now.local.hour, 22);
    EXPECT_EQ(now.local.second, 59);
    EXPECT_EQ(TariffBandAt(now.local), Evening);
    EXPECT_EQ(CurrentTariffBand(clock), LateNight);
}

TEST(ClockHelpers, SecondsSinceStartDoesNotWrapAfterManyDays) {
    ManualClock clock;
    const auto before = SecondsSinceStart(clock);
    for (int i = 0; i < 30; ++i) {
        clock.AdvanceDay();
    }
    // Thirty days are 2,592,000,000 milliseconds, more than a signed 32-bit count can hold
    // (2,147,483,647).
    EXPECT_EQ(SecondsSinceStart(clock) - before, 30 * 86400);
}

} // namespace
} // namespace zimo
