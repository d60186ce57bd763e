// SPDX-License-Identifier: GPL-3.0-or-later
#include "fuzz/soakfiles.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

#include "core/linefile.h"
#include "platform/files.h"
#include "tariff/scrambler.h"
#include "testsupport/tempfolder.h"

namespace zimo::test {
namespace {

// Builds small profile folders on disk, alters them the way an interrupted or faulty run might,
// and checks what the soak's file checker reports. One helper writes a complete June run; the
// table test applies one change per case to a copy and compares the names of the files reported.
// The append test chains folders, so the state a kill left becomes the "before" of the next start.
// The last test rewinds a closed month and reads the profile back. June is the current month
// throughout, so the dates in the fixtures must agree with it.
constexpr int kThisMonth = 6;

// Folder and name are joined as they stand, so the folder must end in a separator. A failed write
// ends this helper but not its caller.
void Put(const std::string& folder, const std::string& name, const std::string& text) {
    ASSERT_FALSE(WriteFileAtomically(folder + name, text));
}

// A profile folder after a complete run in June: the month closed once.
void PutCompleteRun(const std::string& folder) {
    Put(folder, "profile_mainform", "lastmonth,6\r\nlastday,1\r\ntotalteltime,0\r\n");
    Put(folder, "profile_statuspanel", "visible,1\r\n");
    Put(folder, "element_raslist", ScrambleLine("isp,taro,pw,,10,180") + "\r\n");
    Put(folder, "log_bill",
        "2026/06/01,teltime,1:00:00,100\r\n2026/06/01,providertime,2:00:00,900\r\n");
}

// Both folders start out identical, so whatever is reported comes from the change made by `kill`.
// The untouched folder serves as both the earlier state and the reference.
std::vector<std::string> DamagedFiles(const std::function<void(const std::string&)>& kill) {
    TempFolder before;
    TempFolder now;
    PutCompleteRun(before.path());
    PutCompleteRun(now.path());
    kill(now.path());
    std::vector<std::string> names;
    for (const auto& d :
         fuzz::CheckStoredFiles(now.path(), before.path(), before.path(), 1, kThisMonth)) {
        // One name per finding, in the checker's order: a file with two findings appears twice.
        names.push_back(d.file);
    }
    return names;
}

// The soak counts damage only where a file lost what it held or a month's lines disagree
// with the profile.
TEST(SoakFiles, TellOldOrNewContentsFromDamage) {
    struct Case {
        const char* moment;
        std::function<void(const std::string&)> kill;
        std::vector<std::string> damaged;
    };
    const std::string log =
        "2026/06/01,teltime,1:00:00,100\r\n2026/06/01,providertime,2:00:00,900\r\n";
    const Case cases[] = {
        {"before anything was saved", [](const std::string&) {}, {}},
        {"after a complete save",
         [](const std::string& f) {
             // New values and another key order, yet each earlier key is still there, so this is
             // no damage.
             Put(f, "profile_mainform", "totalteltime,60\r\nlastmonth,6\r\nlastday,2\r\n");
         },
         {}},
        {"after a cut save",
         [](const std::string& f) {
             // The last line stops inside a key and has no line end, so `totalteltime` is gone.
             Put(f, "profile_mainform", "lastmonth,6\r\nlastday,1\r\ntot");
         },
         {"profile_mainform"}},
        {"after a save that lost a key",
         [](const std::string& f) { Put(f, "profile_mainform", "lastmonth,6\r\nlastday,1\r\n"); },
         {"profile_mainform"}},
        {"after the services changed",
         [](const std::string& f) { Put(f, "element_raslist", ScrambleLine("isp") + "\r\n"); },
         {"element_raslist"}},
        {"after the log went",
         [](const std::string& f) { std::filesystem::remove(f + "log_bill"); },
         {"log_bill", "log_bill"}},
        {"after the log was rewritten",
         [&log](const std::string& f) { Put(f, "log_bill", "\n" + log); },
         {"log_bill"}},
        {"after the log grew by what no month wrote",
         [&log](const std::string& f) { Put(f, "log_bill", log + "2026/07/01,telt"); },
         {"log_bill"}},
        {"after the month was logged twice",
         [&log](const std::string& f) { Put(f, "log_bill", log + log); },
         {"log_bill"}},
        {"after the log took the waiting month, before the profile forgot it",
         [](const std::string& f) {
             // The waiting entries carry the same text as the two lines already in the log, so the
             // profile accounts for them.
             Put(f, "profile_mainform",
                 "pendingtelbilllog,2026/06/01,teltime,1:00:00,100\r\n"
                 "pendingproviderbilllog,2026/06/01,providertime,2:00:00,900\r\nlastmonth,6\r\n"
                 "lastday,1\r\ntotalteltime,0\r\n");
         },
         {}},
        {"after the log took a month the profile does not know as closed",
         [](const std::string& f) {
             // The profile stands at month 5 with nothing waiting, while the log already holds
             // June.
             Put(f, "profile_mainform", "lastmonth,5\r\nlastday,28\r\ntotalteltime,0\r\n");
         },
         {"log_bill"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DamagedFiles(c.kill), c.damaged) << c.moment;
    }
}

// Keeps the reason beside the file name, so a failed comparison prints why.
std::vector<std::string> Why(const std::string& folder, const std::string& before,
                             const std::string& reference) {
    std::vector<std::string> found;
    for (const auto& d : fuzz::CheckStoredFiles(folder, before, reference, 1, kThisMonth)) {
        found.push_back(d.file + ": " + d.why);
    }
    return found;
}

// A kill during the append leaves the start of the month's lines: no damage, and the next
// start finishes them; a start that wrote them again whole would log a month twice.
TEST(SoakFiles, AnAppendCutShortIsFinishedByTheNextStart) {
    const std::string month =
        "2026/06/01,teltime,1:00:00,100\r\n2026/06/01,providertime,2:00:00,900\r\n";
    const std::string old = "a line without its end";
    const std::string waiting =
        "lastmonth,6\r\nlastday,1\r\npendingtelbilllog,2026/06/01,teltime,1:00:00,100\r\n"
        "pendingproviderbilllog,2026/06/01,providertime,2:00:00,900\r\n";
    TempFolder before;
    Put(before.path(), "profile_mainform", waiting);
    Put(before.path(), "log_bill", old);
    TempFolder killed;
    Put(killed.path(), "profile_mainform", waiting);
    // The old log lacks a line end, so the append begins with one. The first month line takes 32
    // characters, so 45 cuts the second after "2026/06/01,pr".
    const std::string cut = old + "\r\n" + month.substr(0, 45);
    Put(killed.path(), "log_bill", cut);
    EXPECT_EQ(Why(killed.path(), before.path(), before.path()), std::vector<std::string>{});

    TempFolder next;
    Put(next.path(), "profile_mainform", "lastmonth,6\r\nlastday,1\r\n");
    // Resuming at character 45 completes the cut line, leaving each month line in the log once.
    Put(next.path(), "log_bill", cut + month.substr(45));
    EXPECT_EQ(Why(next.path(), killed.path(), next.path()), std::vector<std::string>{});
    // Starting over leaves the cut line standing and repeats the `teltime` line, which must give
    // one finding.
    Put(next.path(), "log_bill", cut + "\r\n" + month);
    EXPECT_EQ(Why(next.path(), killed.path(), next.path()).size(), 1u);
}

TEST(SoakFiles, ARewoundProfileClosesTheMonthAtTheNextStart) {
    TempFolder folder;
    PutCompleteRun(folder.path());
    EXPECT_TRUE(fuzz::MonthClosed(folder.path(), kThisMonth));
    ASSERT_FALSE(fuzz::RewindLastCheck(folder.path(), kThisMonth, 2026));
    EXPECT_FALSE(fuzz::MonthClosed(folder.path(), kThisMonth));
    // An unreadable profile becomes an empty list, so the searches below fail instead of reading a
    // missing value.
    const Lines lines = ReadLines(folder.file("profile_mainform")).value_or(Lines{});
    EXPECT_NE(std::find(lines.begin(), lines.end(), "lastmonth,5"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "telresetday,1"), lines.end());
}

} // namespace
} // namespace zimo::test
