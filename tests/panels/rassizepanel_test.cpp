// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <limits>
#include <utility>

#include "core/profiler.h"
#include "panels/mainpanels.h"
#include "panels/rassizepanel.h"
#include "tests/panels/panelfixture.h"
#include "tests/support/fakecounters.h"
#include "testsupport/manualclock.h"

namespace zimo {
namespace {

// Runs a send-rate panel together with its meter as a timer would, on a hand-moved clock and a
// fake counter. Each frame polls the meter, hands over a reading if a sample is due, and then lets
// the panel step, so the shown rate trails the measured one. The tests check that trailing, the
// change of title and colour with traffic, the state of rest, the number formats and how the
// display mode is kept.
class RatePanelTest : public testing::Test {
protected:
    RatePanelTest() {
        panel = std::make_unique<trassendsizepanel>(&owner, test::Setup(folder));
        panel->SetTitleColor(16711680);
        panel->Loaded();
    }
    // One panel-timer tick a second later with the counter at `count`.
    void Tick(std::int64_t count, int seconds = 1) {
        counters.sent = count;
        Frame(seconds);
    }
    // What the monitor's panel timer does: the meter's sample, if one is due, handed to
    // the panel before its step.
    void Frame(int seconds = 0) {
        now += seconds;
        if (meter.Poll(now)) {
            panel->SetReading(meter.Reading());
        }
        panel->Animate();
    }
    bool Resting() const { return meter.Resting() && panel->AtTarget(); }

