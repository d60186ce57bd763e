// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/monitor/monitorfixture.h"

namespace zimo::test {
namespace {

// Moves a hand-set clock past the moments at which the monitor acts by itself, and checks what it
// did through its traces, line state, settings and view. SetUp adds one service, so each test has
// something to dial. A test sets the clock, boots the core and then lets time pass with Second or
// Seconds, or calls the tick itself. Profile values are written before Boot, while settings made
// through the core have to follow it.
class AutomaticTest : public MonitorFixture {
protected:
    void SetUp() override {
        MonitorFixture::SetUp();
        AddService(PlainService);
    }
};

TEST_F(AutomaticTest, AutoConnectAtMinuteOneOfTheHour) {
    clock.Set(2026, 12, 14, 23, 0, 29);
    Boot();
    core->SetSetting(Setting::autoconnect, 1);
    Second(); // 23:00:30
    EXPECT_EQ(core->linestate, LineClosed);
    clock.Set(2026, 12, 14, 23, 0, 59);
    Second(); // 23:01:00
    // The count of one covers both ticks, so it also shows that nothing was tried at 23:00:30.
    EXPECT_EQ(TracesStartingWith("{Zimo} - Execute Auto Connect").size(), 1u);
    EXPECT_NE(core->linestate, LineClosed);
}

TEST_F(AutomaticTest, AutoDisconnectInTheLastMinuteBeforeTheHourOnlyWhileConnected) {
    struct Case {
        int hourSetting;
        int hour;
        bool connected;
        bool disconnects;
    };
    // The setting names the hour that is about to begin: 8 acts at 7:59, and 0 wraps round to
    // 23:59. The third row is an hour early, and the fourth has the right time but no connection.
    const Case cases[] = {
        {8, 7, true, true}, {0, 23, true, true}, {8, 6, true, false}, {8, 7, false, false}};
    for (const auto& c : cases) {
        clock.Set(2026, 12, 14, c.hour, 58, 30);
        Boot();
        core->SetSetting(Setting::autodisconnect, 1);
        core->SetSetting(Setting::autodisconnecttime, c.hourSetting);
        core->SetSetting(Setting::shutdownatautodisconnect, 1);
        // Cleared after Boot, so that an earlier row's request or trace cannot count for this one.
        power.requests = 0;
        traces.clear();
        if (c.connected) {
            ConnectAndWait();
        }
        clock.Set(2026, 12, 14, c.hour, 59, 0);
        Seconds(2);
        const bool disconnected = !TracesStartingWith("{Zimo} - Execute Auto Disconnect").empty();
        EXPECT_EQ(disconnected, c.disconnects) << c.hourSetting << " at " << c.hour;
        EXPECT_EQ(power.requests > 0, c.disconnects) << c.hourSetting << " at " << c.hour;
        if (c.disconnects) {
            EXPECT_EQ(core->linestate, LineClosed);
            EXPECT_FALSE(core->wantconnection);
        }
        core->Shutdown();
    }
}

// The system tick takes the time once: a tick at 23:59:59 on the day before the reset
// day is that day throughout, even when the clock passes midnight while it runs.
TEST_F(AutomaticTest, SystemTickReadsTheClockOnce) {
    tprofiler("profile_mainform", Folder()).writeinteger("telresetday", 15);
    SteppingClock stepping(clock);
    monitorclock = &stepping;
    clock.Set(2026, 12, 14, 23, 59, 59);
    Boot();
    stepping.StartStepping();
    core->SystemTick();
    stepping.stepping = false;
    EXPECT_EQ(stepping.localreads, 1);
    // A second reading would already give the 15th, storing 15 here and resetting the bill one
    // tick early.
    EXPECT_EQ(core->settings().lastday, 14);
    EXPECT_TRUE(TracesStartingWith("{Zimo} - Reset Telephone Bill").empty());
    core->SystemTick(); // the clock now shows 00:00:00 on the 15th
    EXPECT_EQ(TracesStartingWith("{Zimo} - Reset Telephone Bill").size(), 1u);
    EXPECT_EQ(core->settings().lastday, 15);
}

TEST_F(AutomaticTest, TrayTipListsVisiblePanelsInComponentOrder) {
    // 45100 seconds are 12 hours (43200), 31 minutes (1860) and 40 seconds, the 12:31:40 expected
    // below.
    tprofiler("profile_mainform", Folder()).writeint64("totalteltime", 45100);
    Boot();
    core->blinkphase = false; // the tick turns it on
    Second();
    Second();
    EXPECT_EQ(view.traytip, "Cur.Tel: 0:00:00 Cur.Prov: 0:00:00 Total.Tel: 12:31:40 "
                            "Total.Prov: 0:00:00 Simulated 56K: Closed. ");
}

} // namespace
} // namespace zimo::test
