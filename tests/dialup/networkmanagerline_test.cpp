// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialup/networkmanagerline.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusPendingReply>
#include <QElapsedTimer>
#include <QTimer>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "dialup/rascontroler.h"
#include "platform/files.h"
#include "tests/support/networkmanagermock.h"
#include "tests/support/qtwait.h"
#include "testsupport/tempfolder.h"

namespace zimo {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Dials through a NetworkManagerLine and a TRasControler against a mock NetworkManager on a
// private system bus. The mock plays scripts of device and connection steps, the line turns them
// into dial states and error numbers, and the controller's callbacks collect these in states and
// errors. The mock also logs the calls it receives, which shows what was activated, registered or
// handed over as secrets. Line and mock talk over the bus, so the tests wait with the event loop
// running instead of blocking. The password is an unusual text so that it is easy to find where it
// must not appear.
constexpr char Password[] = "s3cr3t-Pa55";
constexpr char AgentError[] = "org.freedesktop.NetworkManager.SecretAgent.";

// A dial that stays on the modem's dialling step until the test moves it on.
constexpr char StallingScript[] = "dev:40 dev:50";

// Sets up a mock with one gsm connection, a line on top of it and a controller that dials it with
// a login. Tests may change the script or the login before they call Connect.
class NetworkManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The private bus has to be up before systemBus is first used, because Qt keeps the
        // connection it opens then.
        ASSERT_TRUE(test::PrivateSystemBus::Ensure().started());
        ASSERT_TRUE(mock.ready());
        mobile = mock.AddConnection("Mobile", "gsm");
        // Laid out like the kernel's folder of network interfaces, so the line can read link
        // counters without a real ppp0. Each file holds 7.
        MakeFolders(net.path() + "ppp0/statistics");
        for (const char* file : {"ifindex", "statistics/tx_bytes", "statistics/rx_bytes"}) {
            ASSERT_FALSE(WriteFileAtomically(net.file(std::string("ppp0/") + file), "7\n"));
        }
        line = std::make_unique<NetworkManagerLine>(QDBusConnection::systemBus(), net.path());
        ras = std::make_unique<TRasControler>(*line, [](const std::string&) {});
        ras->EntryName = "Mobile";
        ras->UserName = "taro";
        ras->Password = Password;
        ras->OnError = [this](TRasControler& r) { errors.push_back(r.LastError()); };
        // One recorder serves all the progress events, so states holds the connect state at each
        // event in the order they came.
        const RasEvent record = [this](TRasControler& r) { states.push_back(r.ConnectState()); };
        for (RasEvent* e : {&ras->OnAboutToOpenPort, &ras->OnPortOpened, &ras->OnAboutToConnDev,
                            &ras->OnDevConnected, &ras->OnAllDevsConnected, &ras->OnAuthenticate,
                            &ras->OnAuthenticated, &ras->OnConnect}) {
            *e = record;
        }
    }
    void TearDown() override {
        // Hangs up while both objects still exist. The controller then goes before the line, which
        // it was given by reference.
        ras->Disconnect();
        ras.reset();
        line.reset();
        test::Drain();
    }
    bool Connected() {
        // 8192 is the state in which the controller's status text reads "connected".
        return test::WaitFor([this] { return ras->ConnectState() == 8192; });
    }
    bool Failed() {
        return test::WaitFor([this] { return !errors.empty(); });
    }
    // The numbers start at 1: the first dial of a test is expected under ".../ActiveConnection/1".
    QString Active(int n) const {
        return "/org/freedesktop/NetworkManager/ActiveConnection/" + QString::number(n);
    }

    test::NetworkManagerMock mock;
    test::TempFolder net;
    QString mobile;
    std::unique_ptr<NetworkManagerLine> line;
    std::unique_ptr<TRasControler> ras;
    std::vector<int> states;
    std::vector<int> errors;
};

