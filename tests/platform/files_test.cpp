// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/files.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/brokenfiles.h"
#include "tests/support/filemode.h"
#include "testsupport/tempfolder.h"

namespace zimo {
namespace {

using test::IsLink;
using test::ModeOf;

// Tests the file helpers: atomic writing, appending, whole and tail reads, clearing of unfinished
// writes, the check for places others can write to, and the making of folders. Each test works in
// a temporary folder of its own on real files, links, FIFOs and folders, and looks at the
// contents, rights or entries that result. Writing and appending return an error that is empty on
// success, so there ASSERT_FALSE means it worked and EXPECT_TRUE that it was refused. ReadFile and
// ReadFileTail return an outcome that keeps a missing file apart from an unreadable one.
TEST(WriteFileAtomically, ReplacesContentAndLeavesNoTemporaryFile) {
    test::TempFolder temp;
    const std::string path = temp.file("f");
    ASSERT_FALSE(WriteFileAtomically(path, "old"));
    ASSERT_FALSE(WriteFileAtomically(path, "new"));
    EXPECT_EQ(ReadWholeFile(path), "new");
    // Counting the entries finds a leftover under any name; the one expected is f itself.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(temp.path()),
                            std::filesystem::directory_iterator()),
              1);
}

TEST(WriteFileAtomically, OwnerOnlyNarrowsRightsAndSharedKeepsThem) {
    test::TempFolder temp;
    const std::string secret = temp.file("secret");
    ASSERT_FALSE(WriteFileAtomically(secret, "x"));
    // A new file starts at 0600, so the rights are widened first; otherwise the narrowing could
    // not be seen.
    chmod(secret.c_str(), 0644);
    ASSERT_FALSE(WriteFileAtomically(secret, "y", FileAccess::OwnerOnly));
    EXPECT_EQ(ModeOf(secret), 0600u);

    const std::string shared = temp.file("shared");
    ASSERT_FALSE(WriteFileAtomically(shared, "x"));
    chmod(shared.c_str(), 0640);
    ASSERT_FALSE(WriteFileAtomically(shared, "y"));
    EXPECT_EQ(ModeOf(shared), 0640u);
}

// What we create is the owner's alone, whatever the umask lets through; a file that is
// there keeps the rights the user gave it.
TEST(WriteFileAtomically, NewFilesAndFoldersAreTheOwnersAlone) {
    test::TempFolder temp;
    // Under this umask an ordinary creation would give 0644 for files and 0755 for folders, so the
    // narrower modes below must come from the functions themselves. The umask belongs to the whole
    // process and is therefore put back before the checks.
    const mode_t old = umask(022);
    ASSERT_TRUE(MakeFolders(temp.file("a/b")));
    ASSERT_FALSE(WriteFileAtomically(temp.file("a/b/f"), "x"));
    ASSERT_FALSE(AppendToFile(temp.file("a/b/log"), "x\r\n"));
    umask(old);
    EXPECT_EQ(ModeOf(temp.file("a")), 0700u);
    EXPECT_EQ(ModeOf(temp.file("a/b")), 0700u);
    EXPECT_EQ(ModeOf(temp.file("a/b/f")), 0600u);
    EXPECT_EQ(ModeOf(temp.file("a/b/log")), 0600u);
    chmod(temp.file("a/b/log").c_str(), 0644);
    ASSERT_FALSE(AppendToFile(temp.file("a/b/log"), "y\r\n"));
    EXPECT_EQ(ModeOf(temp.file("a/b/log")), 0644u);
}

