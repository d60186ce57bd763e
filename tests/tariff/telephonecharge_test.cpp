// SPDX-License-Identifier: GPL-3.0-or-later
#include "tariff/telephonecharge.h"

#include <gtest/gtest.h>
#include <map>

#include "testsupport/manualclock.h"

namespace zimo {
namespace {

ActiveTariff Tariff(int day, int dayTime, int evening, int eveningTime, int night, int nightTime,
                    int fixed = 0, int special = 0) {
    ActiveTariff t;
    t.teldaychargecount = day;
    t.teldaychargetime = dayTime;
    t.televeningchargecount = evening;
    t.televeningchargetime = eveningTime;
    t.telnightchargecount = night;
    t.telnightchargetime = nightTime;
    t.telfixedchargetype = fixed;
    t.telspecialchargetype = special;
    return t;
}

// A connection whose port opened at the clock's time, ticked once a second; returns the
// connection's charge after each of the given seconds.
std::map<int, int> Connect(ManualClock& clock, const ActiveTariff& tariff,
                           std::vector<int> checkpoints, TelephoneAccount& account) {
    std::map<int, int> bills;
    const int last = checkpoints.back();
    for (int t = 1; t <= last; ++t) {
        clock.AdvanceSecond();
        TelephoneTick(account, tariff, clock.LocalNow(), t);
        bills[t] = account.currenttelbill;
    }
    std::map<int, int> result;
    for (int c : checkpoints) {
        result[c] = bills[c];
    }
    return result;
}

// The wall clock t seconds after a port that opened on Monday 2026-12-14 at 10:00.
LocalDateTime Daytime(std::int64_t t) {
    ManualClock clock(2026, 12, 14, 10, 0, 0);
    clock.AdvanceSeconds(t);
    return clock.LocalNow();
}

// 2026-12-14 is a Monday, the 19th a Saturday, the 20th a Sunday.
TEST(TelephoneTick, ChargesEachUnitWhenItBegins) {
    struct Case {
        const char* name;
        int day, hour, minute;
        ActiveTariff tariff;
        std::map<int, int> expected; // connection second -> connection charge
    };
    const ActiveTariff plain = Tariff(10, 180, 10, 180, 10, 240);
    const Case cases[] = {
        {"weekday daytime", 14, 10, 0, plain, {{1, 10}, {180, 10}, {181, 20}, {361, 30}}},
        {"evening into late night",
         14,
         22,
         58,
         Tariff(10, 180, 10, 180, 7, 240),
         // second unit at 23:01:01 and third at 23:05:01, both at the night price
         {{1, 10}, {180, 10}, {181, 17}, {420, 17}, {421, 24}}},
        {"Saturday daytime uses evening",
         19,
         10,
         0,
         Tariff(99, 60, 10, 180, 5, 240),
         {{1, 10}, {181, 20}}},
        {"Sunday evening", 20, 19, 30, Tariff(99, 60, 10, 180, 5, 240), {{1, 10}, {181, 20}}},
        {"Monday 07:59 is late night",
         14,
         7,
         59,
         Tariff(99, 60, 10, 180, 5, 240),
         {{1, 5}, {59, 5}}},
        {"タイムプラス daytime",
         14,
         14,
         0,
         Tariff(99, 60, 99, 60, 99, 60, 0, 1),
         {{1, 10}, {300, 10}, {301, 20}}},
        {"タイムプラス late night",
         14,
         1,
         0,
         Tariff(99, 60, 99, 60, 99, 60, 0, 1),
         {{1, 10}, {420, 10}, {421, 20}}},
        {"エリアプラス late night",
         14,
         23,
         30,
         Tariff(99, 60, 99, 60, 99, 60, 0, 2),
         {{1, 10}, {240, 10}, {241, 20}}},
        {"テレホーダイ late night is free",
         14,
         23,
         30,
         Tariff(10, 180, 10, 180, 10, 240, 3),
         {{1, 0}, {3600, 0}}},
        {"テレホーダイ with タイムプラス",
         14,
         23,
         30,
         Tariff(99, 60, 99, 60, 99, 60, 1, 1),
         {{1, 0}, {2000, 0}}},
        // night units at 1, 241, 481 and 721 (08:02:01): only the last one is paid
        {"テレホーダイ until 08:00",
         14,
         7,
         50,
         Tariff(10, 180, 10, 180, 10, 240, 2),
         {{600, 0}, {720, 0}, {721, 10}, {901, 20}}},
        {"unknown discount counts as none",
         14,
         10,
         0,
         Tariff(10, 180, 10, 180, 10, 240, 0, 7),
         {{1, 10}, {181, 20}}},
    };
    for (const auto& c : cases) {
        ManualClock clock(2026, 12, c.day, c.hour, c.minute, 0);
        TelephoneAccount account;
        account.totaltelbill = 1000;
        std::vector<int> checkpoints;
        for (const auto& [second, bill] : c.expected) {
            checkpoints.push_back(second);
        }
        EXPECT_EQ(Connect(clock, c.tariff, checkpoints, account), c.expected) << c.name;
        EXPECT_EQ(account.totaltelbill, 1000 + account.currenttelbill) << c.name;
    }
}

TEST(TelephoneTick, LateTicksCatchUpAndBoundaryTicksWait) {
    const ActiveTariff t = Tariff(10, 180, 10, 180, 10, 240);
    TelephoneAccount a;
    TelephoneTick(a, t, Daytime(1), 1);
    EXPECT_EQ(a.currenttelbill, 10);
    TelephoneTick(a, t, Daytime(360), 360); // unit 2 began at 181; 360 is unit 3's boundary
    EXPECT_EQ(a.currenttelbill, 20);
    TelephoneTick(a, t, Daytime(361), 361);
    EXPECT_EQ(a.currenttelbill, 30);
    TelephoneTick(a, t, Daytime(1000), 1000); // units 4 to 6 began at 541, 721 and 901
    EXPECT_EQ(a.currenttelbill, 60);
    EXPECT_EQ(a.telunitstart, 1080);
    EXPECT_EQ(a.telunitend, 1260);
}

// Ticks held up across a band boundary (a sound that plays to its end, say) charge what
// ticks on time would have: each unit caught up on is priced, given its length and
// judged free or not by the band in which it began.
TEST(TelephoneTick, HeldUpTicksChargeAsTicksOnTime) {
    struct Case {
        const char* name;
        int day, hour, minute, second; // when the port opened (the 14th is a Monday)
        ActiveTariff tariff;
        int last, next; // the last tick before the hold-up (0: none) and the late one
        int end;
    };
    const Case cases[] = {
        {"across 08:00", 14, 7, 45, 0, Tariff(10, 60, 10, 180, 10, 240), 60, 1260, 1500},
        {"across 19:00", 14, 18, 50, 0, Tariff(20, 180, 10, 240, 5, 300), 30, 1230, 1500},
        {"across 23:00", 14, 22, 45, 0, Tariff(20, 180, 10, 180, 10, 240), 10, 1210, 1500},
        {"テレホーダイ across 23:00", 14, 22, 45, 0, Tariff(20, 180, 10, 60, 10, 240, 1), 10, 1210,
         1500},
        {"テレホーダイ across 08:00", 14, 7, 50, 0, Tariff(10, 60, 10, 180, 10, 240, 2), 5, 1205,
         1500},
        {"across midnight into Monday", 13, 23, 50, 0, Tariff(20, 180, 10, 180, 5, 240), 10, 2410,
         2500},
        {"across midnight and Monday 08:00", 13, 23, 50, 0, Tariff(20, 180, 10, 180, 5, 240), 10,
         30010, 30500},
        {"first tick after the port opened at 18:59:58", 14, 18, 59, 58,
         Tariff(20, 180, 10, 240, 5, 300), 0, 4, 600},
    };
    for (const auto& c : cases) {
        ManualClock onTimeClock(2026, 12, c.day, c.hour, c.minute, c.second);
        ManualClock heldClock = onTimeClock;
        TelephoneAccount onTime;
        TelephoneAccount held;
        for (int t = 1; t <= c.end; ++t) {
            onTimeClock.AdvanceSecond();
            heldClock.AdvanceSecond();
            TelephoneTick(onTime, c.tariff, onTimeClock.LocalNow(), t);
            if (t <= c.last || t >= c.next) {
                TelephoneTick(held, c.tariff, heldClock.LocalNow(), t);
            }
            if (t == c.next || t == c.end) {
                EXPECT_EQ(held.currenttelbill, onTime.currenttelbill) << c.name << " at " << t;
                EXPECT_EQ(held.totaltelbill, onTime.totaltelbill) << c.name << " at " << t;
                EXPECT_EQ(held.telunitstart, onTime.telunitstart) << c.name << " at " << t;
            }
        }
    }
}

TEST(TelephoneTick, FirstTickLateStillChargesEveryUnit) {
    TelephoneAccount a;
    TelephoneTick(a, Tariff(10, 180, 10, 180, 10, 240), Daytime(400), 400);
    EXPECT_EQ(a.currenttelbill, 30);
}

TEST(TelephoneTick, ZeroOrNegativeUnitChargesNothingAndTheWindowFollowsTheTime) {
    for (int length : {0, -5}) {
        TelephoneAccount a;
        TelephoneTick(a, Tariff(10, length, 10, length, 10, length), Daytime(1000000), 1000000);
        EXPECT_EQ(a.currenttelbill, 0);
        EXPECT_EQ(a.telunitstart, 1000000);
    }
}

// A night without units is free, and the day's first unit begins at 08:00: the night's
// hours are not billed at the daytime price when the day begins.
TEST(TelephoneTick, BandWithoutUnitsLeavesNothingToCatchUpInTheNextBand) {
    for (int length : {0, -5}) {
        ManualClock clock(2026, 12, 14, 7, 50, 0); // a Monday
        TelephoneAccount a;
        // 07:50:01 is second 1, 07:59:59 second 599, 08:00:00 second 600: the day's
        // units begin at 600 and 780.
        EXPECT_EQ(Connect(clock, Tariff(10, 180, 10, 180, 10, length), {599, 600, 779, 780}, a),
                  (std::map<int, int>{{599, 0}, {600, 10}, {779, 10}, {780, 20}}))
            << length;
        EXPECT_EQ(a.totaltelbill, 20) << length;
    }
}

// A unit window near 2^31 seconds moves on past it instead of wrapping round, so the
// tick ends.
TEST(TelephoneTick, UnitStartNearTwoToTheThirtyFirstEnds) {
    constexpr std::int64_t start = 2147483647 - 50;
    TelephoneAccount a;
    a.telunitstart = start;
    a.telunitend = start + 180;
    TelephoneTick(a, Tariff(10, 180, 10, 180, 10, 240), Daytime(2147483647), 2147483647);
    EXPECT_EQ(a.currenttelbill, 10);
    EXPECT_EQ(a.telunitstart, start + 180);
    TelephoneTick(a, Tariff(10, 180, 10, 180, 10, 240), Daytime(start + 360), start + 360);
    EXPECT_EQ(a.currenttelbill, 20);
    EXPECT_EQ(a.telunitstart, start + 360);
    EXPECT_EQ(a.telunitend, start + 540);
}

TEST(TelephoneTick, BillsPastTwoToTheThirtyFirstKeepCounting) {
    TelephoneAccount a;
    a.totaltelbill = 2147483647 - 5;
    TelephoneTick(a, Tariff(10, 180, 10, 180, 10, 240), Daytime(1), 1);
    EXPECT_EQ(a.totaltelbill, 2147483647 + std::int64_t{5});
}

TEST(TelephoneUnit, HolidayDaytimeUsesEveningValues) {
    const ActiveTariff t = Tariff(1, 2, 3, 4, 5, 6);
    EXPECT_EQ(TelephoneUnit(WeekdayDaytime, t).yen, 1);
    EXPECT_EQ(TelephoneUnit(Evening, t).seconds, 4);
    EXPECT_EQ(TelephoneUnit(HolidayDaytime, t).yen, 3);
    EXPECT_EQ(TelephoneUnit(LateNight, t).seconds, 6);
}

TEST(FlatRateMonthlyFee, OneFeePerService) {
    const int fees[] = {0, 1800, 3600, 2400, 4800, 0};
    for (int type = 0; type < 6; ++type) {
        EXPECT_EQ(FlatRateMonthlyFee(type), fees[type]) << type;
    }
}

} // namespace
} // namespace zimo