TEST_F(NetworkManagerTest, EntriesAreTheDialledConnectionsInNetworkManagersOrder) {
    mock.AddConnection("Office LAN", "802-3-ethernet");
    mock.AddConnection("Phone DUN", "bluetooth", "dun");
    mock.AddConnection("Phone PAN", "bluetooth", "panu");
    mock.AddConnection("Home Wi-Fi", "802-11-wireless");
    mock.AddConnection("DSL", "pppoe");
    mock.AddConnection("Old Phone", "cdma");
    std::vector<std::string> names;
    EXPECT_EQ(ras->GetEntryNames(names), 0);
    // Bluetooth counts only with the "dun" type, so "Phone PAN" is left out together with the
    // wired and wireless networks.
    EXPECT_EQ(names, (std::vector<std::string>{"Mobile", "Phone DUN", "DSL", "Old Phone"}));
    // Four entries match but only three are allowed: the call reports 603 and still fills in the
    // first three.
    EXPECT_EQ(line->EnumEntries(names, 3), 603);
    EXPECT_EQ(names, (std::vector<std::string>{"Mobile", "Phone DUN", "DSL"}));
}

TEST_F(NetworkManagerTest, DialRunsThroughTheStatesToConnectedWithTheLinksCountersAndSpeed) {
    mock.AddModemManagerBearer(460800);
    ASSERT_EQ(ras->Connect(), 0);
    ASSERT_TRUE(Connected());
    // Eight events, each recorded once: no state is skipped or repeated on the way to 8192.
    EXPECT_EQ(states, (std::vector<int>{0, 1, 2, 3, 4, 5, 14, 8192}));
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(ras->StatusText(), "connected");
    EXPECT_EQ(ras->DeviceName, "ttyUSB0");
    EXPECT_EQ(ras->DeviceType, "modem");
    const QStringList events = mock.Events();
    EXPECT_THAT(events, ::testing::Contains("activate " + mobile));
    // The login reaches NetworkManager as the agent's answer to a request for secrets.
    EXPECT_THAT(events, ::testing::Contains("secrets gsm password=" + QString(Password) +
                                            " username=taro"));
    // No update may be logged: the login must not be written into the stored connection.
    EXPECT_THAT(events.join('\n').toStdString(), Not(HasSubstr("update")));
    TrafficCounters& traffic = line->Traffic();
    traffic.Start();
    // The file holds 7, but counting begins at Start, so the first reading is 7 - 7 = 0.
    EXPECT_EQ(traffic.Read(TrafficDirection::Send), 0); // ppp0 of the fake counter folder
    EXPECT_EQ(traffic.ConnectSpeed(), 460800);
    EXPECT_THAT(line->LastErrorText(), Not(HasSubstr(Password)));
}

TEST_F(NetworkManagerTest, EmptyLoginLeavesTheConnectionsOwnSecretsInUse) {
    // This script reaches connected without a password; with the mock's usual one, a dial without
    // a password fails, as RefusedSecretsAreARefusedLogin expects.
    mock.SetScript(mobile, "dev:40 dev:50 dev:70 dev:100 ac:2");
    ras->UserName.clear();
    ras->Password.clear();
    ASSERT_EQ(ras->Connect(), 0);
    ASSERT_TRUE(Connected());
    EXPECT_THAT(mock.Events().join('\n').toStdString(), Not(HasSubstr("register")));
    EXPECT_EQ(line->Traffic().ConnectSpeed(), 0); // no ModemManager to tell it
}