// A link is written through, as editors do: its target changes, in its own folder, and
// the link stays a link. Absolute, relative, chained, into another folder, or leading
// nowhere yet.
TEST(WriteFileAtomically, WritesThroughSymbolicLinks) {
    test::TempFolder profile;
    test::TempFolder synced;
    ASSERT_TRUE(MakeFolders(synced.file("deep")));
    ASSERT_FALSE(WriteFileAtomically(synced.file("deep/target"), "old"));
    // 0640 differs from the 0600 of a new file, so kept rights can be told from fresh ones.
    chmod(synced.file("deep/target").c_str(), 0640);
    // The relative link goes up from the profile folder and down into the other one by name, which
    // works because both temporary folders have the same parent. It must be resolved from the
    // link's own folder, not from the working folder.
    const struct {
        const char* name;
        std::string link; // what the link in the profile says
        std::string target;
    } cases[] = {
        {"absolute", synced.file("deep/target"), synced.file("deep/target")},
        {"relative",
         "../" + std::filesystem::path(synced.file("deep")).parent_path().filename().string() +
             "/deep/target",
         synced.file("deep/target")},
        {"dangling", synced.file("deep/new"), synced.file("deep/new")},
    };
    for (const auto& c : cases) {
        const std::string path = profile.file(c.name);
        ASSERT_EQ(symlink(c.link.c_str(), path.c_str()), 0) << c.name;
        // The text carries the case's name because the first two cases share a target; with equal
        // texts the second could pass on what the first left there.
        ASSERT_FALSE(WriteFileAtomically(path, std::string("through ") + c.name)) << c.name;
        // A rename onto the given path itself would put a plain file where the link was.
        EXPECT_TRUE(IsLink(path)) << c.name;
        EXPECT_EQ(ReadWholeFile(c.target), std::string("through ") + c.name) << c.name;
    }
    EXPECT_EQ(ModeOf(synced.file("deep/target")), 0640u) << "the target keeps its rights";
    EXPECT_EQ(ModeOf(synced.file("deep/new")), 0600u);

    // A link to a link in a third folder, relative to its own.
    ASSERT_EQ(symlink("target", synced.file("deep/hop").c_str()), 0);
    ASSERT_EQ(symlink(synced.file("deep/hop").c_str(), profile.file("chain").c_str()), 0);
    ASSERT_FALSE(WriteFileAtomically(profile.file("chain"), "chained"));
    EXPECT_TRUE(IsLink(profile.file("chain")));
    EXPECT_TRUE(IsLink(synced.file("deep/hop")));
    // The entries counted next are target, new and hop.
    EXPECT_EQ(ReadWholeFile(synced.file("deep/target")), "chained");
    // No temporary file is left beside the link or the target.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(synced.file("deep")),
                            std::filesystem::directory_iterator()),
              3);

    // Links that go round in a circle are refused and left as they are.
    ASSERT_EQ(symlink("loop2", profile.file("loop1").c_str()), 0);
    ASSERT_EQ(symlink("loop1", profile.file("loop2").c_str()), 0);
    EXPECT_TRUE(WriteFileAtomically(profile.file("loop1"), "x"));
    EXPECT_TRUE(IsLink(profile.file("loop1")));
}

TEST(AppendToFile, AddsOnALineOfItsOwnThroughLinksAndKeepsEveryOldByte) {
    using namespace std::string_literals;
    test::TempFolder temp;
    const std::string path = temp.file("log");
    ASSERT_FALSE(AppendToFile(path, "a\r\n"));
    ASSERT_FALSE(AppendToFile(path, "b\r\n"));
    EXPECT_EQ(ReadWholeFile(path), "a\r\nb\r\n");
    // Each pair is the file before and after "c\r\n" is appended. The s suffix keeps the zero byte
    // and what follows it, where a plain literal would end. A bare \n at the end is enough as a
    // line end, and an empty file gets no blank line in front.
    const std::pair<std::string, std::string> cases[] = {
        {"x\0y\rz"s, "x\0y\rz\r\nc\r\n"s}, // no line end: one goes first
        {"x\n", "x\nc\r\n"},               // a line end already
        {"", "c\r\n"},
    };
    for (const auto& [before, after] : cases) {
        ASSERT_FALSE(WriteFileAtomically(path, before));
        ASSERT_FALSE(AppendToFile(path, "c\r\n"));
        EXPECT_EQ(ReadWholeFile(path), after);
    }
    ASSERT_FALSE(WriteFileAtomically(path, "2026/12/01,telt"));
    // RightOn leaves out the added line end, so the text continues an unfinished line: "telt" and
    // "ime" join to "teltime".
    ASSERT_FALSE(AppendToFile(path, "ime,1:00:00,5\r\n", AppendAt::RightOn));
    EXPECT_EQ(ReadWholeFile(path), "2026/12/01,teltime,1:00:00,5\r\n");

    test::TempFolder other;
    ASSERT_EQ(symlink(other.file("target").c_str(), temp.file("link").c_str()), 0);
    ASSERT_FALSE(AppendToFile(temp.file("link"), "d\r\n")); // leads nowhere yet: made
    ASSERT_FALSE(AppendToFile(temp.file("link"), "e\r\n"));
    EXPECT_TRUE(IsLink(temp.file("link")));
    EXPECT_EQ(ReadWholeFile(other.file("target")), "d\r\ne\r\n");
}

