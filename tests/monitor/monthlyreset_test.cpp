// SPDX-License-Identifier: GPL-3.0-or-later
#include "monitor/monthlyreset.h"

#include <QLocale>
#include <filesystem>
#include <map>
#include <unistd.h>

#include "core/text.h"

#include "tests/monitor/monitorfixture.h"
#include "tests/support/brokenfiles.h"
#include "tests/support/filemode.h"

namespace zimo::test {
namespace {

TEST(ResetDue, FollowsTheCalendar) {
    struct Case {
        int r;
        CheckDate last;
        CheckDate today;
        bool due;
    };
    const Case cases[] = {
        {1, {31, 5, 0}, {1, 6, 0}, true},         // into a new month
        {1, {1, 6, 0}, {1, 6, 0}, false},         // the next tick the same day
        {15, {14, 6, 0}, {15, 6, 0}, true},       // the reset day itself
        {15, {15, 6, 0}, {15, 6, 0}, false},      // already done today
        {31, {29, 4, 0}, {30, 4, 0}, false},      // a 30-day month has no 31st
        {31, {30, 4, 0}, {1, 5, 0}, true},        // so the 1st of the next month resets
        {1, {10, 3, 0}, {10, 6, 0}, true},        // months away: one reset
        {0, {31, 5, 0}, {1, 6, 0}, false},        // never
        {10, {20, 6, 2025}, {20, 6, 2026}, true}, // exactly a year later
        {10, {20, 6, 0}, {20, 6, 2026}, false},   // the year not known: months only
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ResetDue(c.r, c.last, c.today), c.due)
            << c.r << " " << c.last.day << "/" << c.last.month << "/" << c.last.year << " -> "
            << c.today.day << "/" << c.today.month << "/" << c.today.year;
    }
}

TEST(MonthFloors, HighestFlatRateFeeAndSumOfFixedCharges) {
    const Lines services = {
        "a,,,,10,180,10,180,10,240,1,2000,0,10,180,0,0", // テレホーダイ1800
        "b,,,,10,180,10,180,10,240,4,1500,0,10,180,0,0", // INSテレホーダイ4800
        "c,,,,10,180,10,180,10,240,x,y,0,10,180,0,0",    // not numbers: none, 0
    };
    EXPECT_EQ(TelephoneFloor(services), 4800);
    EXPECT_EQ(ProviderFloor(services), 3500);
    EXPECT_EQ(TelephoneFloor({}), 0);
}

TEST(MonthFloors, FixedChargesAddUpBeyondAnInt) {
    const Lines services = {
        "a,,,,10,180,10,180,10,240,0,2000000000,0,10,180,0,0",
        "b,,,,10,180,10,180,10,240,0,2000000000,0,10,180,0,0",
    };
    EXPECT_EQ(ProviderFloor(services), 4000000000);
}

TEST(BillLog, LineAndDateHaveTheirFixedShape) {
    EXPECT_EQ(BillLogLine("2026/06/01", "teltime", 45296, 4560),
              "2026/06/01,teltime,12:34:56,4560");
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(BillLogDate(2026, 6, 1).find(','), std::string::npos);
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    EXPECT_EQ(BillLogDate(2026, 6, 1), "2026/06/01");
}

class MonthlyResetTest : public MonitorFixture {
protected:
    // An earlier run left November open with an hour and 5000 yen on the telephone; the
    // provider never resets.
    void StoreNovemberOpen() {
        StoreKeys({{"lastday", 30},
                   {"lastmonth", 11},
                   {"totalteltime", 3600},
                   {"totaltelbill", 5000},
                   {"providerresetday", 0}});
    }
};

using StoredFiles = std::map<std::string, std::string>;

StoredFiles FilesIn(const std::string& folder) {
    StoredFiles files;
    std::error_code none; // no folder yet: no files
    for (const auto& entry : std::filesystem::directory_iterator(folder, none)) {
        if (entry.is_regular_file()) {
            files[entry.path().filename().string()] =
                ReadWholeFile(entry.path().string()).value_or("");
        }
    }
    return files;
}

void PutFiles(const std::string& folder, const StoredFiles& files) {
    for (const auto& [name, bytes] : FilesIn(folder)) {
        std::filesystem::remove(folder + name);
    }
    for (const auto& [name, bytes] : files) {
        ASSERT_FALSE(WriteFileAtomically(folder + name, bytes));
    }
}

// Wherever a run is killed while it closes the month, the next start logs each closed
// month exactly once and starts the totals from the new month's floor. The run starts in
// a new month, or also with the last month's lines still waiting in its profile, already
// logged by a run stopped before its second save.
TEST_F(MonthlyResetTest, AKillWhileTheMonthClosesNeitherLosesNorRepeatsItsLines) {
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    const Lines november = {"2026/11/01,teltime,0:30:00,2000",
                            "2026/11/01,providertime,1:00:00,400"};
    struct Start {
        const char* name;
        bool waiting;
        Lines log;
    };
    const Start starts[] = {
        {"a new month",
         false,
         {"2026/12/01,teltime,1:00:00,5000", "2026/12/01,providertime,2:00:00,900"}},
        {"a new month, the last one waiting though logged",
         true,
         {november[0], november[1], "2026/12/01,teltime,0:30:00,4800",
          "2026/12/01,providertime,1:00:00,800"}},
    };
    for (const Start& start : starts) {
        core.reset();
        profile.reset();
        PutFiles(Folder(), {});
        AddService("a,,,,10,180,10,180,10,240,1,300,0,10,180,0,0");
        {
            tprofiler p("profile_mainform", Folder());
            p.writeinteger("lastday", start.waiting ? 1 : 30);
            p.writeinteger("lastmonth", 11);
            p.writeinteger("totalteltime", 3600);
            p.writeinteger("totaltelbill", 5000);
            p.writeinteger("totalprovidertime", 7200);
            p.writeinteger("totalproviderbill", 900);
            if (start.waiting) {
                p.writestring("pendingtelbilllog", november[0]);
                p.writeinteger("pendingtelclosedtime", 1800);
                p.writeinteger("pendingtelclosedbill", 2000);
                p.writestring("pendingproviderbilllog", november[1]);
                p.writeinteger("pendingproviderclosedtime", 3600);
                p.writeinteger("pendingproviderclosedbill", 400);
            }
        }
        if (start.waiting) {
            ASSERT_FALSE(WriteLines(Folder() + "log_bill", november));
        }
        clock.Set(2026, 12, 1, 9, 0, 0);
        std::vector<StoredFiles> kills; // what the disk holds at each moment a kill may come
        kills.push_back(FilesIn(Folder()));
        onsave = [this, &kills] {
            kills.push_back(FilesIn(Folder()));
            core->SaveSettings(*profile);
            EXPECT_FALSE(profile->save());
            kills.push_back(FilesIn(Folder()));
        };
        Boot();
        Second();
        kills.push_back(FilesIn(Folder()));
        onsave = nullptr;
        for (std::size_t i = 0; i < kills.size(); ++i) {
            core.reset();
            profile.reset();
            PutFiles(Folder(), kills[i]);
            Boot();
            Seconds(2);
            const std::string where =
                std::string(start.name) + ", killed at moment " + std::to_string(i);
            EXPECT_EQ(ReadLines(Folder() + "log_bill"), start.log) << where;
            EXPECT_EQ(core->settings().totalprovidertime, 0) << where;
            EXPECT_EQ(core->telephone.totaltelbill, 1800) << where;
            EXPECT_EQ(core->provider.totalproviderbill, 300) << where;
        }
    }
}

TEST_F(MonthlyResetTest, StartInANewMonthLogsOneLinePerKindAndFloorsTheTotals) {
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    AddService("a,,,,10,180,10,180,10,240,1,2000,0,10,180,0,0");
    AddService("b,,,,10,180,10,180,10,240,4,1500,0,10,180,0,0");
    StoreKeys({{"lastday", 31},
               {"lastmonth", 5},
               {"totalteltime", 45296},
               {"totaltelbill", 4560},
               {"totalprovidertime", 3600},
               {"totalproviderbill", 700}});
    clock.Set(2026, 6, 1, 9, 0, 0);
    Boot();
    EXPECT_EQ(core->telephone.totaltelbill, 4800);
    EXPECT_EQ(core->provider.totalproviderbill, 3500);
    EXPECT_EQ(core->settings().totalteltime, 0);
    Second();
    const Lines log = ReadLines(Folder() + "log_bill").value_or(Lines{});
    EXPECT_EQ(log,
              (Lines{"2026/06/01,teltime,12:34:56,4560", "2026/06/01,providertime,1:00:00,700"}));
    EXPECT_EQ(TracesStartingWith("{Zimo} - Reset").size(), 2u);
}

TEST_F(MonthlyResetTest, AMonthOfConnectionsAddsUpToTheLoggedTotals) {
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    AddService("Simulated 56K,u,p,,10,180,10,180,10,240,0,0,0,10,180,0,0");
    StoreKeys({{"telresetday", 15}, {"providerresetday", 20}});
    clock.Set(2026, 11, 14, 6, 0, 0); // Saturday
    Boot();
    long long yen = 0;  // charged since the last telephone reset
    long long time = 0; // telephone seconds since then
    std::size_t logged = 0;
    // One connection a day for 40 days, each at another hour, so every band is charged.
    for (int day = 0; day < 40; ++day) {
        ConnectAndWait();
        Seconds(300 + day * 37);
        core->DisconnectCommand();
        Second();
        yen += core->telephone.currenttelbill;
        time += core->currentteltime;
        const LocalDateTime now = clock.LocalNow();
        clock.AdvanceSeconds(24 * 3600 - (now.hour * 3600 + now.minute * 60 + now.second) +
                             ((6 + 5 * (day + 1)) % 21) * 3600);
        Second();
        const Lines log = ReadLines(Folder() + "log_bill").value_or(Lines{});
        for (; logged < log.size(); ++logged) {
            const std::string& line = log[logged];
            if (line.find(",teltime,") == std::string::npos) {
                continue;
            }
            const ClockText t = SecondsToClock(time);
            EXPECT_NE(line.find("," + t.hours + ":" + t.minutes + ":" + t.seconds + ","),
                      std::string::npos)
                << line;
            EXPECT_EQ(line.substr(line.rfind(',') + 1), std::to_string(yen)) << line;
            yen = time = 0;
        }
        EXPECT_EQ(core->telephone.totaltelbill, yen);
        EXPECT_EQ(core->settings().totalteltime, time);
    }
    const Lines log = ReadLines(Folder() + "log_bill").value_or(Lines{});
    EXPECT_EQ(std::count_if(
                  log.begin(), log.end(),
                  [](const std::string& l) { return l.find(",teltime,") != std::string::npos; }),
              2); // 15 November and 15 December
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const std::string& l) {
                                return l.find(",providertime,") != std::string::npos;
                            }),
              2); // 20 November and 20 December
}

