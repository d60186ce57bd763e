// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialup/rascontroler.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string_view>

#include "dialup/simulatedline.h"
#include "tests/support/forwardingline.h"
#include "tests/support/qtwait.h"
#include "testsupport/manualclock.h"

namespace zimo {
namespace {

using Fault = SimulatedLineConfig::Fault;

// Drives the controller over a simulated line and checks the events, trace lines, states and error
// codes a caller sees, then how text is cut and how passwords are wiped. Build() makes the line
// and a controller on it; Connect() starts a dial whose steps arrive later through the event loop,
// so the tests wait or drain before they compare. Handlers belong to the controller, so Listen()
// has to follow each Build(). The manual clock moves only when a test advances it, which makes a
// timed drop exact.
class ControllerTest : public ::testing::Test {
protected:
    void Build(SimulatedLineConfig config = {}) {
        // Overrides whatever the test configured, so no dial waits between its steps.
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
            // The lambda keeps only the pointer to the name, which is enough because the names are
            // string literals and live as long as the program.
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
    // Each status poll fires the event again, even though the state has not changed in between.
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
    // Eight events give only four trace lines; the other steps are silent. The texts are compared
    // letter by letter, spelling included.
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
    // The lines for the opened port and the connected device are gone because their events have no
    // handler. The request line stays, as it belongs to the call of Connect() and not to an event.
    EXPECT_EQ(traces, (std::vector<std::string>{"{Ras Controler} - Request Connection",
                                                "{Ras Controler} - Connected"}));
}

TEST_F(ControllerTest, ConnectWhileConnectedHangsUpAndDialsAgain) {
    Listen();
    ras->Connect();
    ASSERT_TRUE(Connected());
    const DialHandle first = ras->ConnectionHandle();
    // Both lists are emptied so that what follows can only come from the second dial.
    traces.clear();
    events.clear();
    ASSERT_EQ(ras->Connect(), 0);
    EXPECT_EQ(traces, (std::vector<std::string>{"{Ras Controler} - Request Connection",
                                                "{Ras Controler} - Request Disconnection"}));
    EXPECT_NE(ras->ConnectionHandle(), first);
    // Eight is one full dial. A Disconnect event from hanging up the first connection would stand
    // at the front, so the next check also shows that none was fired.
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
    // The event loop has not run since Connect(), so the notifications of the dial can only be
    // delivered by the drain below, when the controller must no longer act on them.
    ras->Disconnect();
    test::Drain();
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(ras->ConnectState(), 8193);
    // This check has to stay last: the poll fires Disconnect, and the list of events would no
    // longer be empty.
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
        // The list belongs to the fixture and survives Build(), so it still holds the events of
        // the previous fault.
        events.clear();
        std::vector<int> errors;
        ras->OnError = [&errors](TRasControler& r) { errors.push_back(r.LastError()); };
        ras->Connect();
        ASSERT_TRUE(test::WaitFor([&errors] { return !errors.empty(); })) << code;
        EXPECT_EQ(errors, std::vector<int>{code});
        const int state = ras->ConnectState();
        // The state stays at the step that failed: 2 while the device is connecting for a busy or
        // unanswered call, 5 while authenticating for a refused login.
        EXPECT_EQ(state, fault == Fault::AuthenticationFailure ? 5 : 2);
        // The count is taken after the error, so the drain would show any event that came behind
        // it.
        const auto fired = events.size();
        test::Drain();
        EXPECT_EQ(events.size(), fired); // no other event after the error
        EXPECT_EQ(errors.size(), 1u);
        EXPECT_EQ(ras->ConnectState(), state);
        // Called for its effect only: the poll must leave the error code as it is and not reset
        // it.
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
    // 29 seconds are one short of the configured 30, so the line still holds; the single second
    // that follows reaches the limit.
    clock.AdvanceSeconds(29);
    EXPECT_EQ(ras->StatusText(), "connected");
    clock.AdvanceSecond();
    events.clear();
    // No event loop runs here: the poll itself finds the dropped line and fires Disconnect, and
    // does so again on the next call.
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
    // The old content must be replaced, not added to; otherwise "stale" would be the first name.
    std::vector<std::string> names{"stale"};
    // 25 entries exceed the limit of 20, which is reported as 603 while the list is still filled.
    // The limit applies before empty names are dropped: entries 0 to 19 without number 3 make 19
    // names, the last being "Simulated 19".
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
    // The error comes back from Connect() alone, and not even AboutToOpenPort is fired afterwards.
    EXPECT_TRUE(events.empty());
}

TEST(CutToLimit, CutsBytesButNeverACharacter) {
    EXPECT_EQ(CutToLimit("abcdef", 4), "abcd");
    EXPECT_EQ(CutToLimit("abc", 15), "abc");
    // The text has 2 + 3 = 5 bytes. A cut at 4 would split the last character, so the whole
    // character goes and 2 bytes are left.
    EXPECT_EQ(CutToLimit("ab\xe3\x81\x82", 4), "ab"); // あ is three bytes
    EXPECT_EQ(CutToLimit(std::string(300, 'x'), 256).size(), 256u);
}

// The simulated line, noting the password each dial hands it.
class RecordingLine final : public test::ForwardingLine {
public:
    explicit RecordingLine(SimulatedLine& line) : ForwardingLine(line) {}
    int Dial(const DialParams& params, QObject* notifier, DialHandle& handle) override {
        // Stores a copy before the dial is passed on, so wiping the request afterwards does not
        // change what was noted.
        passwords.push_back(params.password);
        return line_.Dial(params, notifier, handle);
    }

