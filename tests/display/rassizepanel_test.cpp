// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <limits>
#include <utility>

#include "core/profiler.h"
#include "display/mainpanels.h"
#include "display/rassizepanel.h"
#include "tests/display/panelfixture.h"
#include "testsupport/manualclock.h"

namespace zimo {
namespace {

// Counters set by hand. Read returns the stored number whether started or not, so a -1 from the
// panel after a stop is the panel's own doing. The received count starts at -1, which stands for
// no count.
class FakeCounters : public TrafficCounters {
public:
    void Start() override { ++starts; }
    void Stop() override { ++stops; }
    std::int64_t Read(TrafficDirection d) const override {
        return d == TrafficDirection::Send ? sent : received;
    }
    std::int64_t ConnectSpeed() const override { return 57600; }
    std::int64_t sent = 0;
    std::int64_t received = -1;
    int starts = 0;
    int stops = 0;
};

class RatePanelTest : public testing::Test {
protected:
    RatePanelTest() {
        clock.SetMonotonic(1000);
        panel = std::make_unique<trassendsizepanel>(&owner, test::Setup(folder), counters, clock);
        // With red in the low byte this is blue, so the idle title colour can be told from the
        // red, 255, shown while sending.
        panel->SetTitleColor(16711680);
        panel->Loaded();
    }
    // One panel-timer tick a second later with the counter at `count`.
    void Tick(std::int64_t count, int seconds = 1) {
        counters.sent = count;
        // Count and clock both change before Animate, so that a sample sees the new count together
        // with the time it took.
        clock.AdvanceSeconds(seconds);
        panel->Animate();
    }

