// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/ratemeter.h"

#include <gtest/gtest.h>

#include "tests/support/fakecounters.h"

namespace zimo {
namespace {

class RateMeterTest : public testing::Test {
protected:
    // One poll a second later with the counter at `count`.
    void Tick(std::int64_t count, int seconds = 1) {
        counters.sent = count;
        now += seconds;
        meter.Poll(now);
    }

    test::FakeCounters counters;
    RateMeter meter{counters, TrafficDirection::Send};
    std::int64_t now = 1000;
};

TEST_F(RateMeterTest, AveragesTheRatesOfTheLastSamples) {
    meter.Start();
    Tick(1000);
    EXPECT_EQ(meter.lastintervalbytes(), 1000) << "the first sample computes no rate";
    EXPECT_EQ(meter.averagerate(), 0);
    Tick(3000);
    Tick(6000);
    EXPECT_EQ(meter.averagerate(), 2500);
    EXPECT_EQ(meter.lastintervalbytes(), 3000);
}

TEST_F(RateMeterTest, RateDividesByTheSecondsThatPassed) {
    meter.Start();
    Tick(1000);
    Tick(6001, 2);
    EXPECT_EQ(meter.averagerate(), 2500);
}

TEST_F(RateMeterTest, WindowKeepsTheLastSixtyRates) {
    meter.Start();
    std::int64_t count = 1;
    Tick(count);
    Tick(count += 1'000'000);
    for (int i = 0; i < 60; ++i) {
        Tick(count += 100);
    }
    EXPECT_EQ(meter.averagerate(), 100);
}

TEST_F(RateMeterTest, NoSampleBeforeASecondHasPassed) {
    meter.Start();
    Tick(1000);
    Tick(2000, 0);
    EXPECT_EQ(meter.lastintervalbytes(), 1000);
    EXPECT_FALSE(meter.Poll(now));
    EXPECT_TRUE(meter.Poll(now + 1));
}

TEST_F(RateMeterTest, CountsBeyondThirtyTwoBitsKeepTheirRate) {
    meter.Start();
    Tick(3'000'000'000);
    Tick(3'000'002'000);
    EXPECT_EQ(meter.averagerate(), 2000);
    EXPECT_EQ(meter.ReadCounter(), 3'000'002'000);
}

TEST_F(RateMeterTest, StoppingEndsTheRateAtTheNextSample) {
    meter.Start();
    Tick(1000);
    Tick(5000);
    meter.Stop();
    EXPECT_EQ(counters.stops, 1);
    EXPECT_EQ(meter.ReadCounter(), -1);
    Tick(9000);
    EXPECT_EQ(meter.averagerate(), 0);
    EXPECT_LT(meter.lastintervalbytes(), 0);
    meter.Stop();
    EXPECT_EQ(counters.stops, 1) << "stopping twice does nothing";
}

// At rest once stopped and sampled since; a poll then changes nothing.
TEST_F(RateMeterTest, RestsOnceStoppedAndSampled) {
    EXPECT_FALSE(meter.Resting()) << "not sampled yet";
    meter.Start();
    Tick(1000);
    Tick(31000);
    EXPECT_FALSE(meter.Resting());
    meter.Stop();
    Tick(32000);
    EXPECT_FALSE(meter.Resting()) << "the stop's sample still differs from the one before";
    Tick(33000);
    EXPECT_TRUE(meter.Resting());
    const RateReading before = meter.Reading();
    Tick(99000, 5);
    EXPECT_TRUE(meter.Resting());
    EXPECT_EQ(meter.lastintervalbytes(), before.lastintervalbytes);
    EXPECT_EQ(meter.averagerate(), 0);
}

// A counter that was missing at the start counts from its first reading.
TEST_F(RateMeterTest, TransferredCountsFromTheFirstReadingOfALateCounter) {
    counters.sent = -1;
    meter.Start();
    Tick(500);
    Tick(800);
    EXPECT_EQ(meter.transferredbytes(), 300);
}

// A clock that went back takes its reading as the last sample time, so the next sample
// waits a full second and the rate never divides by zero or less.
TEST_F(RateMeterTest, AClockThatWentBackWaitsASecond) {
    meter.Start();
    Tick(1000);
    Tick(2000, -10);
    EXPECT_EQ(meter.lastintervalbytes(), 1000);
    Tick(4000);
    EXPECT_EQ(meter.averagerate(), 3000);
}

} // namespace
} // namespace zimo
