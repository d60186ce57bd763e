// SPDX-License-Identifier: GPL-3.0-or-later
#include "testsupport/manualclock.h"

#include <gtest/gtest.h>

namespace zimo {
namespace {

// Checks a clock that tests move by hand: advancing it carries through the calendar and counts
// monotonic seconds, while Set changes the wall time alone. Weekdays run from 1 for Sunday.
TEST(ManualClock, CarriesAcrossMonthYearAndLeapDay) {
    ManualClock clock(2028, 2, 28, 23, 59, 59);
    clock.AdvanceSecond();
    LocalDateTime t = clock.LocalNow();
    EXPECT_EQ(t.month, 2);
    EXPECT_EQ(t.day, 29);
    EXPECT_EQ(t.hour, 0);
    EXPECT_EQ(t.weekday, 3); // Tuesday
    clock.Set(2026, 12, 31, 23, 59, 59);
    clock.AdvanceSecond();
    t = clock.LocalNow();
    EXPECT_EQ(t.year, 2027);
    EXPECT_EQ(t.month, 1);
    EXPECT_EQ(t.day, 1);
    EXPECT_EQ(t.weekday, 6); // Friday
    // Two single steps were made; the jump by Set between them adds nothing to the count.
    EXPECT_EQ(clock.MonotonicSeconds(), 2);
}

TEST(ManualClock, SetMovesTheWallClockOnly) {
    ManualClock clock;
    clock.AdvanceSeconds(100);
    clock.Set(2026, 12, 20, 21, 0, 0);
    EXPECT_EQ(clock.MonotonicSeconds(), 100);
    EXPECT_EQ(clock.LocalNow().weekday, 1); // Sunday
}

} // namespace
} // namespace zimo