    test::TempFolder folder;
    test::SeeThroughOwner owner;
    ManualClock clock;
    FakeCounters counters;
    // Declared last and so destroyed first, while the owner, counters and clock it was built with
    // still exist.
    std::unique_ptr<trassendsizepanel> panel;
};

TEST_F(RatePanelTest, AveragesTheRatesOfTheLastSamples) {
    panel->ActivityStarted();
    Tick(1000);
    EXPECT_EQ(panel->lastintervalbytes(), 1000) << "the first sample computes no rate";
    EXPECT_EQ(panel->averagerate(), 0);
    Tick(3000);
    Tick(6000);
    // The rates are 3000 - 1000 = 2000 and 6000 - 3000 = 3000, and their mean is 2500.
    EXPECT_EQ(panel->averagerate(), 2500);
    EXPECT_EQ(panel->lastintervalbytes(), 3000);
}

TEST_F(RatePanelTest, RateDividesByTheSecondsThatPassed) {
    panel->ActivityStarted();
    Tick(1000);
    Tick(6001, 2);
    // 5001 bytes in 2 seconds are 2500.5 a second; the fraction is dropped.
    EXPECT_EQ(panel->averagerate(), 2500);
}

TEST_F(RatePanelTest, WindowKeepsTheLastSixtyRates) {
    panel->ActivityStarted();
    std::int64_t count = 1;
    Tick(count);
    // One very large rate goes in first. Sixty rates of 100 must push it out: were it still kept
    // as a sixty-first, the average would be about 16,491.
    Tick(count += 1'000'000);
    for (int i = 0; i < 60; ++i) {
        Tick(count += 100);
    }
    EXPECT_EQ(panel->averagerate(), 100);
}

TEST_F(RatePanelTest, NoSampleBeforeASecondHasPassed) {
    panel->ActivityStarted();
    Tick(1000);
    Tick(2000, 0);
    EXPECT_EQ(panel->lastintervalbytes(), 1000);
}

TEST_F(RatePanelTest, AnIntervalWithoutGrowthEmptiesTheWindowAndIdles) {
    panel->ActivityStarted();
    Tick(1000);
    Tick(4000);
    EXPECT_EQ(panel->Title(), "Sending");
    EXPECT_EQ(panel->TitleColor(), 255);
    const int shown = panel->Position();
    EXPECT_GT(shown, 0);
    // No growth since the last sample. The window is emptied rather than given a 0, which would
    // leave an average of 1500; the shown position still falls by steps, not at once.
    Tick(4000);
    EXPECT_EQ(panel->averagerate(), 0);
    EXPECT_EQ(panel->Title(), "Sent");
    EXPECT_EQ(panel->TitleColor(), 16711680) << "the assigned colour";
    EXPECT_EQ(panel->ValueColor(), 0);
    EXPECT_LT(panel->Position(), shown);
}

TEST_F(RatePanelTest, StepsCloseAFractionOfTheGap) {
    panel->ActivityStarted();
    panel->setstepdivisor(30);
    Tick(1000);
    const int before = panel->Position();
    Tick(4000);
    // Animate paints twice: steps of 100 and 96 from 0 towards 3000.
    EXPECT_EQ(before, 0);
    EXPECT_EQ(panel->Position(), 196);
    // The next step is (3000 - 196) / 30, which is 93 in whole numbers.
    panel->Paint();
    EXPECT_EQ(panel->Position(), 196 + 93);
    EXPECT_EQ(panel->Value(), "289B/sec");
}

TEST_F(RatePanelTest, SmallGapMovesByOne) {
    panel->ActivityStarted();
    panel->setstepdivisor(30);
    Tick(1000);
    Tick(1006);
    // The update bracket lets the position be set and then painted. From 5 to the rate of 6 the
    // gap is 1, and 1 / 30 is 0 in whole numbers, so without a least step of 1 the position would
    // never arrive.
    panel->BeginUpdate();
    panel->SetPosition(5);
    panel->EndUpdate();
    EXPECT_EQ(panel->Position(), 6);
}

TEST_F(RatePanelTest, CountsBeyondThirtyTwoBitsKeepTheirRate) {
    panel->ActivityStarted();
    // Above 2,147,483,647, the largest signed 32-bit number, so a narrowed count would lose its
    // value.
    Tick(3'000'000'000);
    Tick(3'000'002'000);
    EXPECT_EQ(panel->averagerate(), 2000);
    EXPECT_EQ(panel->ReadCounter(), 3'000'002'000);
}

TEST_F(RatePanelTest, NoCounterStaysAtZero) {
    counters.sent = -1;
    panel->ActivityStarted();
    // A count of -1 gives no growth and no rate, so the panel keeps its idle title.
    Tick(-1);
    Tick(-1);
    EXPECT_EQ(panel->averagerate(), 0);
    EXPECT_LE(panel->lastintervalbytes(), 0);
    EXPECT_EQ(panel->Value(), "0B/sec");
    EXPECT_EQ(panel->Title(), "Sent");
}

TEST_F(RatePanelTest, StoppingEndsTheRateAtTheNextSample) {
    panel->ActivityStarted();
    Tick(1000);
    Tick(5000);
    panel->ActivityStopped();
    EXPECT_EQ(counters.stops, 1);
    // The fake still holds 5000 here; the stopped panel answers -1 without passing that number on.
    EXPECT_EQ(panel->ReadCounter(), -1);
    Tick(9000);
    EXPECT_EQ(panel->averagerate(), 0);
    // The sample goes from 5000 to -1, so the interval is negative, which ends the rate just as an
    // interval without growth does.
    EXPECT_LT(panel->lastintervalbytes(), 0);
    panel->ActivityStopped();
    EXPECT_EQ(counters.stops, 1) << "stopping twice does nothing";
}

// At rest once stopped, sampled since and shown at 0; a tick then changes nothing.
TEST_F(RatePanelTest, RestsOnceStoppedSampledAndShownAtItsTarget) {
    EXPECT_FALSE(panel->Resting()) << "not sampled yet";
    panel->setstepdivisor(30);
    panel->ActivityStarted();
    Tick(1000);
    Tick(31000);
    Tick(61000);
    EXPECT_FALSE(panel->Resting());
    panel->ActivityStopped();
    int ticks = 0;
    // The limit of 1000 ends the loop should the panel never come to rest.
    for (; !panel->Resting() && ticks < 1000; ++ticks) {
        counters.sent += 500; // a stopped counter is not read
        // The clock moves on one tick in thirty, so the other ticks only repaint and take no
        // sample.
        clock.AdvanceSeconds(ticks % 30 == 0 ? 1 : 0);
        panel->Animate();
    }
    EXPECT_GT(ticks, 90) << "the shown rate falls to 0 first, by steps";
    EXPECT_EQ(panel->Position(), 0);
    const std::string value = panel->Value();
    const std::int64_t interval = panel->lastintervalbytes();
    // New bytes and five more seconds would make a sample due in a running panel; at rest, neither
    // the value nor the last interval may change.
    Tick(99000, 5);
    EXPECT_TRUE(panel->Resting());
    EXPECT_EQ(panel->Position(), 0);
    EXPECT_EQ(panel->Value(), value);
    EXPECT_EQ(panel->lastintervalbytes(), interval);
    EXPECT_EQ(panel->averagerate(), 0);
}

// The value is the shown rate with its digits in groups of three.
TEST_F(RatePanelTest, ValueGroupsTheDigitsOfTheShownRate) {
    panel->setstepdivisor(std::numeric_limits<int>::max()); // one step moves by 1
    // One more than the shown number is passed to the setter, so 2,147,483,646 is the largest case
    // that fits an int.
    const std::pair<int, const char*> cases[] = {{0, "0B/sec"},
                                                 {999, "999B/sec"},
                                                 {1000, "1,000B/sec"},
                                                 {1234567, "1,234,567B/sec"},
                                                 {2147483646, "2,147,483,646B/sec"},
                                                 {-1234, "-1,234B/sec"}};
    for (const auto& [shown, text] : cases) {
        // The setter's paint steps once towards the target, 0.
        panel->SetPosition(shown >= 0 ? shown + 1 : shown - 1);
        EXPECT_EQ(panel->Position(), shown);
        EXPECT_EQ(panel->Value(), text);
    }
}

// A panel samples before Loaded but keeps its idle title; the same sample shows as activity once
// Loaded has run and the panel is painted again.
TEST_F(RatePanelTest, NotActiveBeforeLoading) {
    trasreceivesizepanel receive(&owner, test::Setup(folder), counters, clock);
    receive.Setdisplaymode(1); // as the layout sets it: titles, not amounts
    // The fake starts at -1; the count has to be 0 before the start for the later 500 to be
    // growth.
    counters.received = 0;
    receive.ActivityStarted();
    counters.received = 500;
    clock.AdvanceSecond();
    receive.Animate();
    EXPECT_GT(receive.lastintervalbytes(), 0);
    EXPECT_EQ(receive.Title(), "Received");
    receive.Loaded();
    receive.Paint();
    EXPECT_EQ(receive.Title(), "Receiving");
}

TEST_F(RatePanelTest, ValueIsTheRateInEveryModeAndTheTitleRowMayShowTheAmount) {
    counters.sent = 1000; // what the link had counted before this connection
    panel->ActivityStarted();
    Tick(1000);
    Tick(1000 + 1'500'000);
    for (int mode : {0, 1, 2}) {
        panel->Setdisplaymode(mode);
        EXPECT_TRUE(panel->Value().ends_with("B/sec")) << mode;
    }
    panel->Setdisplaymode(1);
    EXPECT_EQ(panel->Title(), "Sending");
    panel->Setdisplaymode(2);
    // The amount counts from ActivityStarted: 1,501,000 - 1000 = 1,500,000 bytes, and divided by
    // 1,048,576 that is 1.43, shown as 1.4.
    EXPECT_EQ(panel->Title(), "1.4MB");
    panel->Setdisplaymode(0);
    EXPECT_EQ(panel->Title(), "1,500,000B");
    EXPECT_EQ(panel->Center(), ""); // nothing to overlap the two rows
}

TEST(ShortAmount, UnitsOfOneThousandTwentyFour) {
    EXPECT_EQ(ShortAmount(0), "0B");
    EXPECT_EQ(ShortAmount(1023), "1023B");
    EXPECT_EQ(ShortAmount(1024), "1.0KB");
    EXPECT_EQ(ShortAmount(1536), "1.5KB");
    // 1048575 / 1024 is 1023.999; the tenths are cut, not rounded, or this would read 1024.0KB.
    EXPECT_EQ(ShortAmount(1048575), "1023.9KB");
    EXPECT_EQ(ShortAmount(5LL << 30), "5.0GB");
}

TEST(RatePanelMode, TheSendPanelKeepsItsModeAndTheReceivePanelDoesNot) {
    test::TempFolder folder;
    test::SeeThroughOwner owner;
    ManualClock clock;
    FakeCounters counters;
    const auto& designs = MainWindowPanels();
    auto make = [&](bool send) -> std::unique_ptr<trassizepanel> {
        std::unique_ptr<trassizepanel> p;
        if (send) {
            p = std::make_unique<trassendsizepanel>(&owner, test::Setup(folder), counters, clock);
        } else {
            p = std::make_unique<trasreceivesizepanel>(&owner, test::Setup(folder), counters,
                                                       clock);
        }
        // The design is applied before Loaded, and the send panel must still end up with its kept
        // mode.
        ApplyDesign(*p, designs[send ? 5 : 4]);
        p->Loaded();
        return p;
    };
    for (bool send : {true, false}) {
        auto first = make(send);
        EXPECT_EQ(first->displaymode(), 1);
        first->Setdisplaymode(2);
        // The first panel is gone before the second is made, so the mode can reach the second only
        // through the shared profile folder.
        first.reset();
        EXPECT_EQ(make(send)->displaymode(), send ? 2 : 1) << (send ? "send" : "receive");
    }
    tprofiler sendProfile("profile_rassendsizepanel", folder.path());
    // The default of -1 is no mode used here, so a missing entry cannot pass for a stored one.
    EXPECT_EQ(sendProfile.readinteger("displaymode", -1), 2);
}

} // namespace
} // namespace zimo