// NetworkManager's reasons, the device's first, else the connection's, name the error. A
// step with "!" comes before NetworkManager has answered the activation.
TEST_F(NetworkManagerTest, FailuresEndTheDialWithTheirErrorAndSayWhy) {
    constexpr auto Transient = DialFault::Transient;
    struct Case {
        const char* name;
        const char* script;
        int error;
        DialFault fault; // whether a redial may get through
        const char* saying;
    };
    // In "dev:120:23" the device goes to state 120 for reason 23, and in "ac:4:3" the connection
    // goes to state 4 for reason 3. The busy case gives 676 from the device's 23, although the
    // connection's 3 follows. The timed-out case has no device reason, so the connection's 6
    // decides and gives 678.
    const Case cases[] = {
        {"busy", "dev:40 dev:50 dev:120:23 ac:4:3", 676, Transient, "busy"},
        {"no answer", "dev:40 dev:50 dev:120:26 ac:4:3", 678, Transient, "answer"},
        {"no carrier", "dev:40 dev:50 dev:120:25 ac:4:3", 679, Transient, "carrier"},
        {"no dial tone", "dev:40 dev:50 dev:120:24 ac:4:3", 680, Transient, "dial tone"},
        {"PPP refused the login", "dev:40 dev:50 dev:70 dev:120:14 ac:4:3", 691,
         DialFault::LoginRefused, "login"},
        {"login failed", "dev:40 dev:50 ac:4:10", 691, DialFault::LoginRefused, "login"},
        {"connection timed out", "dev:40 ac:4:6", 678, Transient, "timed out"},
        {"modem gone", "dev:40 dev:50 dev:120:43 ac:4:3", 608, DialFault::NoDevice,
         "modem was not found"},
        {"no SIM", "dev:40 dev:120:45 ac:4:3", 651, DialFault::NoSim, "no SIM card"},
        {"PIN refused", "dev:40 dev:120:34 ac:4:3", 651, DialFault::PinRefused, "PIN"},
        {"connection removed", "dev:40 ac:4:11", 623, DialFault::NoEntry, "removed"},
        {"unknown reason", "dev:40 dev:120:9999 ac:4:3", 651, Transient, "9999"},
        {"busy at once", "!dev:40 !dev:120:23 !ac:4:3", 676, Transient, "busy"},
        {"login failed at once", "!ac:4:10", 691, DialFault::LoginRefused, "login"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mock.SetScript(mobile, c.script);
        // Errors of the case before would make Failed return at once and be compared with this
        // case's number.
        errors.clear();
        ASSERT_EQ(ras->Connect(), 0);
        ASSERT_TRUE(Failed());
        // Lets the rest of the script arrive, so that a second report of the same failure would
        // show in the comparison below.
        test::Drain();
        EXPECT_EQ(errors, std::vector<int>{c.error});
        EXPECT_EQ(ras->LastFault(), c.fault);
        EXPECT_NE(ras->ConnectState(), 8192);
        EXPECT_THAT(line->LastErrorText(), HasSubstr(c.saying));
        // Ends this dial so that the next case starts with the line down.
        ras->Disconnect();
    }
}

TEST_F(NetworkManagerTest, RefusedSecretsAreARefusedLogin) {
    ras->Password.clear(); // no agent, and the stored connection keeps no password
    ASSERT_EQ(ras->Connect(), 0);
    ASSERT_TRUE(Failed());
    EXPECT_EQ(errors, std::vector<int>{691});
    // The log confirms the cause: the dial failed for want of an agent and not for some other
    // reason that also gives 691.
    EXPECT_TRUE(mock.WaitForEvent("no agent"));
}

TEST_F(NetworkManagerTest, LineThatGoesDownWhileConnectedIsARemoteDisconnection) {
    ASSERT_EQ(ras->Connect(), 0);
    ASSERT_TRUE(Connected());
    // Played on the live connection, these steps are a drop by the other side, since the test
    // itself does not hang up.
    mock.Play("dev:120:40 ac:4:3 dev:30");
    ASSERT_TRUE(test::WaitFor([this] { return ras->ConnectState() == 8193; }));
    // After the drop the status carries the error, 629, while OnError stays silent because the
    // dial itself had succeeded.
    EXPECT_EQ(ras->RefreshStatus(), 629);
    EXPECT_EQ(ras->StatusText(), "disconnect");
    EXPECT_TRUE(errors.empty()); // a drop, not a failed dial
    EXPECT_THAT(line->LastErrorText(), HasSubstr("carrier"));
}

TEST_F(NetworkManagerTest, HangUpDeactivatesTheConnectionAndTheAgent) {
    ASSERT_EQ(ras->Connect(), 0);
    ASSERT_TRUE(Connected());
    ras->Disconnect();
    EXPECT_TRUE(mock.WaitForEvent("deactivate " + Active(1)));
    // The agent is taken back as well, and exactly once, so the password is no longer on offer
    // after the hang-up.
    EXPECT_TRUE(test::WaitFor([&] { return mock.Events().filter("unregister").size() == 1; }));
    EXPECT_EQ(ras->StatusText(), "disconnect");

    // At once: before NetworkManager is even asked, so nothing is activated.
    ASSERT_EQ(ras->Connect(), 0);
    ras->Disconnect();
    // The first dial left an 8192 at the end of the list, which would end the wait below before
    // the new dial had connected.
    states.clear();
    ASSERT_EQ(ras->Connect(), 0);
    ASSERT_TRUE(test::WaitFor([this] { return !states.empty() && states.back() == 8192; }));
    // Matches only the start of an entry, because "deactivate" contains "activate" and
    // "unregister" contains "register".
    const auto starting = [this](const QString& start) {
        const QStringList events = mock.Events();
        return std::count_if(events.begin(), events.end(),
                             [&](const QString& e) { return e.startsWith(start); });
    };
    // Three dials were started, but the second was hung up at once, so only the first and the
    // third show up.
    EXPECT_EQ(starting("activate "), 2);
    EXPECT_EQ(starting("register "), 2);
}

// A NetworkManager that does not answer holds nothing up: the dial returns at once, the
// event loop runs on, and the dial fails once the call has had its time-out.
TEST_F(NetworkManagerTest, NetworkManagerThatDoesNotAnswerFailsTheDialWithoutHoldingUp) {
    ASSERT_TRUE(mock.Freeze());
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
    timer.start(50);
    QElapsedTimer clock;
    clock.start();
    ASSERT_EQ(ras->Connect(), 0);
    // Read before the event loop runs again: a tick here would mean that Connect had run a loop of
    // its own to wait for the answer.
    const int atReturn = ticks;
    // The limit of 20 s lies well above the expected 5 s, so a slow machine does not end the wait
    // too early.
    EXPECT_TRUE(test::WaitFor([this] { return !errors.empty(); }, 20000));
    const qint64 waited = clock.elapsed();
    // Thawed before the checks, so that the hang-up in TearDown meets a NetworkManager that
    // answers again.
    mock.Thaw();
    EXPECT_EQ(atReturn, 0);
    // The bus's 5 s time-out ends the dial, and the timer fired all along: how often
    // depends on how busy the machine is, not on the line.
    EXPECT_GE(waited, 4500) << line->LastErrorText();
    // At 50 ms a tick, 4.5 s has room for about 90, so 10 leaves plenty for a busy machine but
    // still fails if the loop was held up.
    EXPECT_GE(ticks, 10) << line->LastErrorText();
    EXPECT_EQ(errors, std::vector<int>{651});
    EXPECT_EQ(ras->LastFault(), DialFault::Transient); // it may answer the next dial
    EXPECT_THAT(line->LastErrorText(), HasSubstr("NetworkManager"));
}

// The agent hands the password to NetworkManager for the dialled connection only.
TEST_F(NetworkManagerTest, SecretAgentAnswersOnlyForTheDialledConnection) {
    const QString other = mock.AddConnection("Other", "gsm");
    // The dial has to stay open while the questions are asked, because the agent is there only for
    // the length of a connection or dial.
    mock.SetScript(mobile, StallingScript);
    ASSERT_EQ(ras->Connect(), 0);
    ASSERT_TRUE(mock.WaitForEvent("register zimo.dialup"));
    struct Case {
        QString connection;
        QString setting;
        uint flags;
        QString answer;
    };
    // The answer needs both the dialled connection and its own setting. Flags of 3 add the bit
    // that asks for new secrets to the 1 of the other cases; the agent then cancels instead of
    // giving the same password again.
    const Case cases[] = {
        {mobile, "gsm", 1, "secrets gsm password=" + QString(Password) + " username=taro"},
        {other, "gsm", 1, "refused " + QString(AgentError) + "NoSecrets"},
        {mobile, "802-1x", 1, "refused " + QString(AgentError) + "NoSecrets"},
        {mobile, "gsm", 3, "refused " + QString(AgentError) + "UserCanceled"}, // asks anew
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer.toStdString());
        // The last entry is still the previous answer until the new one arrives, so the wait is
        // for the log to grow.
        const auto before = mock.Events().size();
        mock.AskSecrets(c.connection, c.setting, c.flags);
        ASSERT_TRUE(test::WaitFor([&] { return mock.Events().size() > before; }));
        EXPECT_EQ(mock.Events().last(), c.answer);
    }
}

