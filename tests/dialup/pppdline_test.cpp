// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialup/pppdline.h"

#include <QCoreApplication>
#include <csignal>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "dialup/pppdlog.h"
#include "dialup/rascontroler.h"
#include "platform/files.h"
#include "tests/support/qtwait.h"
#include "testsupport/tempfolder.h"

namespace zimo {
namespace {

class PppdTest : public ::testing::Test {
protected:
    void SetUp() override {
        MakeFolders(peers.path());
        Peer("provider", "/dev/ttyS0\n115200\nplugin passwordfd.so\n"
                         "connect \"/usr/sbin/chat -v -f /etc/chatscripts/provider\"\n");
        Peer("nopluginpeer", "/dev/ttyS1\nconnect '/usr/sbin/chat -f x'\n");
        setenv("STANDIN_RECORD", record.path().c_str(), 1);
        setenv("STANDIN_MODE", "ok", 1);
        // The stand-in is the pppd found on the path.
        static const bool onPath = [] {
            const std::string path = std::string(STANDIN_FOLDER) + ":" + std::getenv("PATH");
            return setenv("PATH", path.c_str(), 1) == 0;
        }();
        ASSERT_TRUE(onPath);
        line = std::make_unique<PppdLine>(peers.path(), "pppd", 200);
        ras = std::make_unique<TRasControler>(*line, [](const std::string&) {});
        ras->EntryName = "provider";
        ras->OnConnect = [](TRasControler&) {};
        ras->OnDisconnect = [this](TRasControler&) { ++disconnects; };
    }
    void TearDown() override {
        ras->Disconnect();
        // Disconnect() does not wait for the process to end, so the wait keeps it from writing
        // into the record folder while that is being removed.
        test::WaitFor([this] { return !Running(); }, 5000);
    }
    void Peer(const std::string& name, const std::string& text) {
        // The write gives a result that is false on success, hence ASSERT_FALSE.
        ASSERT_FALSE(WriteFileAtomically(peers.file(name), text));
    }
    std::string Recorded(const std::string& name) {
        return ReadWholeFile(record.file(name)).value_or("<none>");
    }
    pid_t Pid() { return static_cast<pid_t>(std::atoi(Recorded("pid").c_str())); }
    bool Running() {
        const pid_t pid = Pid();
        // The test for a positive pid comes first because kill() with 0 addresses the caller's own
        // process group. Signal 0 sends nothing and only asks whether the process exists. A
        // process that has ended but is not yet reaped still exists, so its state in /proc is read
        // too: ") Z" marks such a zombie and counts as not running.
        return pid > 0 && kill(pid, 0) == 0 &&
               ReadWholeFile("/proc/" + std::to_string(pid) + "/stat").value_or("").find(") Z") ==
                   std::string::npos;
    }
    bool Connected() {
        return test::WaitFor([this] { return ras->ConnectState() == 8192; });
    }

