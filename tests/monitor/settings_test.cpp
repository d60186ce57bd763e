// SPDX-License-Identifier: GPL-3.0-or-later
#include <filesystem>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QLocale>

#include "core/text.h"
#include "platform/programstart.h"
#include "tests/monitor/monitorfixture.h"
#include "tests/support/otheruser.h"

namespace zimo::test {
namespace {

using Strings = std::vector<std::string>;

// Stored values take effect at start, so a test that needs a profile writes it into Folder() in an
// inner scope, which ends the profile object, and calls Boot afterwards.
class SettingsTest : public MonitorFixture {};

TEST_F(SettingsTest, FirstStartHasEveryDefault) {
    Boot();
    EXPECT_TRUE(IsFolder(Folder()));
    const MonitorSettings& s = core->settings();
    // -1 stands for no chosen service. Once a service has been added the saved index is 0, as the
    // save test below shows.
    EXPECT_EQ(s.currentelementindex, -1);
    EXPECT_FALSE(s.autoconnect);
    EXPECT_EQ(s.autoconnecttime, 23);
    EXPECT_EQ(s.autodisconnecttime, 8);
    EXPECT_EQ(s.lowflowcautionlimitcount, 10);
    EXPECT_EQ(s.lowflowcautionlimitrate, 3072);
    EXPECT_EQ(s.telresetday, 1);
    EXPECT_EQ(s.providerresetday, 1);
    EXPECT_EQ(s.lastday, 14);
    EXPECT_EQ(s.lastmonth, 12);
    EXPECT_TRUE(s.rasratepanelvisible);
    EXPECT_FALSE(s.vertical);
    // 33 ms a tick gives about thirty panel ticks a second.
    EXPECT_EQ(core->panelcontroltimer().interval(), 33);
    EXPECT_TRUE(core->systemtimer().isActive());
    EXPECT_EQ(view.client, (ClientSize{373, 32})); // no sizing command ran
    EXPECT_EQ(traces.front(), "{Zimo} - Boot up");
    EXPECT_FALSE(ReadWholeFile(Folder() + "log_bill")); // no reset on a first start
}

TEST_F(SettingsTest, StoredLayoutModeAndRateTakeEffectAtStart) {
    {
        tprofiler p("profile_mainform", Folder());
        p.writebool("vertical", true);
        // A height that the start must not use: the vertical layout comes up at its default 160,
        // not at 500.
        p.writeinteger("clientheight", 500);
        p.writebool("paneldisplaymode", true);
        p.writeinteger("totaltelbill", 12345);
        p.writeinteger("panelcontroltimer_interval", 200);
    }
    Boot();
    EXPECT_EQ(view.client, (ClientSize{78, 160})); // stacked at the default size
    // With the stored display mode on, the panel that otherwise shows the telephone time shows the
    // telephone bill, so 12345 appears as grouped yen.
    EXPECT_EQ(view.values[Panel::totalteltime], "12,345Yen");
    EXPECT_EQ(core->panelcontroltimer().interval(), 200);
}

TEST_F(SettingsTest, StoredTotalsOutOfRangeReadAsZeroWithOneTraceEach) {
    {
        tprofiler p("profile_mainform", Folder());
        // Four ways for a total to be unusable: negative, beyond 64 bits (the largest is
        // 9223372036854775807), digits followed by letters, and a key that is there but empty.
        // Each is read as 0 and traced once, and the start goes on.
        p.writestring("totalteltime", "-100");
        p.writestring("totalprovidertime", "99999999999999999999");
        p.writestring("totaltelbill", "12ab");
        p.writestring("totalproviderbill", "");
    }
    Boot();
    EXPECT_EQ(TracesStartingWith("{Zimo} - Stored"),
              (std::vector<std::string>{
                  "{Zimo} - Stored totalteltime is out of range; read as 0",
                  "{Zimo} - Stored totalprovidertime is out of range; read as 0",
                  "{Zimo} - Stored totaltelbill is out of range; read as 0",
                  "{Zimo} - Stored totalproviderbill is out of range; read as 0",
              }));
    EXPECT_EQ(core->settings().totalteltime, 0);
    EXPECT_EQ(core->settings().totalprovidertime, 0);
    EXPECT_EQ(core->telephone.totaltelbill, 0);
    EXPECT_EQ(core->provider.totalproviderbill, 0);
    // The blink phase is set before the refresh so that the text compared does not depend on where
    // the blink stood.
    core->blinkphase = true;
    core->RefreshPanels();
    EXPECT_EQ(view.values[Panel::totalteltime], "0:00:00");
}

TEST_F(SettingsTest, MissingOrValidTotalsAreReadWithoutATrace) {
    // One total is stored as a valid 0 and the other three keys are missing. Neither may trace,
    // unlike the stored empty string in the test above.
    tprofiler("profile_mainform", Folder()).writestring("totaltelbill", "0");
    Boot();
    EXPECT_TRUE(TracesStartingWith("{Zimo} - Stored").empty());
}

// Totals beyond an int count on, show, save and reach the bill log as they are.
TEST_F(SettingsTest, TotalsBeyondTwoToTheThirtyFirstKeepCounting) {
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    AddService(PlainService);
    {
        tprofiler p("profile_mainform", Folder());
        // The totals are written as strings because 3000000000 and 5000000000 do not fit an int,
        // whose largest value is 2147483647. The provider time starts 7 below that limit, so ten
        // counted seconds carry it across, and the telephone bill starts exactly on it, so the
        // first yen added goes beyond.
        p.writestring("totalteltime", "3000000000");
        p.writestring("totalprovidertime", "2147483640");
        p.writestring("totaltelbill", "2147483647");
        p.writestring("totalproviderbill", "5000000000");
        // The telephone bill closes on the 16th, the day the clock is set to at the end of this
        // test.
        p.writeinteger("telresetday", 16);
    }
    Boot();
    EXPECT_TRUE(TracesStartingWith("{Zimo} - Stored").empty());
    ConnectAndWait();
    Seconds(10);
    const std::int64_t teltime = 3000000000 + core->currentteltime;
    const std::int64_t telbill = 2147483647 + core->telephone.currenttelbill;
    EXPECT_EQ(core->settings().totalteltime, teltime);
    EXPECT_EQ(core->settings().totalprovidertime,
              std::int64_t{2147483640} + core->currentprovidertime);
    EXPECT_EQ(core->telephone.totaltelbill, telbill);
    EXPECT_EQ(core->provider.totalproviderbill, 5000000000 + core->provider.currentproviderbill);
    EXPECT_EQ(view.positions[Panel::totalteltime], 2147483647); // the gauge holds at its end
    EXPECT_EQ(view.positions[Panel::currentteltime], core->currentteltime);
    core->blinkphase = true;
    core->RefreshPanels();
    // 3000000000 seconds are 833333 hours and 1200 seconds, so the text starts at 833333:20:00 and
    // moves on with the connection. Comparing the hours and the colon alone keeps the check
    // independent of how long the line was up.
    EXPECT_EQ(view.values[Panel::totalteltime].substr(0, 7), "833333:");
    // The same panels change from times to bills. The provider bill starts at 5,000,000,000, and
    // its first six characters stay the same while a short call adds to it.
    core->SetPanelDisplayMode(true);
    EXPECT_EQ(view.values[Panel::totalteltime], GroupDigits(std::to_string(telbill)) + "Yen");
    EXPECT_EQ(view.values[Panel::totalprovidertime].substr(0, 6), "5,000,");

    // A separate profile outside Folder() takes the save, so the check reads what SaveSettings
    // wrote and not the file the monitor started from.
    tprofiler saved("saved", folder.path());
    core->SaveSettings(saved);
    EXPECT_EQ(saved.readstring("totalteltime", ""), std::to_string(teltime));
    // The default of -1 cannot be a total, so a key that was not written fails here.
    EXPECT_EQ(saved.readint64("totalprovidertime", -1), core->settings().totalprovidertime);
    EXPECT_EQ(saved.readint64("totaltelbill", -1), telbill);
    EXPECT_EQ(saved.readint64("totalproviderbill", -1), core->provider.totalproviderbill);

    // The call ends and one more second runs before the totals are read, because the log line must
    // hold the final totals. Read while connected, they could still grow before the bill closes.
    core->DisconnectCommand();
    Second();
    const ClockText t = SecondsToClock(core->settings().totalteltime);
    ASSERT_EQ(t.hours, "833333");
    const std::string yen = std::to_string(core->telephone.totaltelbill);
    // The next tick sees the 16th, the telephone reset day, and writes the closed bill. The
    // provider's reset day is still the default 1, so the log gets one line and not two.
    clock.Set(2026, 12, 16, 9, 0, 0);
    Second();
    // A missing log becomes an empty list, which fails at the size check before log[0] is touched.
    const Lines log = ReadLines(Folder() + "log_bill").value_or(Lines{});
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0],
              "2026/12/16,teltime," + t.hours + ":" + t.minutes + ":" + t.seconds + "," + yen);
}

