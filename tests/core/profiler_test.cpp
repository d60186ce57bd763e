// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/profiler.h"

#include <filesystem>
#include <gtest/gtest.h>

#include "platform/files.h"
#include "tests/support/brokenfiles.h"
#include "testsupport/tempfolder.h"

namespace zimo {
namespace {

// Runs tprofiler on real files in a temporary folder. It loads lines of the form key,value,
// answers typed reads with a default where no usable value exists, and writes the lines back on
// save() or when it is destroyed. Many tests therefore write inside an inner block: the file may
// be compared only after that block has ended and the destructor has saved.
class ProfilerTest : public ::testing::Test {
protected:
    std::string read(const std::string& name) {
        // The marker lets a test tell an absent file from an empty one.
        return ReadWholeFile(temp.file(name)).value_or("<missing>");
    }
    void put(const std::string& name, const std::string& text) {
        ASSERT_FALSE(WriteFileAtomically(temp.file(name), text));
    }
    test::TempFolder temp;
};

TEST_F(ProfilerTest, LatestWriteIsTheFirstLineAndEachKeyStaysOnce) {
    {
        tprofiler p("profile_mainform", temp.path());
        p.writeinteger("a", 1);
        p.writeinteger("b", 2);
        // Writing a key again drops its old line and puts the new one on top: "b,2", "a,1" becomes
        // "a,3", "b,2".
        p.writeinteger("a", 3);
        EXPECT_EQ(p.lines(), (Lines{"a,3", "b,2"}));
        EXPECT_EQ(read("profile_mainform"), "<missing>"); // nothing on disk before a save
    }
    EXPECT_EQ(read("profile_mainform"), "a,3\r\nb,2\r\n"); // release saves
}

TEST_F(ProfilerTest, ReadsGiveValuesOrDefaults) {
    put("p",
        "visible\nnum,-5\nbad,12ab\nempty,\nzero,0\nseven,7\nKey,upper\nkey,lower\nkey,second\n"
        "autoconnecttime,9\n");
    tprofiler p("p", temp.path());
    EXPECT_EQ(p.readstring("visible", "dflt"), ""); // a line without a comma has the empty value
    // The empty value is no number, so the boolean reading falls back to the default, whichever it
    // is, although the string reading does not.
    EXPECT_TRUE(p.readbool("visible", true));
    EXPECT_FALSE(p.readbool("visible", false));
    EXPECT_EQ(p.readinteger("num", 0), -5);
    EXPECT_EQ(p.readinteger("bad", 4), 4);
    EXPECT_EQ(p.readinteger("empty", 4), 4);
    EXPECT_EQ(p.readinteger("missing", 4), 4);
    EXPECT_TRUE(p.readbool("missing", true));
    EXPECT_FALSE(p.readbool("zero", true));
    EXPECT_TRUE(p.readbool("seven", false));
    EXPECT_EQ(p.readstring("Key", ""), "upper");     // keys are case-sensitive
    EXPECT_EQ(p.readstring("key", ""), "lower");     // the upper of two lines wins
    // The file holds autoconnecttime,9, so matching by prefix would give 9 here.
    EXPECT_EQ(p.readinteger("autoconnect", -1), -1); // only whole keys match
}

TEST_F(ProfilerTest, Int64ValuesBeyondThe32BitRangeRoundTrip) {
    {
        tprofiler p("p", temp.path());
        // One more than the largest 32-bit signed integer.
        p.writeint64("big", 2147483648);
        p.writeint64("max", INT64_MAX);
        p.writeint64("min", INT64_MIN);
        p.writeinteger("small", -7);
    }
    // The lines stand in reverse order of writing, since each new key goes on top.
    EXPECT_EQ(read("p"), "small,-7\r\nmin,-9223372036854775808\r\nmax,9223372036854775807\r\n"
                         "big,2147483648\r\n");
    tprofiler p("p", temp.path());
    EXPECT_EQ(p.readint64("big", 0), 2147483648);
    EXPECT_EQ(p.readint64("max", 0), INT64_MAX);
    EXPECT_EQ(p.readint64("min", 0), INT64_MIN);
    EXPECT_EQ(p.readint64("small", 0), -7);
    EXPECT_EQ(p.readinteger("big", 4), 4); // beyond an int: the old reading gives the default
}

TEST_F(ProfilerTest, Int64ReadsRejectGarbage) {
    put("p", "over,9223372036854775808\nunder,-9223372036854775809\nbad,12ab\nplus,+5\n"
             "space, 5\nempty,\nnone\nfraction,1.5\n");
    tprofiler p("p", temp.path());
    // The first two values lie just one past either 64-bit limit. A leading plus or space is
    // refused too, and -3 occurs nowhere in the file, so it can only be the default.
    for (const char* key :
         {"over", "under", "bad", "plus", "space", "empty", "none", "fraction", "missing"}) {
        EXPECT_EQ(p.readint64(key, -3), -3) << key;
    }
    // A key counts as present even when its value is empty or its line has no comma, which a read
    // that gives the default cannot show.
    EXPECT_TRUE(p.haskey("none"));
    EXPECT_TRUE(p.haskey("empty"));
    EXPECT_FALSE(p.haskey("missing"));
    EXPECT_FALSE(p.haskey("non")); // only whole keys
}

TEST_F(ProfilerTest, ValueWithCommaReadsBackWhole) {
    {
        tprofiler p("p", temp.path());
        // Only the first comma separates key from value; later ones belong to the value.
        p.writestring("connectsound", "/home/u/a,b/ring.wav");
    }
    tprofiler p("p", temp.path());
    EXPECT_EQ(p.readstring("connectsound", ""), "/home/u/a,b/ring.wav");
}

TEST_F(ProfilerTest, LineFeedFileIsWrittenBackWithCrLfAndOddLinesKept) {
    put("p", "visible\nx,1\n");
    {
        tprofiler p("p", temp.path());
        // Nothing was changed, yet the save still rewrites the file with CR LF. A WriteError tests
        // true on failure, hence ASSERT_FALSE for success.
        ASSERT_FALSE(p.save());
    }
    EXPECT_EQ(read("p"), "visible\r\nx,1\r\n");
}

TEST_F(ProfilerTest, CreatesMissingFoldersAndTakesAbsolutePaths) {
    const std::string folder = temp.path() + "deep/er/profile/";
    {
        tprofiler p("profile_mainform", folder);
        p.writebool("lockmove", true);
    }
    EXPECT_EQ(ReadWholeFile(folder + "profile_mainform").value_or(""), "lockmove,1\r\n");

    const std::string absolute = temp.path() + "elsewhere/profile_x";
    {
        // An absolute name is used as it stands and the folder argument is left aside; the missing
        // elsewhere/ is created all the same.
        tprofiler p(absolute, folder);
        EXPECT_EQ(p.path(), absolute);
        p.writebool("visible", false);
    }
    EXPECT_EQ(ReadWholeFile(absolute).value_or(""), "visible,0\r\n");
}

// A profile that could not be read must not be replaced by one holding only defaults.
TEST_F(ProfilerTest, UnreadableFileIsNeverReplaced) {
    ASSERT_TRUE(test::MakeUnreadable(temp.file("p")));
    {
        tprofiler p("p", temp.path());
        EXPECT_NE(p.readerror().find(temp.file("p")), std::string::npos);
        EXPECT_EQ(p.readinteger("totalteltime", 7), 7);
        // The write changes only the lines in memory. Both the explicit save and the one in the
        // destructor must leave the file alone.
        p.writeinteger("totalteltime", 0);
        const WriteError refused = p.save();
        ASSERT_TRUE(refused);
        EXPECT_NE(refused->find(temp.file("p")), std::string::npos);
    } // nor by the last save on release
    EXPECT_TRUE(test::StillUnreadableLink(temp.file("p")));
}

TEST_F(ProfilerTest, FailedSaveKeepsOldFileAndLinesAndSaysSo) {
    put("p", "a,1\r\n");
    tprofiler p("p", temp.path());
    p.writestring("a", "a value longer than the disk can take");
    WriteError error;
    {
        // The new line is far longer than 8 bytes, so the save cannot finish. The block ends the
        // limit before the later save, which has to succeed.
        test::FileSizeLimit full(8);
        error = p.save();
    }
    ASSERT_TRUE(error);
    EXPECT_NE(error->find(temp.file("p")), std::string::npos);
    EXPECT_EQ(read("p"), "a,1\r\n");
    EXPECT_EQ(p.lines(), Lines{"a,a value longer than the disk can take"});
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(temp.path()),
                            std::filesystem::directory_iterator()),
              1);           // no temporary file left behind
    EXPECT_FALSE(p.save()); // with room again the lines in memory still reach the disk
    EXPECT_EQ(read("p"), "a,a value longer than the disk can take\r\n");
}

TEST_F(ProfilerTest, SaveIntoAMissingFolderFailsWithoutCrashing) {
    tprofiler p("sub/p", temp.path());
    // The folder disappears after the profiler is built, and save() reports the failure instead of
    // making it again.
    std::filesystem::remove_all(temp.path() + "sub");
    p.writeinteger("a", 1);
    EXPECT_TRUE(p.save());
    MakeFolders(temp.path() + "sub"); // so the last save on release succeeds
}

} // namespace
} // namespace zimo