    std::vector<std::string> passwords;
};

bool AllZero(const char* bytes, std::size_t size) {
    return std::all_of(bytes, bytes + size, [](char c) { return c == '\0'; });
}

// Once the layer has the request, the request's own copy of the password is wiped: a
// short one kept inside the text object and a long one in a buffer of its own.
TEST_F(ControllerTest, TheDialRequestsPasswordIsWipedOnceTheLayerHasIt) {
    // Two lengths are needed because a short string usually lies inside the string object and a
    // long one in memory of its own.
    for (const std::string password : {"pw", "a-password-long-enough-for-a-buffer"}) {
        DialParams params{"Simulated 56K", "", "", "taro", password, ""};
        // Address and capacity are noted before the dial, because the wiped string is empty and
        // its size no longer tells how many bytes to look at.
        const char* buffer = params.password.data();
        const std::size_t capacity = params.password.capacity();
        QObject notifier;
        DialHandle handle = 0;
        EXPECT_EQ(DialAndWipe(*line, params, &notifier, handle), 0) << password;
        EXPECT_NE(handle, 0u);
        // The same address means the bytes checked below are those that held the password, and not
        // a new buffer with the old one given back.
        EXPECT_EQ(params.password.data(), buffer) << "wiped in place";
        EXPECT_TRUE(params.password.empty());
        // The whole capacity is checked, beyond the string's end, since an empty string may still
        // have old characters behind its terminator.
        EXPECT_TRUE(AllZero(buffer, capacity)) << password;
        EXPECT_EQ(params.userName, "taro") << "only the password is wiped";
        line->HangUp(handle);
    }
}

// The controller keeps the chosen service's password for the redials and hands it to
// each dial; a new password wipes the old one, however much longer that was.
TEST_F(ControllerTest, ThePasswordReachesEveryDialAndANewOneWipesTheOld) {
    RecordingLine recording(*line);
    TRasControler controller(recording, [](const std::string&) {});
    controller.EntryName = "Simulated 56K";
    controller.SetPassword("an-old-password-that-was-longer");
    // The new password has 17 characters and the old one 31. Merely writing over it would leave
    // the old end in the buffer, with "longer" at positions 25 to 30.
    controller.SetPassword("new-password-17ch");
    ASSERT_EQ(controller.Connect(), 0);
    // Connecting while a dial is under way starts a new one, so the line is handed the password a
    // second time without it being set again.
    ASSERT_EQ(controller.Connect(), 0) << "a redial";
    EXPECT_EQ(recording.passwords,
              (std::vector<std::string>{"new-password-17ch", "new-password-17ch"}));
    EXPECT_EQ(controller.Password, "new-password-17ch");
    // The view is given the capacity as its length, so the search goes past the terminator into
    // the unused part of the buffer.
    const std::string_view buffer(controller.Password.data(), controller.Password.capacity());
    EXPECT_EQ(buffer.find("longer"), std::string_view::npos) << "the old one's tail stayed";
    controller.Disconnect();
}

} // namespace
} // namespace zimo