TEST_F(SettingsTest, SaveWritesKeysInOrderAndTheSizeWithoutRatePanels) {
    AddService(PlainService);
    Boot();
    ConnectAndWait();
    Seconds(10);
    core->SetVertical(true); // default sizing counts the rate panels while they show
    // Seven panels of 32 make 224, against 160 in the stored layout test where no line is
    // connected: the two rate panels add 64.
    EXPECT_EQ(view.client, (ClientSize{78, 224}));
    core->SetVertical(false);
    // Hiding the rate panels and showing them again must bring the window back to its full width.
    core->SetRasRatePanelVisible(false);
    core->SetRasRatePanelVisible(true);
    ASSERT_TRUE(view.visible[Panel::rassendsize]);
    const ClientSize grown = view.client;
    EXPECT_EQ(grown, (ClientSize{522, 32}));
    tprofiler saved("saved", folder.path());
    core->SaveSettings(saved);
    // The saved width leaves out the 148 that the two rate panels take: 522 - 148 = 374. The
    // height is saved unchanged, since in the horizontal layout they add none.
    EXPECT_EQ(saved.readinteger("clientwidth", -1), grown.width - 148);
    EXPECT_EQ(saved.readinteger("clientheight", -1), grown.height);
    EXPECT_EQ(saved.readinteger("totalteltime", -1), core->settings().totalteltime);
    EXPECT_EQ(saved.readinteger("currentelementindex", -2), 0);
    EXPECT_EQ(saved.readinteger("lastyear", 0), 2026);
    // Written keys come first, so the first written is the last line of the block.
    const Lines& lines = saved.lines();
    ASSERT_GE(lines.size(), 34u);
    EXPECT_EQ(lines.back().substr(0, 19), "autodisconnecttime,");
    // No bill lines wait here, so the last key written is the last program path. With waiting
    // lines the pending keys follow it, as the next test shows.
    EXPECT_EQ(lines.front().substr(0, 29), "executablefileatdisconnected3");
    EXPECT_TRUE(ReadWholeFile(Folder() + "element_raslist")); // the list is saved too
}