    test::TempFolder folder;
    test::SeeThroughOwner owner;
    test::FakeCounters counters;
    // Built from counters, so it has to be declared after it.
    RateMeter meter{counters, TrafficDirection::Send};
    std::int64_t now = 1000;
    // Last, so that the panel goes before the owner, its Qt parent, which would otherwise delete
    // it first.
    std::unique_ptr<trassendsizepanel> panel;
};

TEST_F(RatePanelTest, AnIntervalWithoutGrowthEmptiesTheWindowAndIdles) {
    meter.Start();
    Tick(1000);
    Tick(4000);
    EXPECT_EQ(panel->Title(), "Sending");
    EXPECT_EQ(panel->TitleColor(), 255);
    const int shown = panel->Position();
    EXPECT_GT(shown, 0);
    // The counter stays at 4000 for one interval: the rate falls to 0 at once instead of averaging
    // out, while the shown position only begins to fall.
    Tick(4000);
    EXPECT_EQ(meter.averagerate(), 0);
    EXPECT_EQ(panel->Title(), "Sent");
    EXPECT_EQ(panel->TitleColor(), 16711680) << "the assigned colour";
    EXPECT_EQ(panel->ValueColor(), 0);
    EXPECT_LT(panel->Position(), shown);
}

TEST_F(RatePanelTest, StepsCloseAFractionOfTheGap) {
    meter.Start();
    panel->setstepdivisor(30);
    Tick(1000);
    const int before = panel->Position();
    Tick(4000);
    // Animate paints twice: steps of 100 and 96 from 0 towards 3000.
    EXPECT_EQ(before, 0);
    EXPECT_EQ(panel->Position(), 196);
    panel->Paint();
    // The third step is trunc((3000 - 196) / 30) = 93, which makes 289.
    EXPECT_EQ(panel->Position(), 196 + 93);
    EXPECT_EQ(panel->Value(), "289B/sec");
}

TEST_F(RatePanelTest, SmallGapMovesByOne) {
    meter.Start();
    panel->setstepdivisor(30);
    Tick(1000);
    Tick(1006);
    // The lock keeps SetPosition from painting, so only EndUpdate's paint steps. The target is 6
    // and the gap 1; 1 / 30 is 0, and without a least step of 1 the panel would never arrive.
    panel->BeginUpdate();
    panel->SetPosition(5);
    panel->EndUpdate();
    EXPECT_EQ(panel->Position(), 6);
}

TEST_F(RatePanelTest, NoCounterStaysAtZero) {
    counters.sent = -1;
    meter.Start();
    // Two samples of -1 must not be taken for traffic.
    Tick(-1);
    Tick(-1);
    EXPECT_EQ(meter.averagerate(), 0);
    EXPECT_LE(meter.lastintervalbytes(), 0);
    EXPECT_EQ(panel->Value(), "0B/sec");
    EXPECT_EQ(panel->Title(), "Sent");
}

// At rest once stopped, sampled since and shown at 0; a tick then changes nothing.
TEST_F(RatePanelTest, RestsOnceStoppedSampledAndShownAtItsTarget) {
    EXPECT_FALSE(Resting()) << "not sampled yet";
    panel->setstepdivisor(30);
    meter.Start();
    Tick(1000);
    Tick(31000);
    Tick(61000);
    EXPECT_FALSE(Resting());
    meter.Stop();
    int ticks = 0;
    // The limit ends the loop if rest never comes; the check of Resting further down then fails.
    for (; !Resting() && ticks < 1000; ++ticks) {
        counters.sent += 500; // a stopped counter is not read
        // The clock moves on in one frame of thirty, so the others just let the panel step towards
        // its target.
        Frame(ticks % 30 == 0 ? 1 : 0);
    }
    EXPECT_GT(ticks, 90) << "the shown rate falls to 0 first, by steps";
    EXPECT_EQ(panel->Position(), 0);
    const std::string value = panel->Value();
    const std::int64_t interval = meter.lastintervalbytes();
    Tick(99000, 5);
    EXPECT_TRUE(Resting());
    EXPECT_EQ(panel->Position(), 0);
    EXPECT_EQ(panel->Value(), value);
    EXPECT_EQ(meter.lastintervalbytes(), interval);
    EXPECT_EQ(meter.averagerate(), 0);
}

// The value is the shown rate with its digits in groups of three.
TEST_F(RatePanelTest, ValueGroupsTheDigitsOfTheShownRate) {
    panel->setstepdivisor(std::numeric_limits<int>::max()); // one step moves by 1
    // With this divisor a smaller gap truncates to a step of 0 and 1 is used instead; a gap of
    // 2147483647 gives exactly 1. The case 2147483646 is the largest that can be tried, since
    // shown + 1 must fit an int.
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

TEST_F(RatePanelTest, NotActiveBeforeLoading) {
    trasreceivesizepanel receive(&owner, test::Setup(folder));
    RateMeter receivemeter(counters, TrafficDirection::Receive);
    receive.Setdisplaymode(RateDisplayMode::Title); // as the layout sets it: titles, not amounts
    counters.received = 0;
    receivemeter.Start();
    counters.received = 500;
    ASSERT_TRUE(receivemeter.Poll(now + 1));
    receive.SetReading(receivemeter.Reading());
    // The reading has traffic in it, yet the title must stay at rest until Loaded has run; the
    // reading is kept, so a single Paint afterwards changes the title.
    receive.Animate();
    EXPECT_GT(receivemeter.lastintervalbytes(), 0);
    EXPECT_EQ(receive.Title(), "Received");
    receive.Loaded();
    receive.Paint();
    EXPECT_EQ(receive.Title(), "Receiving");
}

TEST_F(RatePanelTest, ValueIsTheRateInEveryModeAndTheTitleRowMayShowTheAmount) {
    counters.sent = 1000; // what the link had counted before this connection
    meter.Start();
    Tick(1000);
    // The 1000 bytes counted before the connection drop out of the amount: 1,500,000 are left, and
    // 1,500,000 / 1,048,576 = 1.43 is shown as 1.4MB.
    Tick(1000 + 1'500'000);
    for (const RateDisplayMode mode :
         {RateDisplayMode::TotalBytes, RateDisplayMode::Title, RateDisplayMode::ShortTotal}) {
        panel->Setdisplaymode(mode);
        EXPECT_TRUE(panel->Value().ends_with("B/sec")) << static_cast<int>(mode);
    }
    panel->Setdisplaymode(RateDisplayMode::Title);
    EXPECT_EQ(panel->Title(), "Sending");
    panel->Setdisplaymode(RateDisplayMode::ShortTotal);
    EXPECT_EQ(panel->Title(), "1.4MB");
    panel->Setdisplaymode(RateDisplayMode::TotalBytes);
    EXPECT_EQ(panel->Title(), "1,500,000B");
    EXPECT_EQ(panel->Center(), ""); // nothing to overlap the two rows
}

TEST(ShortAmount, UnitsOfOneThousandTwentyFour) {
    EXPECT_EQ(ShortAmount(0), "0B");
    EXPECT_EQ(ShortAmount(1023), "1023B");
    EXPECT_EQ(ShortAmount(1024), "1.0KB");
    EXPECT_EQ(ShortAmount(1536), "1.5KB");
    // 1048575 / 1024 is 1023.999; the decimal is cut off, not rounded, or this would read
    // 1024.0KB.
    EXPECT_EQ(ShortAmount(1048575), "1023.9KB");
    EXPECT_EQ(ShortAmount(5LL << 30), "5.0GB");
}

TEST(RatePanelMode, TheSendPanelKeepsItsModeAndTheReceivePanelDoesNot) {
    test::TempFolder folder;
    test::SeeThroughOwner owner;
    const auto& designs = MainWindowPanels();
    auto make = [&](bool send) -> std::unique_ptr<trassizepanel> {
        std::unique_ptr<trassizepanel> p;
        if (send) {
            p = std::make_unique<trassendsizepanel>(&owner, test::Setup(folder));
        } else {
            p = std::make_unique<trasreceivesizepanel>(&owner, test::Setup(folder));
        }
        // The design comes before Loaded, so a stored mode replaces the design's. The places 5 and
        // 4 depend on the order of MainWindowPanels.
        ApplyDesign(*p, designs[send ? 5 : 4]);
        p->Loaded();
        return p;
    };
    for (bool send : {true, false}) {
        auto first = make(send);
        EXPECT_EQ(first->displaymode(), RateDisplayMode::Title);
        first->Setdisplaymode(RateDisplayMode::ShortTotal);
        // Destroys the first panel, which writes its profile, before the next one reads it.
        first.reset();
        EXPECT_EQ(make(send)->displaymode(),
                  send ? RateDisplayMode::ShortTotal : RateDisplayMode::Title)
            << (send ? "send" : "receive");
    }
    tprofiler sendProfile("profile_rassendsizepanel", folder.path());
    EXPECT_EQ(sendProfile.readinteger("displaymode", -1), 2);
}

} // namespace
} // namespace zimo
