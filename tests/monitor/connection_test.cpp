// SPDX-License-Identifier: GPL-3.0-or-later
#include <gmock/gmock.h>

#include "tests/monitor/monitorfixture.h"

namespace zimo::test {
namespace {

using Strings = std::vector<std::string>;

class ConnectionTest : public MonitorFixture {};

TEST_F(ConnectionTest, ConnectChargeAndDisconnect) {
    AddService(PlainService);
    Boot();
    view.statuscolor = 0x123456;
    ASSERT_TRUE(core->ConnectEnabled());
    ConnectAndWait();
    EXPECT_EQ(waitsteps, 3); // the 3-second wait before the dial
    EXPECT_EQ(view.statuscolor, 255u);
    EXPECT_TRUE(core->connectedtimer().isActive());
    EXPECT_FALSE(core->ConnectEnabled());
    EXPECT_TRUE(core->DisconnectEnabled());
    Seconds(181);
    EXPECT_EQ(core->telephone.currenttelbill, 20);
    EXPECT_EQ(core->provider.currentproviderbill, 20);
    EXPECT_EQ(view.values[Panel::currentteltime], core->blinkphase ? "0:03:01" : "0 03 01");
    core->DisconnectCommand();
    Second();
    EXPECT_EQ(view.statuses, (Strings{"Wait", "Dialing", "Opening", "57,600bps", "Closed"}));
    EXPECT_EQ(view.statuscolor, 0x123456u);
    EXPECT_FALSE(core->connectedtimer().isActive());
    EXPECT_EQ(core->linestate, LineClosed);
    EXPECT_EQ(saves, 1);
    Seconds(3); // the poll keeps finding no line: nothing more happens
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(TracesStartingWith("{Ras Controler} - Disconnected").size(), 1u);
}

TEST_F(ConnectionTest, NoServiceDisablesBothCommands) {
    Boot();
    EXPECT_FALSE(core->ConnectEnabled());
    EXPECT_FALSE(core->DisconnectEnabled());
    core->ConnectCommand();
    EXPECT_EQ(core->linestate, LineClosed);
    EXPECT_EQ(view.titles[Panel::status], "Nothing");
}

TEST_F(ConnectionTest, DisconnectDuringTheWaitDialsNothing) {
    AddService(PlainService);
    Boot();
    duringwait = [this] { core->DisconnectCommand(); };
    events.clear();
    core->SetTextSetting(Setting::wavefileatdisconnected, "beep");
    core->ConnectCommand();
    EXPECT_EQ(waitsteps, 1); // the wait ended at once
    EXPECT_TRUE(TracesStartingWith("{Ras Controler} - Request Connection").empty());
    duringwait = nullptr;
    Second(); // the next poll runs the disconnected handling all the same
    EXPECT_EQ(core->linestate, LineClosed);
    EXPECT_EQ(view.statuses.back(), "Closed");
    EXPECT_EQ(std::count(events.begin(), events.end(), "beep"), 1);
    EXPECT_EQ(saves, 1);
}

TEST_F(ConnectionTest, EndingDuringTheWaitDialsNothing) {
    AddService(PlainService);
    Boot();
    duringwait = [this] { core->Stop(); };
    core->ConnectCommand();
    EXPECT_EQ(waitsteps, 1); // the wait ended at once
    duringwait = nullptr;
    Second(); // a poll that still comes closes the line without dialing again
    EXPECT_EQ(core->linestate, LineClosed);
    EXPECT_EQ(waitsteps, 1);
    EXPECT_TRUE(TracesStartingWith("{Ras Controler} - Request Connection").empty());
}

class FailedDialTest : public MonitorFixture,
                       public ::testing::WithParamInterface<SimulatedLineConfig::Fault> {
protected:
    bool HungUp() {
        return WaitFor([this] { return core->rascontroler().ConnectionHandle() == 0; });
    }
    std::size_t Dials() const {
        return TracesStartingWith("{Ras Controler} - Request Connection").size();
    }
};

TEST_P(FailedDialTest, IsHungUpAndDialledAgainUntilTheUserDisconnects) {
    AddService(PlainService);
    SimulatedLineConfig config;
    config.fault = GetParam();
    Boot(config);
    core->ConnectCommand();
    ASSERT_TRUE(HungUp());
    EXPECT_EQ(core->linestate, LineDialing);
    Second(); // the poll finds no line: closed, the wait, the next dial
    ASSERT_TRUE(HungUp());
    EXPECT_EQ(Dials(), 2u);
    EXPECT_EQ(waitsteps, 6);
    EXPECT_EQ(view.statuses, (Strings{"Wait", "Dialing", "Closed", "Wait", "Dialing"}));
    EXPECT_TRUE(dialfaults.empty());
    core->DisconnectCommand();
    Seconds(5);
    EXPECT_EQ(Dials(), 2u);
    EXPECT_EQ(core->linestate, LineClosed);
    EXPECT_EQ(view.statuses.back(), "Closed");
}
// The faults that can clear by themselves.
INSTANTIATE_TEST_SUITE_P(Faults, FailedDialTest,
                         ::testing::Values(SimulatedLineConfig::Fault::Busy,
                                           SimulatedLineConfig::Fault::NoAnswer,
                                           SimulatedLineConfig::Fault::NoCarrier,
                                           SimulatedLineConfig::Fault::NoDialTone),
                         [](const auto& info) { return SimulatedFaultName(info.param); });

// A fault that no redial gets past ends the redials: the status says why in short, the
// user is told the layer's own sentence once, and the trace has it too.
TEST_F(ConnectionTest, FaultThatCannotClearEndsTheRedialsAndSaysWhy) {
    using Fault = SimulatedLineConfig::Fault;
    struct Case {
        Fault fault;
        Strings statuses;
        const char* saying;
    };
    const Case cases[] = {
        {Fault::AuthenticationFailure,
         {"Wait", "Dialing", "Opening", "Login failed"},
         "refused the user name or password"},
        {Fault::NoEntry, {"Wait", "No entry"}, "lost its entries"},
        {Fault::NoDevice, {"Wait", "No device"}, "not plugged in"},
        {Fault::PinRefused, {"Wait", "Dialing", "PIN refused"}, "refused its PIN"},
    };
    AddService(PlainService);
    for (const Case& c : cases) {
        SCOPED_TRACE(SimulatedFaultName(c.fault));
        core.reset();
        view = FakeView();
        events.clear();
        traces.clear();
        dialfaults.clear();
        saves = 0;
        SimulatedLineConfig config;
        config.fault = c.fault;
        Boot(config);
        core->SetTextSetting(Setting::wavefileatdisconnected, "beep");
        core->ConnectCommand();
        ASSERT_TRUE(WaitFor([this] { return core->rascontroler().ConnectionHandle() == 0; }));
        Drain();
        EXPECT_FALSE(core->wantconnection);
        Seconds(10);
        EXPECT_EQ(view.statuses, c.statuses);
        EXPECT_EQ(core->linestate, LineClosed);
        EXPECT_EQ(TracesStartingWith("{Ras Controler} - Request Connection").size(), 1u);
        ASSERT_EQ(dialfaults.size(), 1u);
        EXPECT_THAT(dialfaults[0], ::testing::HasSubstr(c.saying));
        const Strings traced = TracesStartingWith("{Zimo} - Dial Failed");
        ASSERT_EQ(traced.size(), 1u);
        EXPECT_THAT(traced[0], ::testing::HasSubstr(c.saying));
        EXPECT_EQ(std::count(events.begin(), events.end(), "beep"), 1); // closed once, as usual
        EXPECT_EQ(saves, 1);
        EXPECT_TRUE(core->ConnectEnabled());
    }
}

TEST_F(ConnectionTest, DialThatNeverConnectsIsHungUpAfterAMinuteAndDialledAgain) {
    AddService(PlainService);
    stepmilliseconds = 3600 * 1000; // the line reports its first step, then nothing
    Boot();
    core->ConnectCommand();
    Drain();
    Seconds(60);
    EXPECT_TRUE(TracesStartingWith("{Zimo} - Connection Timeout").empty());
    EXPECT_EQ(core->linestate, LineDialing);
    Second(); // hung up, and the poll of the same tick closes the line and dials again
    EXPECT_EQ(TracesStartingWith("{Zimo} - Connection Timeout").size(), 1u);
    EXPECT_EQ(TracesStartingWith("{Ras Controler} - Request Connection").size(), 2u);
    EXPECT_EQ(view.statuses, (Strings{"Wait", "Closed", "Wait"}));
}

TEST_F(ConnectionTest, DroppedLineIsDialledAgainBeforeTheDisconnectSoundAndPrograms) {
    AddService(PlainService);
    SimulatedLineConfig config;
    config.dropAfterSeconds = 20;
    Boot(config);
    core->SetTextSetting(Setting::wavefileatdisconnected, "beep");
    const std::string program = Script("bye.sh");
    core->SetTextSetting(Setting::executablefileatdisconnected2, program);
    ConnectAndWait();
    events.clear();
    view.statuses.clear();
    Seconds(20);
    ASSERT_TRUE(WaitFor([this] { return core->linestate == LineConnected; }));
    EXPECT_EQ(view.statuses, (Strings{"Closed", "Wait", "Dialing", "Opening", "57,600bps"}));
    const auto at = [this](const std::string& e) {
        return std::find(events.begin(), events.end(), e) - events.begin();
    };
    EXPECT_LT(at("{Ras Controler} - Request Connection"), at("beep"));
    EXPECT_LT(at("beep"), at("program " + program));
    EXPECT_LT(at("program " + program), static_cast<long>(events.size()));
}

TEST_F(ConnectionTest, NoFlowReconnectPlaysTheSoundButStartsNoProgramAgain) {
    AddService(PlainService);
    Boot();
    const std::string program = Script("hello.sh");
    core->SetTextSetting(Setting::executablefileatconnected0, program);
    core->SetTextSetting(Setting::wavefileatconnected, "beep");
    core->SetSetting(Setting::noflowoperationtype, static_cast<int>(NoFlowOperation::Reconnect));
    core->SetSetting(Setting::noflowlimitcount, 30);
    ConnectAndWait();
    EXPECT_EQ(std::count(events.begin(), events.end(), "program " + program), 1);
    events.clear();
    flowline->flow = 0;
    Seconds(29);
    EXPECT_TRUE(TracesStartingWith("{Zimo} - Execute Auto Reconnect").empty());
    EXPECT_EQ(TracesStartingWith("{Zimo} - Enter No Flow State").size(), 1u);
    Second();
    EXPECT_EQ(TracesStartingWith("{Zimo} - Execute Auto Reconnect on No Flow").size(), 1u);
    ASSERT_TRUE(WaitFor([this] { return core->linestate == LineConnected; }));
    EXPECT_EQ(std::count(events.begin(), events.end(), "program " + program), 0);
    EXPECT_EQ(std::count(events.begin(), events.end(), "beep"), 1);
    EXPECT_TRUE(core->reconnecting);
}

TEST_F(ConnectionTest, NoFlowStateIsNeverAnnouncedWithoutAnOperation) {
    AddService(PlainService);
    Boot();
    ConnectAndWait();
    flowline->flow = 0;
    Seconds(5);
    EXPECT_TRUE(TracesStartingWith("{Zimo} - Enter No Flow State").empty());
}

TEST_F(ConnectionTest, LowFlowSoundFromTheTenthLowTickOn) {
    AddService(PlainService);
    Boot();
    core->SetTextSetting(Setting::wavefileatlowflow, "beep");
    ConnectAndWait();
    Second(); // the first sample after the start has no reading of this connection before it
    events.clear();
    flowline->flow = 3071;
    Seconds(9);
    EXPECT_EQ(std::count(events.begin(), events.end(), "beep"), 0);
    Second();
    EXPECT_EQ(std::count(events.begin(), events.end(), "beep"), 1);
    Second();
    EXPECT_EQ(std::count(events.begin(), events.end(), "beep"), 2);
    flowline->flow = 3072;
    Second();
    EXPECT_EQ(std::count(events.begin(), events.end(), "beep"), 2);
}

// The tick takes the time once, so a clock that moves on while the tick runs cannot make
// it price a unit at 22:59:59 (the evening) and count it at 23:00:00 (a free night).
TEST_F(ConnectionTest, ConnectedTickReadsTheClockOnce) {
    AddService("Simulated 56K,taro,pw,,10,180,10,180,10,240,1,0,0,10,180,0,0"); // テレホーダイ
    SteppingClock stepping(clock);
    monitorclock = &stepping;
    clock.Set(2026, 12, 14, 22, 57, 0);
    Boot();
    ConnectAndWait();
    const auto at = [this](int minute, int second) {
        const LocalDateTime now = clock.LocalNow();
        return now.minute == minute && now.second == second;
    };
    for (int i = 0; i < 300 && !at(59, 58); ++i) {
        Second();
    }
    ASSERT_TRUE(at(59, 58));
    clock.AdvanceSecond();
    core->telephone.telunitstart = core->currentteltime; // a unit begins at this tick
    const std::int64_t bill = core->telephone.currenttelbill;
    stepping.StartStepping();
    core->ConnectedTick(); // at 22:59:59
    stepping.stepping = false;
    EXPECT_EQ(stepping.localreads, 1);
    EXPECT_EQ(stepping.monotonicreads, 1);
    // Priced and titled as the evening, whose last second the tick's one reading was.
    EXPECT_EQ(view.titles[Panel::currentteltime], "Cur.Tel");
    EXPECT_EQ(core->telephone.currenttelbill, bill + 10);
    Second(); // at 23:00:01
    EXPECT_EQ(view.titles[Panel::currentteltime], "No Charge");
}

class RatePanelSpaceTest : public MonitorFixture, public ::testing::WithParamInterface<bool> {};

TEST_P(RatePanelSpaceTest, RatePanelsGrowTheWindowAlongTheLayout) {
    const bool vertical = GetParam();
    AddService(PlainService);
    Boot();
    core->SetVertical(vertical);
    core->DefaultSizing();
    const ClientSize rest = view.client;
    EXPECT_EQ(rest, vertical ? (ClientSize{78, 160}) : (ClientSize{374, 32}));
    ConnectAndWait();
    // The status panel is 69 x 30 here: 64 pixels taller stacked, 148 wider side by side.
    EXPECT_EQ(view.client, vertical ? (ClientSize{78, 224}) : (ClientSize{522, 32}));
    EXPECT_TRUE(view.visible[Panel::rassendsize]);
    EXPECT_TRUE(view.visible[Panel::rasreceivesize]);
    core->DisconnectCommand();
    Second();
    EXPECT_EQ(view.client, rest);
    EXPECT_FALSE(view.visible[Panel::rassendsize]);
}
INSTANTIATE_TEST_SUITE_P(Layouts, RatePanelSpaceTest, ::testing::Values(true, false));

// The panel timer stops only while the line is closed, no rate panel shows and both are
// at rest; the ticks it would have run still count, and it runs again, with the panels'
// sample time brought up to date, before the statistics of a new connection start.
TEST_F(ConnectionTest, PanelTimerRestsWhileNothingMovesAndItsTicksStillCount) {
    AddService(PlainService);
    Boot();
    // The meters rest once two samples of the closed line have been taken.
    for (int i = 0; i < 2; ++i) {
        clock.AdvanceSecond();
        core->PanelTick();
    }
    struct Case {
        const char* name;
        bool resting;
        bool ratepanelshown;
        bool stops;
    };
    for (const Case& c : {Case{"moving", false, false, false}, Case{"shown", true, true, false},
                          Case{"at rest", true, false, true}}) {
        SCOPED_TRACE(c.name);
        view.attarget = c.resting;
        view.visible[Panel::rasreceivesize] = c.ratepanelshown;
        core->PanelTick();
        EXPECT_EQ(core->panelcontroltimer().isActive(), !c.stops);
    }
    Second(); // counts the ticks above
    int ticks = 0;
    for (int s = 0; s < 33; ++s) {
        Second();
        EXPECT_TRUE(view.stepdivisor == 30 || view.stepdivisor == 31) << view.stepdivisor;
        ticks += core->paneltickspersecond;
    }
    EXPECT_EQ(ticks, 1000) << "33 seconds of 33-millisecond ticks";

    const int animations = view.animations;
    core->ConnectCommand();
    ASSERT_TRUE(WaitFor([this] { return core->linestate == LineConnected; }));
    EXPECT_TRUE(core->panelcontroltimer().isActive());
    EXPECT_EQ(view.animations, animations + 1) << "the tick that brings the sample time up";
    core->PanelTick();
    EXPECT_TRUE(core->panelcontroltimer().isActive()) << "a connected line keeps it running";
}

TEST_F(ConnectionTest, RatePanelSettingActsAtOnceOnlyWhileConnected) {
    AddService(PlainService);
    Boot();
    core->SetRasRatePanelVisible(false);
    ConnectAndWait();
    EXPECT_EQ(view.client, (ClientSize{373, 32}));
    EXPECT_FALSE(view.visible[Panel::rassendsize]);
    core->SetRasRatePanelVisible(true);
    EXPECT_EQ(view.client, (ClientSize{373 + 148, 32}));
    core->SetRasRatePanelVisible(false);
    EXPECT_EQ(view.client, (ClientSize{373, 32}));
}

} // namespace
} // namespace zimo::test