// The whole write order of a profile, waiting bill lines included: a file written by an
// earlier version must come out line for line the same.
TEST(MonitorSettingsFile, EveryKeyIsWrittenInItsPlace) {
    TempFolder folder;
    MonitorSettings s;
    // The pending keys are part of the order below, so both bills get a waiting line.
    s.pendingtel.lines = {"a line"};
    s.pendingprovider.lines = {"another"};
    tprofiler p("written", folder.path());
    WriteMonitorSettings(p, s, 14, 12, 2026, {true, 300, 40});
    Strings keys;
    // A newly written key goes to the front of the block, so walking the lines backwards gives the
    // order of writing. The key is the text before the first comma.
    for (auto line = p.lines().rbegin(); line != p.lines().rend(); ++line) {
        keys.push_back(line->substr(0, line->find(',')));
    }
    EXPECT_EQ(keys, (Strings{"autodisconnecttime",
                             "autodisconnect",
                             "autoconnecttime",
                             "autoconnect",
                             "panelcontroltimer_interval",
                             "shutdownatautodisconnect",
                             "vertical",
                             "lowflowcautionlimitrate",
                             "lowflowcautionlimitcount",
                             "noflowoperationtype",
                             "noflowlimitcount",
                             "telresetday",
                             "providerresetday",
                             "currentelementindex",
                             "lastday",
                             "lastmonth",
                             "lastyear",
                             "clientwidth",
                             "clientheight",
                             "rasratepanelvisible",
                             "paneldisplaymode",
                             "totalteltime",
                             "totalprovidertime",
                             "totaltelbill",
                             "totalproviderbill",
                             "wavefileatlowflow",
                             "wavefileatconnected",
                             "wavefileatdisconnected",
                             "executablefileatconnected0",
                             "executablefileatconnected1",
                             "executablefileatconnected2",
                             "executablefileatconnected3",
                             "executablefileatdisconnected0",
                             "executablefileatdisconnected1",
                             "executablefileatdisconnected2",
                             "executablefileatdisconnected3",
                             "pendingtelbilllog",
                             "pendingtelclosedtime",
                             "pendingtelclosedbill",
                             "pendingproviderbilllog",
                             "pendingproviderclosedtime",
                             "pendingproviderclosedbill"}));
}

TEST_F(SettingsTest, SoundListsPlayTheFilesThatExistInOrder) {
    Boot();
    const std::string a = folder.file("a.wav");
    const std::string b = folder.file("b.wav");
    ASSERT_FALSE(WriteFileAtomically(a, "RIFF"));
    ASSERT_FALSE(WriteFileAtomically(b, "RIFF"));
    // A list joins its files with a plus sign, and "beep" is a word of its own, not a file. A
    // missing file is skipped without stopping the ones after it, and an empty list plays nothing.
    const std::pair<std::string, std::vector<std::string>> cases[] = {
        {"beep", {"beep"}},
        {a + "+" + b, {"sound " + a, "sound " + b}},
        {folder.file("missing.wav") + "+" + b, {"sound " + b}},
        {"", {}},
    };
    for (const auto& [list, played] : cases) {
        events.clear();
        core->PlaySoundList(list);
        EXPECT_EQ(events, played) << list;
    }
}