// The log cannot take the month's line: the month stays in the totals, the user hears
// of it once, and the line goes in as soon as the log can be written, exactly once.
TEST_F(MonthlyResetTest, AFailedLogWriteKeepsTheMonthUntilItsLineIsWritten) {
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    AddService("Simulated 56K,u,p,,10,180,10,180,10,240,1,2000,0,10,180,0,0");
    StoreNovemberOpen();
    const std::string log = Folder() + "log_bill";
    ASSERT_FALSE(WriteFileAtomically(log, "2026/11/01,teltime,1:00:00,100\r\n"));
    clock.Set(2026, 12, 1, 9, 0, 0);
    std::int64_t since = 0;
    std::int64_t charged = 0;
    {
        test::FileSizeLimit full(16); // the log cannot grow: a full disk
        Boot();
        Seconds(2); // every check tries again, and the user is told once
        EXPECT_EQ(core->settings().totalteltime, 3600);
        EXPECT_EQ(core->telephone.totaltelbill, 5000);
        // A connection after the reset belongs to the new month.
        ConnectAndWait();
        Seconds(100);
        since = core->settings().totalteltime - 3600;
        charged = core->telephone.totaltelbill - 5000;
    }
    EXPECT_EQ(told.size(), 1u);
    EXPECT_EQ(TracesStartingWith("{Zimo} - Save failed").size(), 1u);
    EXPECT_EQ(ReadLines(log), (Lines{"2026/11/01,teltime,1:00:00,100"}));
    ASSERT_GE(since, 100);
    Seconds(MonitorCore::BillLogRetrySeconds); // the disk has room again: the next try
    EXPECT_EQ(ReadLines(log),
              (Lines{"2026/11/01,teltime,1:00:00,100", "2026/12/01,teltime,1:00:00,5000"}));
    EXPECT_EQ(core->settings().totalteltime, since + MonitorCore::BillLogRetrySeconds);
    EXPECT_GE(core->telephone.totaltelbill, 1800 + charged); // the flat-rate fee and after
    Seconds(3);
    EXPECT_EQ(ReadLines(log)->size(), 2u);
    EXPECT_EQ(told.size(), 1u);
}