// A full disk: nothing of the failed write stays, so the next try starts a clean line.
TEST(AppendToFile, AFailedWriteIsTakenBack) {
    test::TempFolder temp;
    const std::string path = temp.file("log");
    ASSERT_FALSE(WriteFileAtomically(path, std::string(100, 'x') + "\r\n"));
    {
        // The file holds 102 bytes, so a limit of 110 leaves room for 8 of the 52 to be appended.
        // The write can thus begin before it fails, and a part already written has to be cut off
        // again.
        test::FileSizeLimit full(110);
        EXPECT_TRUE(AppendToFile(path, std::string(50, 'y') + "\r\n"));
    }
    EXPECT_EQ(ReadWholeFile(path), std::string(100, 'x') + "\r\n");
    ASSERT_TRUE(MakeFolders(temp.file("folder")));
    EXPECT_TRUE(AppendToFile(temp.file("folder"), "x"));
    // An ordinary open for writing waits until a FIFO has a reader; none comes here, so the test
    // would hang.
    ASSERT_EQ(mkfifo(temp.file("fifo").c_str(), 0600), 0);
    EXPECT_TRUE(AppendToFile(temp.file("fifo"), "x")); // at once: a FIFO is no log
}

TEST(ReadFileTail, ReadsOnlyTheLastBytes) {
    test::TempFolder temp;
    const std::string path = temp.file("f");
    EXPECT_EQ(ReadFileTail(path, 4).outcome, FileContent::Outcome::Missing);
    ASSERT_FALSE(WriteFileAtomically(path, "abcdef"));
    EXPECT_EQ(ReadFileTail(path, 4).text, "cdef");
    // Asking for 40 bytes of a file of 6 is no error: the whole file comes back.
    EXPECT_EQ(ReadFileTail(path, 40).text, "abcdef");
    // Far over the limit of a whole read.
    ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(kMaxReadBytes) * 2), 0);
    // truncate() has grown the file with zero bytes, so its tail is three zeros. The size is twice
    // what a whole read accepts, yet the tail can still be read.
    const FileContent tail = ReadFileTail(path, 3);
    EXPECT_EQ(tail.outcome, FileContent::Outcome::Read);
    EXPECT_EQ(tail.text, std::string(3, '\0'));
    ASSERT_TRUE(MakeFolders(temp.file("folder")));
    EXPECT_EQ(ReadFileTail(temp.file("folder"), 3).outcome, FileContent::Outcome::Unreadable);
}

TEST(WriteFileAtomically, FailureLeavesOldFileAndSaysWhy) {
    test::TempFolder temp;
    const std::string path = temp.file("missing-folder/f");
    // Writing does not make the parent folder; a caller has to call MakeFolders first.
    const WriteError error = WriteFileAtomically(path, "x");
    ASSERT_TRUE(error);
    EXPECT_NE(error->find("missing-folder/f"), std::string::npos);
    EXPECT_FALSE(ReadWholeFile(path));
}

// Only a file that is not there counts as missing; every other failure says why.
TEST(ReadFile, TellsMissingFromUnreadable) {
    test::TempFolder temp;
    // The length is given because the string would otherwise end at the zero byte.
    ASSERT_FALSE(WriteFileAtomically(temp.file("text"), std::string("a\0b", 3)));
    ASSERT_TRUE(MakeFolders(temp.file("folder")));
    ASSERT_TRUE(test::MakeUnreadable(temp.file("broken")));
    ASSERT_EQ(mkfifo(temp.file("fifo").c_str(), 0600), 0);         // would block an ordinary open
    ASSERT_EQ(symlink("/dev/zero", temp.file("zero").c_str()), 0); // would never end
    using Outcome = FileContent::Outcome;
    const struct {
        const char* name;
        Outcome outcome;
        std::string text;
    } cases[] = {
        {"text", Outcome::Read, std::string("a\0b", 3)},
        {"none", Outcome::Missing, ""},
        {"folder", Outcome::Unreadable, ""},
        {"broken", Outcome::Unreadable, ""},
        {"fifo", Outcome::Unreadable, ""},
        {"zero", Outcome::Unreadable, ""},
    };
    for (const auto& c : cases) {
        const FileContent content = ReadFile(temp.file(c.name));
        EXPECT_EQ(content.outcome, c.outcome) << c.name;
        EXPECT_EQ(content.text, c.text) << c.name;
        // This checks both directions: the error names the path if the file is unreadable, and
        // does not if it was read or is missing.
        EXPECT_EQ(content.error.find(temp.file(c.name)) != std::string::npos,
                  c.outcome == Outcome::Unreadable)
            << c.name << ": " << content.error;
    }
}