// Whether an event may start or play a file is judged from its entry: its size and
// whether it can be read do not matter, and nothing is opened to find out, so the
// low-flow warning does not read its sound every second.
TEST_F(SettingsTest, EventFilesAreJudgedByTheirEntryWithoutReadingThem) {
    Boot();
    ASSERT_EQ(chmod(folder.path().c_str(), 0755), 0); // the other user may look inside
    // Writes four bytes, then sets the size and the mode. The default size of 4 leaves the content
    // as it is, and chmod sets the exact mode whatever the umask.
    const auto make = [&](const std::string& name, mode_t mode, off_t size = 4) {
        const std::string path = folder.file(name);
        EXPECT_FALSE(WriteFileAtomically(path, "RIFF"));
        EXPECT_EQ(truncate(path.c_str(), size), 0); // sparse beyond its first bytes
        EXPECT_EQ(chmod(path.c_str(), mode), 0);
        return path;
    };
    const off_t big = 17 << 20; // beyond what a file of ours may be read to
    const std::string bigprogram = make("big-program", 0755, big);
    // Mode 0711 lets other users run the file but not read it, so a check that had to open it
    // would refuse it.
    const std::string executeonly = make("execute-only", 0711);
    const std::string notexecutable = make("not-executable", 0644);
    const std::string bigwave = make("big.wav", 0644, big);
    // The fifo and the folder below carry execute bits too, so permission alone would let them
    // pass. They must be refused because they are not regular files, and opening a fifo to look
    // could block until a writer comes.
    const std::string fifo = folder.file("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0777), 0);
    const std::string subfolder = folder.file("folder");
    ASSERT_TRUE(MakeFolders(subfolder, 0777));
    ASSERT_EQ(chmod(subfolder.c_str(), 0777), 0);

    // Non-blocking, so that the read at the end returns at once when no event is queued instead of
    // hanging the test.
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    // The watches start after the files are made, so the opens of the setup do not count. They are
    // also added before the change of user, since inotify needs read permission on a file and the
    // other user has none on the execute-only one.
    for (const std::string& path : {bigprogram, executeonly, bigwave, fifo}) {
        ASSERT_GE(inotify_add_watch(watch, path.c_str(), IN_OPEN | IN_ACCESS), 0);
    }
    {
        ScopedOtherUser user;
        const std::pair<std::string, bool> programs[] = {
            {bigprogram, true}, {executeonly, true}, {notexecutable, false},
            {fifo, false},      {subfolder, false},  {folder.file("missing"), false},
            {"", false},
        };
        for (const auto& [path, started] : programs) {
            // Cleared for each case, so an event left by an accepted file cannot pass for one of a
            // refused file.
            events.clear();
            core->RunProgram(path);
            EXPECT_EQ(events, started ? Strings{"program " + path} : Strings{}) << path;
        }
        const std::pair<std::string, bool> sounds[] = {
            {bigwave, true}, {fifo, false}, {subfolder, false}};
        for (const auto& [path, played] : sounds) {
            events.clear();
            core->PlaySoundList(path);
            EXPECT_EQ(events, played ? Strings{"sound " + path} : Strings{}) << path;
        }
    }
    char buffer[4096];
    // A failed read means that the queue is empty: none of the watched files was opened or read
    // while the cases ran.
    EXPECT_LT(read(watch, buffer, sizeof buffer), 0) << "a file was opened to judge it";
    close(watch);
}

TEST(StartProgram, RunsThePathItselfInItsFolder) {
    TempFolder folder;
    MakeFolders(folder.path() + "with space,comma");
    const std::string program = folder.path() + "with space,comma/say here.sh";
    // The script notes the folder it runs in and the number of its arguments. The space and the
    // comma in its path would show any splitting: a piece taken as an argument would make the
    // count other than 0.
    ASSERT_FALSE(WriteFileAtomically(program, "#!/bin/sh\npwd > where\necho \"$#\" >> where\n"));
    chmod(program.c_str(), 0755);
    const std::string before = std::filesystem::current_path();
    ASSERT_TRUE(StartProgram(program));
    EXPECT_EQ(std::filesystem::current_path(), before); // the monitor's folder stays
    const std::string where = folder.path() + "with space,comma/where";
    // The program runs on its own after StartProgram returns, so the test waits for both lines.
    // Waiting for the file alone could catch it half written.
    ASSERT_TRUE(WaitFor([&] {
        const std::string text = ReadWholeFile(where).value_or("");
        return std::count(text.begin(), text.end(), '\n') == 2;
    }));
    EXPECT_EQ(ReadWholeFile(where).value_or(""), folder.path() + "with space,comma\n0\n");
    EXPECT_FALSE(StartProgram(folder.path() + "missing"));
    EXPECT_FALSE(StartProgram(""));
}

} // namespace
} // namespace zimo::test