// A month that waits because the log cannot be written is tried again once a minute, not
// at every tick; a reset by hand tries at once.
TEST_F(MonthlyResetTest, AWaitingMonthIsTriedOnceAMinuteAndAtOnceOnAResetByHand) {
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    AddService("a,,,,10,180,10,180,10,240,0,300,0,10,180,0,0");
    StoreNovemberOpen();
    const std::string log = Folder() + "log_bill";
    ASSERT_TRUE(MakeFolders(log)); // the log cannot be written
    clock.Set(2026, 12, 1, 9, 0, 0);
    Boot(); // the first try
    ASSERT_TRUE(std::filesystem::remove(log));
    Seconds(MonitorCore::BillLogRetrySeconds - 1);
    EXPECT_FALSE(ReadLines(log)) << "tried again before a minute had passed";
    EXPECT_EQ(core->settings().totalteltime, 3600);
    Second();
    EXPECT_EQ(ReadLines(log), (Lines{"2026/12/01,teltime,1:00:00,5000"}));
    EXPECT_EQ(core->settings().totalteltime, 0);

    ASSERT_TRUE(std::filesystem::remove(log));
    ASSERT_TRUE(MakeFolders(log));
    core->ProviderReset(); // cannot be logged: waits
    ASSERT_FALSE(core->settings().pendingprovider.empty());
    ASSERT_TRUE(std::filesystem::remove(log));
    Seconds(5);
    EXPECT_FALSE(ReadLines(log));
    core->TelephoneReset(); // by hand: at once, with the month still waiting
    EXPECT_EQ(ReadLines(log),
              (Lines{"2026/12/01,teltime,0:00:00,0", "2026/12/01,providertime,0:00:00,0"}));
    EXPECT_TRUE(core->settings().pendingprovider.empty());
}

