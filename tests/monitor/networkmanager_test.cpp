// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdio>
#include <gmock/gmock.h>

#include "dialup/networkmanagerline.h"
#include "tests/monitor/monitorfixture.h"
#include "tests/support/networkmanagermock.h"

namespace zimo::test {
namespace {

using Strings = std::vector<std::string>;

// The monitor over the NetworkManager dial layer, with NetworkManager's API served on a
// private system bus.
class NetworkManagerMonitorTest : public MonitorFixture {
protected:
    void SetUp() override {
        MonitorFixture::SetUp();
        ASSERT_TRUE(mock.ready());
        mobile = mock.AddConnection("Mobile", "gsm");
        networkmanager = std::make_unique<NetworkManagerLine>();
        dial = networkmanager.get();
        AddService("Mobile,taro,pw,,10,180,10,180,10,240,0,0,0,10,180,0,0");
    }
    void TearDown() override {
        core.reset(); // before the layer it dials through
        networkmanager.reset();
    }
    std::size_t Dials() const {
        return TracesStartingWith("{Ras Controler} - Request Connection").size();
    }

    NetworkManagerMock mock;
    QString mobile;
    std::unique_ptr<NetworkManagerLine> networkmanager;
};

TEST_F(NetworkManagerMonitorTest, DialReachesConnectedAndHangsUp) {
    Boot();
    ConnectAndWait();
    EXPECT_TRUE(mock.WaitForEvent("secrets gsm password=pw"));
    core->DisconnectCommand();
    Second();
    EXPECT_TRUE(mock.WaitForEvent("deactivate"));
    EXPECT_EQ(core->linestate, LineClosed);
    // No speed from ModemManager here: the status says only that the line is open.
    EXPECT_EQ(view.statuses, (Strings{"Wait", "Dialing", "Opening", "Opened", "Closed"}));
}

TEST_F(NetworkManagerMonitorTest, BusyLineIsDialledAgain) {
    mock.SetScript(mobile, "dev:40 dev:50 dev:120:23 ac:4:3");
    Boot();
    core->ConnectCommand();
    ASSERT_TRUE(WaitFor([this] { return core->rascontroler().ConnectionHandle() == 0; }));
    EXPECT_EQ(core->rascontroler().LastError(), 676) << networkmanager->LastErrorText();
    Second(); // the poll finds no line: closed, the wait, the next dial
    EXPECT_EQ(Dials(), 2u);
    EXPECT_TRUE(mock.WaitForEvent("activate " + mobile));
    ASSERT_TRUE(WaitFor([this] { return core->rascontroler().ConnectionHandle() == 0; }));
    EXPECT_EQ(mock.Events().filter("activate ").size(), 2);
    core->DisconnectCommand();
    Seconds(5);
    EXPECT_EQ(Dials(), 2u);
    EXPECT_EQ(view.statuses, (Strings{"Wait", "Dialing", "Closed", "Wait", "Dialing", "Closed"}));
}

// A NetworkManager that does not answer leaves the monitor running: the panels animate
// while the dial waits for its answer, and the dial that times out is dialled again.
TEST_F(NetworkManagerMonitorTest, NetworkManagerThatDoesNotAnswerHoldsNothingUp) {
    Boot();
    ASSERT_TRUE(mock.Freeze());
    core->ConnectCommand();
    EXPECT_EQ(Dials(), 1u);
    const int animations = view.animations;
    ASSERT_TRUE(WaitFor([this] { return core->rascontroler().ConnectionHandle() == 0; }, 20000));
    mock.Thaw();
    EXPECT_GE(view.animations - animations, 40); // 33 ms a step, for about 5 s
    EXPECT_TRUE(core->wantconnection);           // it may answer the next time
    EXPECT_TRUE(dialfaults.empty());
    Second(); // closed, the wait, and the next dial
    EXPECT_EQ(Dials(), 2u);
    core->DisconnectCommand();
}

// The connection was renamed: every dial would fail at once, so the first one ends them.
TEST_F(NetworkManagerMonitorTest, ConnectionThatIsGoneEndsTheRedialsAndSaysWhy) {
    mock.SetScript(mobile, "dev:40 dev:50 dev:120:45 ac:4:3"); // no SIM card
    struct Case {
        const char* entry;
        const char* status;
        const char* saying;
    };
    for (const Case& c : {Case{"Renamed", "No entry", "no dial-up connection \"Renamed\""},
                          Case{"Mobile", "No SIM", "no SIM card"}}) {
        SCOPED_TRACE(c.entry);
        core.reset();
        view = FakeView();
        traces.clear();
        dialfaults.clear();
        std::remove((Folder() + "element_raslist").c_str());
        AddService(std::string(c.entry) + ",taro,pw,,10,180,10,180,10,240,0,0,0,10,180,0,0");
        Boot();
        core->ConnectCommand();
        ASSERT_TRUE(WaitFor([this] { return !dialfaults.empty(); }));
        EXPECT_FALSE(core->wantconnection);
        Seconds(10);
        EXPECT_EQ(Dials(), 1u);
        EXPECT_EQ(view.statuses.back(), c.status);
        EXPECT_EQ(dialfaults.size(), 1u);
        EXPECT_THAT(dialfaults[0], ::testing::HasSubstr(c.saying));
        EXPECT_EQ(TracesStartingWith("{Zimo} - Dial Failed").size(), 1u);
    }
}

} // namespace
} // namespace zimo::test
