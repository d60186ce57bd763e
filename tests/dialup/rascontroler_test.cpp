#include "dialup/rascontroler.h"

#include <gtest/gtest.h>

#include "dialup/simulatedline.h"
#include "platform/manualclock.h"
#include "tests/support/qtwait.h"

namespace zimo {
namespace {

using Fault = SimulatedLineConfig::Fault;

class ControllerTest : public ::testing::Test {
protected:
    void Build(SimulatedLineConfig config = {}) {
        config.stepMilliseconds = 0;
        line = std::make_unique<SimulatedLine>(config, clock);
        ras = std::make_unique<TRasControler>(
            *line, [this](const std::string& l) { traces.push_back(l); });
        ras->EntryName = "Simulated 56K";
    }
    void SetUp() override { Build(); }
    // Records every event as its name.
    void Listen() {
        auto record = [this](const char* name) {
            return [this, name](TRasControler&) { events.push_back(name); };
        };
        ras->OnAboutToOpenPort = record("AboutToOpenPort");
        ras->OnPortOpened = record("PortOpened");
        ras->OnAboutToConnDev = record("AboutToConnDev");
        ras->OnDevConnected = record("DevConnected");
        ras->OnAllDevsConnected = record("AllDevsConnected");
        ras->OnAuthenticate = record("Authenticate");
        ras->OnAuthenticated = record("Authenticated");
        ras->OnConnect = record("Connect");
        ras->OnDisconnect = record("Disconnect");
    }
    bool Connected() {
        return test::WaitFor([this] { return ras->ConnectState() == 8192; });
    }