// The log is only ever added to: bytes it cannot make sense of stay as they are, however
// long, and a log beyond what any read takes still takes its month.
TEST_F(MonthlyResetTest, TheMonthGoesAtTheEndOfTheLogWhateverItHolds) {
    using namespace std::string_literals;
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    AddService("a,,,,10,180,10,180,10,240,0,0,0,10,180,0,0");
    const std::string log = Folder() + "log_bill";
    const std::string line = "2026/12/01,teltime,1:00:00,5000\r\n";
    const std::string damaged[] = {
        "2026/09/01,teltime,1:00:00,1\r\n2026/10\0/01,teltime,1:00:00,2\r\nnext\r\n"s,
        "2026/09/01,teltime,1:00:00,1\r2026/10/01,teltime,1:00:00,2\r"s,
        "2026/09/01,teltime,1:00:00,1\r\n" + std::string(1 << 20, 'x') + "\r\nlast\r\n",
    };
    for (const std::string& before : damaged) {
        core.reset();
        profile.reset();
        ASSERT_FALSE(WriteFileAtomically(log, before));
        StoreNovemberOpen();
        clock.Set(2026, 12, 1, 9, 0, 0);
        Boot();
        const std::string end = before.back() == '\n' ? "" : "\r\n";
        EXPECT_EQ(ReadWholeFile(log), before + end + line) << before.substr(0, 40);
        EXPECT_EQ(core->settings().totalteltime, 0);
    }

    // Over the limit of a whole read: the month goes in all the same.
    core.reset();
    profile.reset();
    ASSERT_FALSE(WriteFileAtomically(log, "2026/09/01,teltime,1:00:00,1\r\n"));
    ASSERT_EQ(truncate(log.c_str(), static_cast<off_t>(kMaxReadBytes) + 2), 0);
    StoreNovemberOpen();
    Boot();
    const FileContent tail = ReadFileTail(log, line.size() + 2);
    EXPECT_EQ(tail.text, "\r\n" + line);
    EXPECT_EQ(core->settings().totalteltime, 0);
}