TEST_F(NetworkManagerTest, SecretAgentRefusesCallersOtherThanNetworkManager) {
    mock.SetScript(mobile, StallingScript);
    ASSERT_EQ(ras->Connect(), 0);
    ASSERT_TRUE(mock.WaitForEvent("register"));
    // A second connection to the same bus has a bus name of its own, which is how the agent can
    // tell this caller from NetworkManager.
    QDBusConnection intruder = QDBusConnection::connectToBus(
        QString::fromStdString(test::PrivateSystemBus::Ensure().address()), "intruder");
    ASSERT_TRUE(intruder.isConnected());
    // The agent is addressed through the unique name of the connection that the line was given.
    QDBusMessage call = QDBusMessage::createMethodCall(
        QDBusConnection::systemBus().baseService(), "/org/freedesktop/NetworkManager/SecretAgent",
        "org.freedesktop.NetworkManager.SecretAgent", "GetSecrets");
    // These are the arguments of a proper request for the dialled connection, so the refusal can
    // only be due to who is asking.
    call.setArguments({QVariant::fromValue(NmSettings{}),
                       QVariant::fromValue(QDBusObjectPath(mobile)), QString("gsm"), QStringList{},
                       1u});
    // Sent without blocking, because the agent answers from this same thread and needs its event
    // loop to run.
    QDBusPendingCall pending = intruder.asyncCall(call);
    ASSERT_TRUE(test::WaitFor([&] { return pending.isFinished(); }));
    EXPECT_TRUE(pending.isError());
    EXPECT_EQ(pending.error().name(), QString(AgentError) + "PermissionDenied");
    // Qt keeps a named connection in its own list until it is told to drop it.
    QDBusConnection::disconnectFromBus("intruder");
}

