// SPDX-License-Identifier: GPL-3.0-or-later
#include "tariff/providercharge.h"

#include <gtest/gtest.h>
#include <vector>

namespace zimo {
namespace {

ActiveTariff Provider(int yen, int seconds, int includedTime = 0, int cap = 0) {
    ActiveTariff t;
    t.provideradditionalchargecount = yen;
    t.provideradditionalchargetime = seconds;
    t.providerlimittime = includedTime;
    t.providerlimitbill = cap;
    return t;
}

struct Connection {
    ProviderAccount account;
    int monthTime = 0; // the month's provider time before this connection
    // Ticks at the given connection seconds; the month's time includes this connection's.
    void Tick(const ActiveTariff& t, int m) { ProviderTick(account, t, m, monthTime + m); }
    void TickEverySecond(const ActiveTariff& t, int from, int to) {
        for (int m = from; m <= to; ++m) {
            Tick(t, m);
        }
    }
};

TEST(ProviderTick, ChargesEachUnitWhenItBegins) {
    Connection r;
    const ActiveTariff t = Provider(10, 180);
    r.TickEverySecond(t, 1, 180);
    EXPECT_EQ(r.account.currentproviderbill, 10);
    r.Tick(t, 181);
    EXPECT_EQ(r.account.currentproviderbill, 20);
    EXPECT_EQ(r.account.totalproviderbill, 20); // a cap of 0 is no cap, even at a bill of 0
}

TEST(ProviderTick, IncludedTimeCountsThisConnectionOnce) {
    struct Case {
        int monthTimeBefore;
        int lastSecond;
        int expected;
    };
    // 3600 s included: before 3500 s, unit 1 starts at month second 3501 (free) and unit 2
    // at 3681 (paid).
    const Case cases[] = {{3500, 180, 0}, {3500, 181, 10}, {3599, 1, 0},
                          {3600, 1, 10},  {0, 3600, 0},    {0, 3601, 10}};
    for (const auto& c : cases) {
        Connection r;
        r.monthTime = c.monthTimeBefore;
        r.TickEverySecond(Provider(10, 180, 3600), 1, c.lastSecond);
        EXPECT_EQ(r.account.currentproviderbill, c.expected)
            << c.monthTimeBefore << " + " << c.lastSecond;
    }
}

TEST(ProviderTick, CapStopsTheBillAndKeepsTheConnectionCharge) {
    Connection r;
    r.account.totalproviderbill = 2000; // the month's fixed charges
    const ActiveTariff t = Provider(10, 180, 0, 2025);
    const std::vector<std::pair<int, int>> steps = {{1, 10}, {181, 20}, {361, 25}, {541, 25}};
    for (const auto& [second, bill] : steps) {
        r.TickEverySecond(t, second, second);
        EXPECT_EQ(r.account.currentproviderbill, bill) << second;
    }
    EXPECT_EQ(r.account.totalproviderbill, 2025);
    EXPECT_EQ(r.account.providerunitstart, 720); // the window moves on all the same
}

TEST(ProviderTick, LateTicksCatchUpJudgingEachUnitByItsOwnTime) {
    Connection r;
    r.monthTime = 3400;
    const ActiveTariff t = Provider(10, 100, 3600);
    r.Tick(t, 1);   // month second 3401: free
    r.Tick(t, 450); // units at 101 (3501, free), 201 (3601), 301, 401: three paid
    EXPECT_EQ(r.account.currentproviderbill, 30);
    r.Tick(t, 500); // boundary of the next unit: waits
    EXPECT_EQ(r.account.currentproviderbill, 30);
    r.Tick(t, 501);
    EXPECT_EQ(r.account.currentproviderbill, 40);
}

TEST(ProviderTick, ZeroUnitLengthChargesNothing) {
    Connection r;
    r.TickEverySecond(Provider(10, 0), 1, 100);
    EXPECT_EQ(r.account.currentproviderbill, 0);
}

// The service's tariff changes during a connection from no metered units to 10 yen per
// 180 s: the first unit begins then, and the free time before is not charged after all.
TEST(ProviderTick, TimeWithoutUnitsIsNotChargedWhenUnitsBegin) {
    for (int length : {0, -5}) {
        Connection r;
        r.TickEverySecond(Provider(10, length), 1, 1000);
        EXPECT_EQ(r.account.providerunitstart, 1000) << length;
        r.Tick(Provider(10, 180), 1001);
        EXPECT_EQ(r.account.currentproviderbill, 10) << length;
        r.TickEverySecond(Provider(10, 180), 1002, 1180);
        EXPECT_EQ(r.account.currentproviderbill, 10) << length;
        r.Tick(Provider(10, 180), 1181);
        EXPECT_EQ(r.account.currentproviderbill, 20) << length;
    }
}

TEST(ProviderTick, UnitStartNearTwoToTheThirtyFirstEnds) {
    constexpr std::int64_t start = 2147483647 - 50;
    ProviderAccount a;
    a.providerunitstart = start;
    a.providerunitend = start + 180;
    ProviderTick(a, Provider(10, 180), 2147483647, 2147483647);
    EXPECT_EQ(a.currentproviderbill, 10);
    EXPECT_EQ(a.providerunitstart, start + 180);
    ProviderTick(a, Provider(10, 180), start + 360, start + 360);
    EXPECT_EQ(a.currentproviderbill, 20);
    EXPECT_EQ(a.providerunitstart, start + 360);
}

TEST(ProviderTick, MonthsPastTwoToTheThirtyFirstStillPassTheIncludedTime) {
    ProviderAccount a;
    a.totalproviderbill = 2147483647 - 5;
    ProviderTick(a, Provider(10, 180, 3600), 1, std::int64_t{1} << 32);
    EXPECT_EQ(a.currentproviderbill, 10);
    EXPECT_EQ(a.totalproviderbill, 2147483647 + std::int64_t{5});
}

} // namespace
} // namespace zimo