// A log kept in another folder through a link: the month goes into the link's target,
// and the link stays.
TEST_F(MonthlyResetTest, TheMonthGoesThroughALinkIntoAnotherFolder) {
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    AddService("a,,,,10,180,10,180,10,240,0,0,0,10,180,0,0");
    TempFolder synced;
    ASSERT_FALSE(WriteFileAtomically(synced.file("bills"), "2026/10/01,teltime,1:00:00,1\r\n"));
    const std::string log = Folder() + "log_bill";
    ASSERT_EQ(
        symlink(("../../" + std::filesystem::path(synced.path()).parent_path().filename().string() +
                 "/bills")
                    .c_str(),
                log.c_str()),
        0);
    ASSERT_EQ(ReadWholeFile(log), "2026/10/01,teltime,1:00:00,1\r\n") << "the link is relative";
    StoreNovemberOpen();
    clock.Set(2026, 12, 1, 9, 0, 0);
    Boot();
    EXPECT_TRUE(test::IsLink(log));
    EXPECT_EQ(ReadWholeFile(synced.file("bills")),
              "2026/10/01,teltime,1:00:00,1\r\n2026/12/01,teltime,1:00:00,5000\r\n");
}

// A run killed during the append left the month's lines cut short; the next start, which
// still has them waiting, finishes them, and logs no month twice.
TEST_F(MonthlyResetTest, AnAppendCutShortIsFinishedAtTheNextStart) {
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    AddService("a,,,,10,180,10,180,10,240,0,0,0,10,180,0,0");
    const Lines november = {"2026/11/01,teltime,0:30:00,2000",
                            "2026/11/01,providertime,1:00:00,400"};
    const std::string log = Folder() + "log_bill";
    const std::string old = "2026/10/01,teltime,1:00:00,1\r\n";
    const std::string whole = JoinLines(november);
    for (const std::size_t cut : {std::size_t{0}, std::size_t{1}, std::size_t{20}, std::size_t{32},
                                  std::size_t{33}, whole.size() - 1, whole.size()}) {
        core.reset();
        profile.reset();
        ASSERT_FALSE(WriteFileAtomically(log, old + whole.substr(0, cut)));
        {
            tprofiler p("profile_mainform", Folder());
            p.writeinteger("lastday", 1);
            p.writeinteger("lastmonth", 11);
            p.writeinteger("lastyear", 2026);
            p.writestring("pendingtelbilllog", november[0]);
            p.writestring("pendingproviderbilllog", november[1]);
        }
        clock.Set(2026, 11, 2, 9, 0, 0);
        Boot();
        EXPECT_EQ(ReadWholeFile(log), old + whole) << "cut after " << cut << " bytes";
        EXPECT_TRUE(core->settings().pendingtel.empty());
    }
}

