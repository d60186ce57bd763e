// SPDX-License-Identifier: GPL-3.0-or-later
#include "tariff/servicelist.h"

#include <QLocale>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/files.h"
#include "tariff/scrambler.h"
#include "tests/support/brokenfiles.h"
#include "testsupport/tempfolder.h"

namespace zimo {
namespace {

// Checks how a service list travels between memory and its file: lines enter through Append and
// Replace, which keep them sorted, and Save writes them scrambled for Load to read back. These
// calls, apart from Load, return a WriteError that tests true on failure, so ASSERT_FALSE on them
// means success. Select splits a line into texts and numbers and hands them to two targets, both
// played here by one Recorder. Its texts start as "?", so a text set to empty can be told from one
// left alone.
struct Recorder : ServiceLoginTarget, ServiceTariffTarget {
    void SetEntryName(const std::string& v) override { entry = v; }
    void SetUserName(const std::string& v) override { user = v; }
    void SetPassword(const std::string& v) override { password = v; }
    void SetTelNumber(const std::string& v) override { telnumber = v; }
    void SetActiveTariff(const ActiveTariff& t) override { tariff = t; }
    void RefreshPanels() override { ++refreshes; }
    std::string entry = "?", user = "?", password = "?", telnumber = "?";
    ActiveTariff tariff;
    int refreshes = 0;
};

class ServiceListTest : public ::testing::Test {
protected:
    std::string path() const { return temp.file("element_raslist"); }
    mode_t mode() const {
        struct stat st {};
        stat(path().c_str(), &st);
        // The mask drops the file type bits, so the result compares directly with an octal value
        // such as 0600.
        return st.st_mode & 0777;
    }
    test::TempFolder temp;
    Recorder r;
};

TEST_F(ServiceListTest, MissingFileGivesEmptyList) {
    servicelist list(path());
    list.Load();
    EXPECT_EQ(list.count(), 0);
    // An empty list has no element 0, so this counts as selecting none and the index reads -1.
    list.Select(0, r, r);
    EXPECT_EQ(list.currentelementindex(), -1);
}

TEST_F(ServiceListTest, SavesScrambledOwnerOnlyAndLoadsSorted) {
    servicelist list(path());
    ASSERT_FALSE(list.Append("zeta,u1,secret-one,,10,180,10,180,10,240,0,0,0,10,180,0,0"));
    ASSERT_FALSE(list.Append(""));
    ASSERT_FALSE(list.Append("Alpha,u2,secret-two,,10,180,10,180,10,240,0,0,0,10,180,0,0"));
    ASSERT_FALSE(list.Save());
    EXPECT_EQ(mode(), 0600u);

    const std::string file = ReadWholeFile(path()).value();
    EXPECT_EQ(file.find("secret"), std::string::npos);
    // The empty element was appended second but sorts first, before Alpha and zeta. The CR LF that
    // ends the last line starts no fourth one.
    const Lines stored = SplitLines(file);
    ASSERT_EQ(stored.size(), 3u);
    EXPECT_EQ(stored[0], ""); // an empty element stays an empty line
    EXPECT_EQ(UnscrambleLine(stored[1]).substr(0, 5), "Alpha");
    EXPECT_EQ(file.substr(file.size() - 2), "\r\n");

    servicelist again(path());
    again.Load();
    EXPECT_EQ(again.lines(), list.lines());
    EXPECT_EQ(again.lines()[2].substr(0, 4), "zeta");
}

TEST_F(ServiceListTest, RewriteNarrowsWiderRights) {
    ASSERT_FALSE(WriteFileAtomically(path(), "x\r\n"));
    // chmod sets the rights exactly, where the rights of a newly made file would also depend on
    // the umask.
    chmod(path().c_str(), 0644);
    servicelist list(path());
    list.Load();
    ASSERT_FALSE(list.Save());
    EXPECT_EQ(mode(), 0600u);
}

TEST_F(ServiceListTest, SortIgnoresLetterCase) {
    // setDefault holds for the whole process and is not put back, so tests that run later in it
    // see the English locale too.
    QLocale::setDefault(QLocale(QLocale::English));
    Lines lines = {"beta,x", "ABC,1", "abd,2", "Abc,3", "abc,4"};
    SortServiceLines(lines);
    ASSERT_EQ(lines.size(), 5u);
    // "ABC", "Abc" and "abc" differ in case alone. The test asks that they come first and leaves
    // their order among themselves open.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(QString::fromStdString(lines[i].substr(0, 3)).toLower(), "abc") << lines[i];
    }
    EXPECT_EQ(lines[3], "abd,2");
    EXPECT_EQ(lines[4], "beta,x");
}

TEST_F(ServiceListTest, UnreadableFileLoadsEmptyAndIsNeverReplaced) {
    ASSERT_TRUE(test::MakeUnreadable(path()));
    servicelist list(path());
    list.Load();
    EXPECT_EQ(list.count(), 0);
    EXPECT_NE(list.readerror().find(path()), std::string::npos);
    ASSERT_FALSE(list.Append("isp,taro,pw,,10,180,10,180,10,240,0,0,0,10,180,0,0"));
    // Append worked in memory, but Save must fail after a failed read: writing this one service
    // would replace contents that were never loaded.
    EXPECT_TRUE(list.Save());
    EXPECT_TRUE(test::StillUnreadableLink(path()));
}

// A stored line that is no whole scrambled service is no service, and goes back into the
// file as it was: a zero byte, a CR without LF, a line of a megabyte, a cut line.
TEST_F(ServiceListTest, DamagedStoredLinesAreKeptAsTheyWere) {
    using namespace std::string_literals;
    // ScrambleLine gives the same bytes for the same line, so whole files can be compared below.
    // one already sorts before two.
    const std::string one = ScrambleLine("one,u,p,,10,180,10,180,10,240,0,0,0,10,180,0,0");
    const std::string two = ScrambleLine("two,u,p,,10,180,10,180,10,240,0,0,0,10,180,0,0");
    // The cases fail in different ways. The added zero byte leaves a length that four does not
    // divide, while the cut takes exactly four bytes, so the length still divides and the contents
    // must tell. Exchanges cannot change a run of equal bytes, so the megabyte of x still reads as
    // four equal copies and its length has to rule it out.
    const std::string damaged[] = {
        "\0"s + two,                             // a zero byte before service 2
        two.substr(0, 4) + "\r" + two.substr(5), // a CR in place of a byte
        std::string(1 << 20, 'x'),               // far longer than any service
        ScrambleLine("a,u,p\0w"s),               // whole, but holding a zero byte
        two.substr(0, two.size() - 4),           // cut
    };
    for (const std::string& bad : damaged) {
        const std::string file = one + "\r\n" + bad + "\r\n" + two + "\r\n";
        ASSERT_FALSE(WriteFileAtomically(path(), file));
        servicelist list(path());
        list.Load();
        ASSERT_EQ(list.count(), 2) << bad.substr(0, 20);
        EXPECT_EQ(list.lines()[1].substr(0, 4), "two,");
        EXPECT_EQ(list.damagedlines(), Lines{bad});
        ASSERT_FALSE(list.Save());
        // Save writes the services first and the damaged lines after them, so the bad line moves
        // from second place to last with its bytes unchanged.
        EXPECT_EQ(ReadWholeFile(path()), one + "\r\n" + two + "\r\n" + bad + "\r\n");
    }
}

// Such a line would come back from the file as other services, or cut the list short.
TEST_F(ServiceListTest, LineBreaksAndZeroBytesAreRefused) {
    servicelist list(path());
    ASSERT_FALSE(list.Append("b,u,p"));
    // The explicit length 7 keeps the zero byte and the w after it; without it the string would
    // end at "p". A break at the very end, as in "a\r\n", is refused like one inside.
    for (const std::string& bad : {std::string("a,u,p\rw"), std::string("a,u,p\nw"),
                                   std::string("a,u,p\0w", 7), std::string("a\r\n")}) {
        EXPECT_TRUE(list.Append(bad)) << bad;
        EXPECT_TRUE(list.Replace(0, bad)) << bad;
    }
    // A refused Replace leaves the old element in place, and a refused Append adds nothing.
    EXPECT_EQ(list.lines(), Lines{"b,u,p"});
    ASSERT_FALSE(list.Save());
    list.Load();
    EXPECT_EQ(list.lines(), Lines{"b,u,p"});
}

// What a dial request could not take is never stored, however it came in.
TEST_F(ServiceListTest, TextsBeyondTheDialRequestsLimitsAreRefused) {
    const std::string most(256, 'x');
    const std::string number(128, '1');
    servicelist list(path());
    // Exactly 256 bytes for the entry name, user name and password and 128 for the number are
    // still accepted; the cases below go one byte over, one text at a time. The last case keeps
    // its texts short and breaks the limit on the whole line instead.
    EXPECT_FALSE(list.Append(most + "," + most + "," + most + "," + number + ",10,180"));
    // The refusal is the user's message: Japanese, naming the limit.
    const std::pair<std::string, const char*> refused[] = {
        {most + "x,u,p", "256バイト"},
        {"e," + most + "x,p", "256バイト"},
        {"e,u," + most + "x", "256バイト"},
        {"e,u,p," + number + "1", "リダイヤル番号は128バイト"},
        {"e,u,p,," + std::string(kMaxServiceLineBytes, '9'), "サービスの設定は"},
    };
    for (const auto& [line, told] : refused) {
        const WriteError e = list.Append(line);
        ASSERT_TRUE(e) << line.size();
        EXPECT_NE(e->find(told), std::string::npos) << *e;
    }
    EXPECT_EQ(list.count(), 1);
}

TEST_F(ServiceListTest, ReplaceSortsDeleteDoesNot) {
    servicelist list(path());
    ASSERT_FALSE(list.Append("b"));
    ASSERT_FALSE(list.Append("c"));
    ASSERT_FALSE(list.Append("d"));
    // The new text sorts to the front, so the element put in at index 2 is now at 0. An index held
    // across Replace may name another service afterwards.
    ASSERT_FALSE(list.Replace(2, "a")); // d -> a
    EXPECT_EQ(list.lines(), (Lines{"a", "b", "c"}));
    list.Delete(0);
    // Only two elements are left, so index 7 names none and the call changes nothing.
    list.Delete(7);
    EXPECT_EQ(list.lines(), (Lines{"b", "c"}));
}

TEST_F(ServiceListTest, SelectingTheTemplateHandsOverItsNumbers) {
    servicelist list(path());
    ASSERT_FALSE(list.Append(NewServiceTemplate));
    list.Select(0, r, r);
    EXPECT_EQ(list.currentelementindex(), 0);
    EXPECT_EQ(r.entry, "");
    EXPECT_EQ(r.user, "");
    EXPECT_EQ(r.password, "");
    EXPECT_EQ(r.telnumber, "");
    // The line's thirteen numbers fill ActiveTariff in the order of its fields, after the four
    // texts.
    const ActiveTariff expected{10, 180, 10, 180, 10, 240, 0, 0, 0, 10, 180, 1, 1};
    EXPECT_EQ(r.tariff, expected);
    EXPECT_EQ(r.refreshes, 1);
}

TEST_F(ServiceListTest, SelectingNoneEmptiesOnlyTheEntryName) {
    servicelist list(path());
    ASSERT_FALSE(list.Append("isp,taro,pw,0311,20,60,15,90,5,300,2,1000,3600,30,600,0,500"));
    list.Select(0, r, r);
    // Index 5 is past the end, so this deselects: the index becomes -1 and the entry name is
    // emptied, but user, password, number and tariff stay from the first call. The panels are
    // refreshed both times.
    list.Select(5, r, r);
    EXPECT_EQ(list.currentelementindex(), -1);
    EXPECT_EQ(r.entry, "");
    EXPECT_EQ(r.user, "taro");
    EXPECT_EQ(r.password, "pw");
    EXPECT_EQ(r.telnumber, "0311");
    EXPECT_EQ(r.tariff.teldaychargecount, 20);
    EXPECT_EQ(r.tariff.providerlimitbill, 500);
    EXPECT_EQ(r.refreshes, 2);
}

TEST_F(ServiceListTest, CommaInUserNameShiftsLaterFields) {
    servicelist list(path());
    ASSERT_FALSE(list.Append("isp,ta,ro,pw,0311,20,60,15,90,5,300,2,1000,3600,30,600,0,500"));
    list.Select(0, r, r);
    EXPECT_EQ(r.user, "ta");
    EXPECT_EQ(r.password, "ro");
    EXPECT_EQ(r.telnumber, "pw");
    // The number is read as decimal despite its leading zero: 311, not the octal 201.
    EXPECT_EQ(r.tariff.teldaychargecount, 311); // the redial number moved here
    EXPECT_EQ(r.tariff.providerlimitbill, 0);   // and the last field fell off
}

TEST_F(ServiceListTest, ShortOrBadLineSelectsWithZeros) {
    servicelist list(path());
    // "x5" does not start with a digit and counts as 0 without moving the fields after it, so 180
    // still lands in its place. Fields the line lacks are 0 as well.
    ASSERT_FALSE(list.Append("isp,u,p,,x5,180"));
    list.Select(0, r, r);
    EXPECT_EQ(r.tariff.teldaychargecount, 0);
    EXPECT_EQ(r.tariff.teldaychargetime, 180);
    EXPECT_EQ(r.tariff.providerlimitbill, 0);
}

TEST(ServiceElement, FormatsBackTheLineItParsed) {
    // The redial number must stay text to keep its leading zero, and the -1 shows that a negative
    // last field survives.
    const std::string line = "isp,taro,pw,0311,20,60,15,90,5,300,2,1000,3600,30,600,0,-1";
    EXPECT_EQ(FormatServiceElement(ParseServiceElement(line)), line);
    EXPECT_EQ(FormatServiceElement(ParseServiceElement(NewServiceTemplate)), NewServiceTemplate);
}

TEST(RedialNumber, AppendsOneDigitOrKeepsEntryNumber) {
    EXPECT_EQ(RedialNumber("", 3), "");
    EXPECT_EQ(RedialNumber("0311", 7), "03117");
    EXPECT_EQ(RedialNumber("0311", 0), "03110");
    // Only the last decimal digit of the count is appended: 19 gives 9, so the number grows by one
    // digit however large the count is.
    EXPECT_EQ(RedialNumber("0311", 19), "03119");
}

} // namespace
} // namespace zimo