TEST(ReadFile, RefusesAFileBeyondTheLimit) {
    test::TempFolder temp;
    ASSERT_FALSE(WriteFileAtomically(temp.file("big"), std::string(kMaxReadBytes + 1, 'x')));
    EXPECT_EQ(ReadFile(temp.file("big")).outcome, FileContent::Outcome::Unreadable);
    // The limit itself is still allowed: kMaxReadBytes are read, one byte more is refused.
    ASSERT_FALSE(WriteFileAtomically(temp.file("big"), std::string(kMaxReadBytes, 'x')));
    EXPECT_EQ(ReadFile(temp.file("big")).text.size(), kMaxReadBytes);
}

// What a killed save left behind goes; nothing else in the folder does.
TEST(RemoveUnfinishedWrites, RemovesOnlyTheProgramsOwnLeftovers) {
    test::TempFolder temp;
    // A leftover is named by a dot, the file's name, ".zimo-part-" and six characters. The last
    // three names each miss one part of that: the leading dot, three of the six characters, or the
    // file's name. The first two lack the mark altogether.
    const std::string kept[] = {"profile_statuspanel", "profile_statuspanel.0cpGGq",
                                "p.zimo-part-abcdef", ".p.zimo-part-abc", ".zimo-part-abcdef"};
    for (const std::string& name : kept) {
        ASSERT_FALSE(WriteFileAtomically(temp.file(name), "x"));
    }
    // The name fits a leftover, but this is a folder, and only files may go.
    ASSERT_TRUE(MakeFolders(temp.file(".q.zimo-part-abcdef")));
    ASSERT_FALSE(WriteFileAtomically(temp.file(".profile_statuspanel.zimo-part-0cpGGq"), "half"));
    EXPECT_EQ(RemoveUnfinishedWrites(temp.path()), 1);
    for (const std::string& name : kept) {
        EXPECT_TRUE(ReadWholeFile(temp.file(name))) << name;
    }
    EXPECT_TRUE(IsFolder(temp.file(".q.zimo-part-abcdef")));
    // Five kept files and the folder make six.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(temp.path()),
                            std::filesystem::directory_iterator()),
              6);
}

TEST(UntrustedPlaces, NamesWhatOthersCouldHaveWritten) {
    test::TempFolder temp;
    // The folder starts closed to others, so at first only its files can be reported. Opening it
    // to 0777 at the end must add exactly one finding, the folder itself.
    ASSERT_EQ(chmod(temp.path().c_str(), 0700), 0);
    for (const char* name : {"own", "shared", "foreign"}) {
        ASSERT_FALSE(WriteFileAtomically(temp.file(name), "x"));
    }
    ASSERT_EQ(chmod(temp.file("shared").c_str(), 0666), 0);
    // The file "own" keeps its 0600 and must not be named. Without root "foreign" stays the user's
    // own too, which leaves "shared" as the only finding.
    std::vector<std::string> expected{temp.file("shared") + " may be written by other users"};
    if (geteuid() == 0) { // only root can give a file away
        ASSERT_EQ(chown(temp.file("foreign").c_str(), 65534, 65534), 0);
        expected.push_back(temp.file("foreign") + " belongs to user 65534");
    }
    std::vector<std::string> found = UntrustedPlaces(temp.path());
    // Both lists are sorted so that the order in which the folder is walked does not matter.
    std::sort(found.begin(), found.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(found, expected);
    ASSERT_EQ(chmod(temp.path().c_str(), 0777), 0);
    EXPECT_EQ(UntrustedPlaces(temp.path()).size(), expected.size() + 1);
}

TEST(MakeFolders, CreatesEveryMissingLevel) {
    test::TempFolder temp;
    // A slash at the end is accepted, and the levels a and a/b are made on the way.
    EXPECT_TRUE(MakeFolders(temp.path() + "a/b/c/"));
    EXPECT_TRUE(IsFolder(temp.path() + "a/b/c"));
    EXPECT_TRUE(MakeFolders(temp.path() + "a/b/c")); // already there
    ASSERT_FALSE(WriteFileAtomically(temp.file("file"), ""));
    // A plain file in the middle of the path makes the call fail.
    EXPECT_FALSE(MakeFolders(temp.path() + "file/x"));
}

} // namespace
} // namespace zimo