    test::TempFolder peers;
    test::TempFolder record;
    // The controller is built on a reference to this line, so it is declared after the line and
    // destroyed before it.
    std::unique_ptr<PppdLine> line;
    std::unique_ptr<TRasControler> ras;
    int disconnects = 0;
};

TEST_F(PppdTest, DialsThroughTheStatesWithSpeedAndInterface) {
    std::vector<int> states;
    ras->OnPortOpened = [&](TRasControler& r) { states.push_back(r.ConnectState()); };
    // One handler serves five events and notes the state at each, so the list shows both the order
    // of the events and the state already set when they fire.
    ras->OnAboutToConnDev = ras->OnDevConnected = ras->OnAuthenticated = ras->OnPortOpened;
    ras->OnConnect = ras->OnPortOpened;
    ras->UserName = "taro";
    ASSERT_EQ(ras->Connect(), 0);
    ASSERT_TRUE(Connected());
    EXPECT_EQ(states, (std::vector<int>{1, 2, 3, 14, 8192}));
    // The peer file says 115200, so 57600 shows that the speed of the connection is reported and
    // not the one configured for the port.
    EXPECT_EQ(line->Traffic().ConnectSpeed(), 57600);
    EXPECT_EQ(ras->StatusText(), "connected");
    EXPECT_EQ(ras->DeviceName, "/dev/ttyS0");
    // The record holds one argument per line. nodetach keeps pppd a child of this process, and
    // logfd 1 sends its log to standard output. No password is set, so no passwordfd argument
    // appears.
    EXPECT_EQ(Recorded("args"), "call\nprovider\nnodetach\nlogfd\n1\nuser\ntaro\n");
}

TEST_F(PppdTest, PasswordTravelsOnlyThroughItsDescriptor) {
    const std::string secret = "s3cr3t-Pa55";
    ras->Password = secret;
    ASSERT_EQ(ras->Connect(), 0);
    ASSERT_TRUE(Connected());
    EXPECT_EQ(Recorded("password"), secret);
    const std::string args = Recorded("args");
    EXPECT_NE(args.find("passwordfd\n3\n"), std::string::npos);
    const std::string proc = "/proc/" + std::to_string(Pid());
    for (const char* what : {"/cmdline", "/environ"}) {
        const std::string text = ReadWholeFile(proc + what).value_or("");
        // Searching an unreadable, empty file would find no secret either, so the text must be
        // there before the search means something.
        ASSERT_FALSE(text.empty()) << what;
        EXPECT_EQ(text.find(secret), std::string::npos) << what;
    }
}

TEST_F(PppdTest, PasswordWithoutPluginFailsClearly) {
    ras->EntryName = "nopluginpeer";
    ras->Password = "pw";
    // The peer file loads no passwordfd plugin, so the password has no way in. Connect() itself
    // returns the error, and no event has to be awaited.
    EXPECT_EQ(ras->Connect(), 87);
    EXPECT_NE(line->LastErrorText().find("passwordfd"), std::string::npos);
    EXPECT_EQ(Recorded("args"), "<none>"); // pppd was never started
}

TEST_F(PppdTest, RedialNumberGoesToChatAndOddNumbersAreRefused) {
    ras->PhoneNumber = "0312345678";
    ASSERT_EQ(ras->Connect(), 0);
    ASSERT_TRUE(Connected());
    // The connect command of the peer file is passed again as an argument with the number added as
    // chat's -T option, so the file itself stays unchanged.
    EXPECT_NE(Recorded("args").find(
                  "connect\n/usr/sbin/chat -v -f /etc/chatscripts/provider -T 0312345678\n"),
              std::string::npos);
    ras->PhoneNumber = "03; rm -rf ~";
    // pppd hands the connect command to a shell, where a semicolon would start a second command;
    // such a number is refused before dialing.
    EXPECT_EQ(ras->Connect(), 87);
}

// What chat or pppd logs, and else pppd's exit status, names the error of the dial and
// whether a redial may get through.
TEST_F(PppdTest, FailuresReachTheErrorEventWithTheirCode) {
    constexpr auto Transient = DialFault::Transient;
    struct Case {
        const char* mode;
        int code;
        DialFault fault;
        const char* saying;
    };
    // "busy" and "exit8" share the text about the connect script, yet give 676 and 678: a logged
    // reason is more exact than the exit status. A status without a meaning of its own, as in
    // "exit1", gives 651 and is quoted in the text.
    const Case cases[] = {
        {"busy", 676, Transient, "connect script"},
        {"noanswer", 678, Transient, "connect script"},
        {"authfail", 691, DialFault::LoginRefused, "refused the user name or password"},
        {"exit2", 87, DialFault::Setup, "options"},
        {"exit4", 87, DialFault::Setup, "no PPP driver"},
        {"exit6", 633, Transient, "lock"},
        {"exit7", 608, DialFault::NoDevice, "serial port could not be opened"},
        {"exit8", 678, Transient, "connect script"},
        {"exit10", 718, Transient, "negotiation"},
        {"exit19", 691, DialFault::LoginRefused, "refused the user name or password"},
        {"exit1", 651, Transient, "exit status 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        setenv("STANDIN_MODE", c.mode, 1);
        std::vector<int> errors;
        ras->OnError = [&errors](TRasControler& r) { errors.push_back(r.LastError()); };
        // Connect() returns 0 even for these dials, since the failure only shows once pppd runs.
        ASSERT_EQ(ras->Connect(), 0);
        // Waiting for the process id to become 0 as well makes the checks run after pppd has
        // ended. The drain that follows lets a second error arrive, which would break the
        // one-element comparison.
        ASSERT_TRUE(test::WaitFor([&] { return !errors.empty() && line->ProcessId() == 0; }));
        test::Drain();
        EXPECT_EQ(errors, std::vector<int>{c.code});
        EXPECT_EQ(ras->LastFault(), c.fault);
        EXPECT_NE(line->LastErrorText().find(c.saying), std::string::npos) << line->LastErrorText();
        EXPECT_NE(ras->ConnectState(), 8192);
        ras->Disconnect();
    }
}

// A dial that cannot start says so at once, and no redial would start it.
TEST_F(PppdTest, SetupFaultsFailAtOnceForGood) {
    ras->EntryName = "nopluginpeer";
    ras->Password = "pw";
    EXPECT_EQ(ras->Connect(), 87);
    EXPECT_EQ(ras->LastFault(), DialFault::Setup);
    // No peer file has this name, which gives 623 instead of the 87 for a faulty setup.
    ras->EntryName = "gone";
    EXPECT_EQ(ras->Connect(), 623);
    EXPECT_EQ(ras->LastFault(), DialFault::NoEntry);

    // The entry dialed here is a good one, so the program that does not exist is the sole cause of
    // the failure.
    PppdLine missing(peers.path(), peers.file("no-such-pppd"), 200);
    TRasControler r(missing, [](const std::string&) {});
    r.EntryName = "provider";
    EXPECT_EQ(r.Connect(), 87);
    EXPECT_EQ(r.LastFault(), DialFault::Setup);
    EXPECT_NE(missing.LastErrorText().find("ppp package"), std::string::npos);
}

TEST_F(PppdTest, HangUpEndsPppdBySignal) {
    ras->Connect();
    ASSERT_TRUE(Connected());
    // Without this check the final wait would also pass for a process that never ran.
    ASSERT_TRUE(Running());
    ras->Disconnect();
    EXPECT_TRUE(test::WaitFor([this] { return !Running(); }));
}

TEST_F(PppdTest, PppdIgnoringTheSignalIsKilledAfterGrace) {
    // The mode must be set before Connect(), because a process receives its environment when it
    // starts.
    setenv("STANDIN_MODE", "ignoreterm", 1);
    ras->Connect();
    ASSERT_TRUE(Connected());
    ras->Disconnect();
    EXPECT_TRUE(test::WaitFor([this] { return !Running(); }));
}

TEST_F(PppdTest, CrashMidConnectionIsADroppedLine) {
    ras->Connect();
    ASSERT_TRUE(Connected());
    ASSERT_FALSE(WriteFileAtomically(record.file("crash"), ""));
    ASSERT_TRUE(test::WaitFor([this] { return ras->ConnectState() == 8193; }));
    EXPECT_EQ(ras->StatusText(), "disconnect");
    // StatusText() fires OnDisconnect on each call while the line is down, so this one comes from
    // the call above; the repeated ConnectState() reads added none.
    EXPECT_EQ(disconnects, 1);
    EXPECT_EQ(ras->LastError(), 629);
}

TEST_F(PppdTest, PeersLeaveOutBackupsAndDotFiles) {
    Peer("provider~", "");
    Peer(".hidden", "");
    Peer("old.bak", "");
    MakeFolders(peers.path() + "folder");
    std::vector<std::string> names;
    EXPECT_EQ(ras->GetEntryNames(names), 0);
    // The names come sorted, not in the order SetUp() wrote them, and the subfolder is left out
    // too.
    EXPECT_EQ(names, (std::vector<std::string>{"nopluginpeer", "provider"}));
    ras->EntryName = "provider~";
    // The file exists, but a name left out of the list cannot be dialed either.
    EXPECT_EQ(ras->Connect(), 623);
}

TEST(PppdLog, LinesTellTheDialsProgress) {
    struct Case {
        const char* line;
        PppdLogEvent::Kind kind;
        std::int64_t speed;
        const char* name;
    };
    // A prefix such as "chat:" does not hinder the match, and a CONNECT without a number gives
    // speed 0. Of the two address lines only the local one counts as IpUp, so a connection is not
    // announced twice.
    const Case cases[] = {
        {"chat:  CONNECT 115200", PppdLogEvent::ModemConnect, 115200, ""},
        {"CONNECT", PppdLogEvent::ModemConnect, 0, ""},
        {"Serial connection established.", PppdLogEvent::SerialEstablished, 0, ""},
        {"Using interface ppp3", PppdLogEvent::Interface, 0, "ppp3"},
        {"CHAP authentication succeeded", PppdLogEvent::AuthenticationOk, 0, ""},
        {"PAP authentication failed", PppdLogEvent::AuthenticationFailed, 0, ""},
        {"local  IP address 10.0.0.2", PppdLogEvent::IpUp, 0, ""},
        {"chat: Failed (BUSY)", PppdLogEvent::Busy, 0, ""},
        {"NO DIALTONE", PppdLogEvent::NoDialTone, 0, ""},
        {"remote IP address 10.0.0.1", PppdLogEvent::Nothing, 0, ""},
    };
    for (const auto& c : cases) {
        const PppdLogEvent e = ParsePppdLogLine(c.line);
        EXPECT_EQ(e.kind, c.kind) << c.line;
        EXPECT_EQ(e.speed, c.speed) << c.line;
        EXPECT_EQ(e.name, c.name) << c.line;
    }
}

TEST(PppdLog, PeerOptionsAndDialStrings) {
    // The commented plugin line must not count, while the one with a full path does. The remark
    // after the device, the quotes around the connect command and the spaces behind it are cut
    // off.
    const PeerOptions o = ParsePeerOptions("# plugin passwordfd.so\n/dev/ttyUSB0 # modem\n"
                                           "plugin /usr/lib/pppd/2.4.9/passwordfd.so\n"
                                           "connect \"chat -f x\"  \n");
    EXPECT_TRUE(o.loadsPasswordFd);
    EXPECT_EQ(o.connectCommand, "chat -f x");
    EXPECT_EQ(o.device, "/dev/ttyUSB0");
    EXPECT_FALSE(ParsePeerOptions("# plugin passwordfd.so\n").loadsPasswordFd);
    // Besides digits, the pause comma, W, * and # are accepted; a space or shell characters are
    // not.
    EXPECT_TRUE(IsDialString("0,0312345678W*70#"));
    EXPECT_FALSE(IsDialString("031 234"));
    EXPECT_FALSE(IsDialString("$(reboot)"));
    EXPECT_FALSE(IsDialString(""));
}

} // namespace
} // namespace zimo
