// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialup/simulatedline.h"

#include <gtest/gtest.h>

#include "platform/files.h"
#include "tests/support/qtwait.h"
#include "testsupport/manualclock.h"
#include "testsupport/tempfolder.h"

namespace zimo {
namespace {

// Collects the notifications of a dial.
class Notifications final : public QObject {
public:
    // The type is compared before the cast, because static_cast does not check it; other events go
    // on to QObject. State and error are copied out in order of arrival, and true marks the event
    // as handled.
    bool event(QEvent* e) override {
        if (e->type() != DialNotification::Kind()) {
            return QObject::event(e);
        }
        const auto* n = static_cast<DialNotification*>(e);
        seen.emplace_back(n->state, n->error);
        return true;
    }
    std::vector<std::pair<int, int>> seen;
};

DialParams Entry(const std::string& name) {
    DialParams p;
    p.entryName = name;
    return p;
}

TEST(SimulatedLine, DefaultsDialTwoSimulatedEntriesToConnected) {
    ManualClock clock;
    SimulatedLineConfig config;
    config.stepMilliseconds = 0;
    SimulatedLine line(config, clock);
    std::vector<std::string> names;
    // The second argument is the most names the caller accepts; with two entries it is not reached
    // and the result is 0.
    EXPECT_EQ(line.EnumEntries(names, 20), 0);
    EXPECT_EQ(names, (std::vector<std::string>{"Simulated 56K", "Simulated ISDN"}));

    Notifications n;
    DialHandle handle = 0;
    ASSERT_EQ(line.Dial(Entry("Simulated ISDN"), &n, handle), 0);
    EXPECT_NE(handle, 0u);
    // A dial without a fault reports eight states. Waiting for the number first lets the
    // comparison cover the whole order, from 0 up to 8192.
    ASSERT_TRUE(test::WaitFor([&] { return n.seen.size() == 8; }));
    const std::vector<std::pair<int, int>> expected = {{0, 0}, {1, 0}, {2, 0},  {3, 0},
                                                       {4, 0}, {5, 0}, {14, 0}, {8192, 0}};
    EXPECT_EQ(n.seen, expected);
    // The speed belongs to the dialed entry, here the ISDN one.
    EXPECT_EQ(line.Traffic().ConnectSpeed(), 64000);
    EXPECT_EQ(line.HangUp(handle), 0);
    DialStatus status;
    // Hanging up ends the handle, so asking for its status is an error and not a "disconnected"
    // answer.
    EXPECT_NE(line.GetConnectStatus(handle, status), 0);
}

TEST(SimulatedLine, TrafficFollowsTheClockWithBurstsAndQuietSpells) {
    ManualClock clock;
    SimulatedLineConfig config;
    config.stepMilliseconds = 0;
    config.receiveRate = 1000;
    config.sendRate = 100;
    // Every 10 seconds begin with 2 seconds at five times the rate, and the last 20 of every 60
    // seconds carry nothing.
    config.burstEvery = 10;
    config.burstLength = 2;
    config.burstFactor = 5;
    config.quietEvery = 60;
    config.quietLength = 20;
    SimulatedLine line(config, clock);
    Notifications n;
    DialHandle handle = 0;
    line.Dial(Entry("Simulated 56K"), &n, handle);
    TrafficCounters& traffic = line.Traffic();
    // -1 means there is no reading, which differs from the 0 of a connection that has moved no
    // bytes yet.
    EXPECT_EQ(traffic.Read(TrafficDirection::Receive), -1); // not connected yet
    ASSERT_TRUE(test::WaitFor([&] { return !n.seen.empty() && n.seen.back().first == 8192; }));
    traffic.Start();
    EXPECT_EQ(traffic.Read(TrafficDirection::Receive), 0);
    clock.AdvanceSeconds(2); // a burst
    // Two burst seconds give 2 x 1000 x 5 = 10000 bytes received and 2 x 100 x 5 = 1000 sent.
    EXPECT_EQ(traffic.Read(TrafficDirection::Receive), 10000);
    EXPECT_EQ(traffic.Read(TrafficDirection::Send), 1000);
    clock.AdvanceSeconds(8); // steady
    // Eight seconds at the plain rate add 8 x 1000 to the 10000 of the burst.
    EXPECT_EQ(traffic.Read(TrafficDirection::Receive), 18000);
    const std::int64_t beforeQuiet = [&] {
        clock.AdvanceSeconds(30);
        return traffic.Read(TrafficDirection::Receive);
    }();
    clock.AdvanceSeconds(20); // seconds 40 to 59 are quiet
    // Bursts would be due at seconds 40 and 50, but the quiet spell goes before them, so the count
    // stands still.
    EXPECT_EQ(traffic.Read(TrafficDirection::Receive), beforeQuiet);
    // Second 60 opens the next round and the count moves again.
    clock.AdvanceSeconds(1);
    EXPECT_GT(traffic.Read(TrafficDirection::Receive), beforeQuiet);
    traffic.Stop();
    EXPECT_EQ(traffic.Read(TrafficDirection::Receive), -1);
}

TEST(SimulatedLine, ConfigurationFileSetsEntriesFaultsAndPattern) {
    test::TempFolder folder;
    // Each line is a key, a comma and a value, here with Windows line ends, which must not become
    // part of a value.
    ASSERT_FALSE(WriteFileAtomically(folder.file("simulated_line"),
                                     "entry1,Home ISP\r\nspeed1,33600\r\nentry2,Simulated Work\r\n"
                                     "fault,busy\r\nstepms,50\r\ndropafter,600\r\n"
                                     "receiverate,4096\r\n"));
    const SimulatedLineConfig c = LoadSimulatedLineConfig(folder.path());
    ASSERT_EQ(c.entries.size(), 2u);
    EXPECT_EQ(c.entries[0].name, "Simulated Home ISP"); // a name always says it is simulated
    EXPECT_EQ(c.entries[0].speed, 33600);
    // This name already begins with "Simulated", so the word is not put in front a second time.
    EXPECT_EQ(c.entries[1].name, "Simulated Work");
    EXPECT_EQ(c.fault, SimulatedLineConfig::Fault::Busy);
    EXPECT_EQ(c.stepMilliseconds, 50);
    EXPECT_EQ(c.dropAfterSeconds, 600);
    EXPECT_EQ(c.receiveRate, 4096);
    // A key that the file leaves out keeps its default.
    EXPECT_EQ(c.sendRate, SimulatedLineConfig{}.sendRate);

    test::TempFolder empty;
    // Without a file the two default entries are used.
    EXPECT_EQ(LoadSimulatedLineConfig(empty.path()).entries.size(), 2u);
    EXPECT_FALSE(ReadWholeFile(empty.file("simulated_line"))); // nothing written
}

// Every fault the README lists is read from the file under its name.
TEST(SimulatedLine, EveryFaultIsReadByItsName) {
    for (const char* name : {"none", "busy", "noanswer", "nocarrier", "nodialtone", "auth",
                             "noentry", "nodevice", "pin"}) {
        test::TempFolder folder;
        ASSERT_FALSE(
            WriteFileAtomically(folder.file("simulated_line"), std::string("fault,") + name));
        // The name goes to the enum value and back, so a name missing in either direction fails.
        // The file has no line end, so a last line without one must be read as well.
        EXPECT_STREQ(SimulatedFaultName(LoadSimulatedLineConfig(folder.path()).fault), name);
    }
}

// A file the program only reads is left exactly as the user wrote it.
TEST(SimulatedLine, ReadingTheConfigurationWritesNothingBack) {
    test::TempFolder folder;
    // The length is given because a zero byte would otherwise end the text. The characters come to
    // 15 + 10 + 1 + 5 = 31, and the 32nd byte is the literal's own closing zero.
    const std::string text = std::string("fault,noanswer\nstepms,20\n\0after", 32);
    ASSERT_FALSE(WriteFileAtomically(folder.file("simulated_line"), text));
    EXPECT_EQ(LoadSimulatedLineConfig(folder.path()).fault, SimulatedLineConfig::Fault::NoAnswer);
    // The comparison includes the zero bytes and the text behind the first one, which a read
    // followed by a rewrite could easily lose.
    EXPECT_EQ(ReadWholeFile(folder.file("simulated_line")), text);
}

} // namespace
} // namespace zimo