    ManualClock clock;
    std::unique_ptr<SimulatedLine> line;
    std::unique_ptr<TRasControler> ras;
    std::vector<std::string> traces;
    std::vector<std::string> events;
};

TEST_F(ControllerTest, StatusBeforeAnyConnectIsDisconnectOnEveryCall) {
    Listen();
    EXPECT_EQ(ras->StatusText(), "disconnect");
    EXPECT_EQ(ras->StatusText(), "disconnect");
    EXPECT_EQ(events, (std::vector<std::string>{"Disconnect", "Disconnect"}));
    EXPECT_EQ(ras->ConnectState(), 8193);
}

TEST_F(ControllerTest, DialReportsEveryStateInOrderWithTraceLines) {
    Listen();
    ASSERT_EQ(ras->Connect(), 0);
    EXPECT_TRUE(events.empty()); // nothing fires from inside Connect
    ASSERT_TRUE(Connected());
    EXPECT_EQ(events, (std::vector<std::string>{"AboutToOpenPort", "PortOpened", "AboutToConnDev",
                                                "DevConnected", "AllDevsConnected", "Authenticate",
                                                "Authenticated", "Connect"}));
    EXPECT_EQ(traces, (std::vector<std::string>{
                          "{Ras Controler} - Request Connection", "{Ras Controler} - Opened Port",
                          "{Ras Controler} - Connetced Device", "{Ras Controler} - Connected"}));
    EXPECT_EQ(ras->StatusText(), "connected");
    EXPECT_EQ(ras->DeviceName, "Simulated 56K");
    EXPECT_EQ(ras->DeviceType, "modem");
}

TEST_F(ControllerTest, NoTraceLineForAnUnassignedEvent) {
    ras->OnConnect = [](TRasControler&) {};
    ras->Connect();
    ASSERT_TRUE(Connected());
    EXPECT_EQ(traces, (std::vector<std::string>{"{Ras Controler} - Request Connection",
                                                "{Ras Controler} - Connected"}));
}

TEST_F(ControllerTest, ConnectWhileConnectedHangsUpAndDialsAgain) {
    Listen();
    ras->Connect();
    ASSERT_TRUE(Connected());
    const DialHandle first = ras->ConnectionHandle();
    traces.clear();
    events.clear();
    ASSERT_EQ(ras->Connect(), 0);
    EXPECT_EQ(traces, (std::vector<std::string>{"{Ras Controler} - Request Connection",
                                                "{Ras Controler} - Request Disconnection"}));
    EXPECT_NE(ras->ConnectionHandle(), first);
    ASSERT_TRUE(test::WaitFor([this] { return events.size() == 8; }));
    EXPECT_EQ(events.front(), "AboutToOpenPort");
}

TEST_F(ControllerTest, DisconnectWithoutConnectionSendsNothing) {
    EXPECT_EQ(ras->Disconnect(), 0);
    EXPECT_TRUE(traces.empty());
}

TEST_F(ControllerTest, NotificationsAfterDisconnectAreIgnored) {
    Listen();
    ras->Connect();
    ras->Disconnect();
    test::Drain();
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(ras->ConnectState(), 8193);
    EXPECT_EQ(ras->StatusText(), "disconnect");
}

TEST_F(ControllerTest, FaultsFireOnErrorAloneAndKeepTheState) {
    const std::pair<Fault, int> faults[] = {
        {Fault::Busy, 676}, {Fault::NoAnswer, 678}, {Fault::AuthenticationFailure, 691}};
    for (const auto& [fault, code] : faults) {
        SimulatedLineConfig config;
        config.fault = fault;
        Build(config);
        Listen();
        events.clear();
        std::vector<int> errors;
        ras->OnError = [&errors](TRasControler& r) { errors.push_back(r.LastError()); };
        ras->Connect();
        ASSERT_TRUE(test::WaitFor([&errors] { return !errors.empty(); })) << code;
        EXPECT_EQ(errors, std::vector<int>{code});
        const int state = ras->ConnectState();
        EXPECT_EQ(state, fault == Fault::AuthenticationFailure ? 5 : 2);
        const auto fired = events.size();
        test::Drain();
        EXPECT_EQ(events.size(), fired); // no other event after the error
        EXPECT_EQ(errors.size(), 1u);
        EXPECT_EQ(ras->ConnectState(), state);
        ras->StatusText();
        EXPECT_EQ(ras->LastError(), code); // the status poll reports the failure too
    }
}

TEST_F(ControllerTest, UsingDeviceTextNamesDeviceAndType) {
    SimulatedLineConfig config;
    config.fault = Fault::Busy; // the dial stops at the device step
    Build(config);
    ras->Connect();
    ASSERT_TRUE(test::WaitFor([this] { return ras->LastError() == 676; }));
    EXPECT_EQ(ras->StatusText(), "Using Device: Simulated 56K - modem");
}

TEST_F(ControllerTest, DroppedLineFiresDisconnectOnEveryPoll) {
    SimulatedLineConfig config;
    config.dropAfterSeconds = 30;
    Build(config);
    Listen();
    ras->Connect();
    ASSERT_TRUE(Connected());
    clock.AdvanceSeconds(29);
    EXPECT_EQ(ras->StatusText(), "connected");
    clock.AdvanceSecond();
    events.clear();
    EXPECT_EQ(ras->StatusText(), "disconnect");
    EXPECT_EQ(ras->StatusText(), "disconnect");
    EXPECT_EQ(events, (std::vector<std::string>{"Disconnect", "Disconnect"}));
    EXPECT_EQ(ras->LastError(), 629);
}

TEST_F(ControllerTest, EntryNamesAreAtMostTwentyWithoutEmptyOnes) {
    SimulatedLineConfig config;
    config.entries.clear();
    for (int i = 0; i < 25; ++i) {
        config.entries.push_back({i == 3 ? "" : "Simulated " + std::to_string(i), 57600});
    }
    Build(config);
    std::vector<std::string> names{"stale"};
    EXPECT_EQ(ras->GetEntryNames(names), 603);
    EXPECT_EQ(names.size(), 19u);
    EXPECT_EQ(names.front(), "Simulated 0");
    EXPECT_EQ(names.back(), "Simulated 19");
}

TEST_F(ControllerTest, UnknownEntryFailsAtOnce) {
    Listen();
    ras->EntryName = "No Such Line";
    EXPECT_EQ(ras->Connect(), 623);
    EXPECT_EQ(ras->LastError(), 623);
    test::Drain();
    EXPECT_TRUE(events.empty());
}

TEST(CutToLimit, CutsBytesButNeverACharacter) {
    EXPECT_EQ(CutToLimit("abcdef", 4), "abcd");
    EXPECT_EQ(CutToLimit("abc", 15), "abc");
    EXPECT_EQ(CutToLimit("ab\xe3\x81\x82", 4), "ab"); // あ is three bytes
    EXPECT_EQ(CutToLimit(std::string(300, 'x'), 256).size(), 256u);
}

} // namespace
} // namespace zimo