// The profile folder the monitor makes, or makes again when it went, and the files it
// writes there are the user's alone, whatever the umask lets through.
TEST_F(MonthlyResetTest, TheFolderAndFilesItMakesAreTheOwnersAlone) {
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    const mode_t old = umask(022);
    Boot();
    EXPECT_EQ(test::ModeOf(Folder()), 0700u);
    core->SaveSettings(*profile);
    EXPECT_FALSE(profile->save());
    EXPECT_EQ(test::ModeOf(Folder() + "profile_mainform"), 0600u);
    std::filesystem::remove_all(Folder());
    core->TelephoneReset();
    umask(old);
    EXPECT_EQ(test::ModeOf(Folder()), 0700u);
    EXPECT_EQ(test::ModeOf(Folder() + "log_bill"), 0600u);
    EXPECT_EQ(ReadLines(Folder() + "log_bill")->size(), 1u);
}

// A line still waiting when the program ends is written at the next start.
TEST_F(MonthlyResetTest, AWaitingLineSurvivesARestart) {
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    AddService("a,,,,10,180,10,180,10,240,0,300,0,10,180,0,0");
    StoreKeys({{"lastday", 30},
               {"lastmonth", 11},
               {"totalprovidertime", 7200},
               {"totalproviderbill", 900},
               {"telresetday", 0}});
    const std::string log = Folder() + "log_bill";
    ASSERT_TRUE(MakeFolders(log)); // a folder where the log should be: it cannot be read
    clock.Set(2026, 12, 1, 9, 0, 0);
    Boot();
    core->SaveSettings(*profile);
    ASSERT_FALSE(profile->save());
    EXPECT_EQ(core->provider.totalproviderbill, 900);
    core.reset();
    ASSERT_TRUE(std::filesystem::remove(log));
    clock.Set(2026, 12, 2, 9, 0, 0);
    Boot();
    EXPECT_EQ(ReadLines(log), (Lines{"2026/12/01,providertime,2:00:00,900"}));
    EXPECT_EQ(core->settings().totalprovidertime, 0);
    EXPECT_EQ(core->provider.totalproviderbill, 300);
    EXPECT_TRUE(core->settings().pendingprovider.empty());
}

// A damaged profile whose waiting month closed more than its totals hold: writing the
// line takes the totals to the new month's floor, never below it.
TEST_F(MonthlyResetTest, AWaitingMonthBeyondTheStoredTotalsIsHeldWithinThem) {
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    AddService("a,,,,10,180,10,180,10,240,0,300,0,10,180,0,0");
    StoreKeys({{"lastday", 1},
               {"lastmonth", 12},
               {"lastyear", 2026},
               {"totalprovidertime", 100},
               {"totalproviderbill", 500},
               {"pendingproviderclosedtime", 7200},
               {"pendingproviderclosedbill", 900}});
    tprofiler("profile_mainform", Folder())
        .writestring("pendingproviderbilllog", "2026/12/01,providertime,2:00:00,900");
    clock.Set(2026, 12, 2, 9, 0, 0);
    Boot();
    EXPECT_EQ(ReadLines(Folder() + "log_bill"), (Lines{"2026/12/01,providertime,2:00:00,900"}));
    EXPECT_EQ(core->settings().totalprovidertime, 0);
    EXPECT_EQ(core->provider.totalproviderbill, 300);
    EXPECT_EQ(TracesStartingWith("{Zimo} - Stored"),
              (std::vector<std::string>{
                  "{Zimo} - Stored pendingproviderclosedtime is out of range; read as 100",
                  "{Zimo} - Stored pendingproviderclosedbill is out of range; read as 500",
              }));
}

} // namespace
} // namespace zimo::test