TEST_F(NetworkManagerTest, WithoutNetworkManagerTheListAndTheDialFailClearly) {
    mock.Stop();
    // The old name must be gone after the failure, so that a caller does not show entries that can
    // no longer be dialled.
    std::vector<std::string> names{"stale"};
    EXPECT_EQ(ras->GetEntryNames(names), 621);
    EXPECT_TRUE(names.empty());
    EXPECT_THAT(line->LastErrorText(), HasSubstr("not running"));
    // Here Connect itself returns the error, while a refused activation lets it return 0 and
    // reports through OnError later.
    EXPECT_EQ(ras->Connect(), 651);
    EXPECT_THAT(line->LastErrorText(), HasSubstr("not running"));
    EXPECT_EQ(ras->StatusText(), "disconnect");
}

TEST_F(NetworkManagerTest, NetworkManagerStoppingDuringTheDialFailsIt) {
    mock.SetScript(mobile, StallingScript);
    ASSERT_EQ(ras->Connect(), 0);
    // Waits until the dial is under way, so that the stop meets a dial in progress and not one
    // that has yet to begin.
    ASSERT_TRUE(test::WaitFor([this] { return ras->ConnectState() == 2; }));
    mock.Stop();
    ASSERT_TRUE(Failed());
    EXPECT_EQ(errors, std::vector<int>{651});
    EXPECT_THAT(line->LastErrorText(), HasSubstr("stopped"));
}

TEST_F(NetworkManagerTest, RefusedActivationFailsWithAnErrorTheMonitorActsOn) {
    struct Case {
        const char* name;
        int error;
        const char* saying;
    };
    // Both refusals carry the same message. "polkit" does not occur in it, so the line adds that
    // word itself, while "No suitable device" is passed on from the message.
    const Case cases[] = {
        // A refusal by polkit ends the redials, as a refused login does.
        {"org.freedesktop.NetworkManager.PermissionDenied", 691, "polkit"},
        {"org.freedesktop.NetworkManager.UnknownDevice", 608, "No suitable device"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mock.RefuseActivations(c.name, "No suitable device found; not authorized.");
        errors.clear();
        ASSERT_EQ(ras->Connect(), 0);
        ASSERT_TRUE(Failed());
        EXPECT_EQ(errors, std::vector<int>{c.error});
        EXPECT_THAT(line->LastErrorText(), HasSubstr(c.saying));
        // The connection's name belongs in the text too, so that a reader can tell which entry was
        // refused.
        EXPECT_THAT(line->LastErrorText(), HasSubstr("Mobile"));
        ras->Disconnect();
    }
}

} // namespace
} // namespace zimo
