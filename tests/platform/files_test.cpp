#include "platform/files.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/brokenfiles.h"
#include "tests/support/tempfolder.h"

namespace zimo {
namespace {

mode_t ModeOf(const std::string& path) {
    struct stat st {};
    stat(path.c_str(), &st);
    return st.st_mode & 0777;
}

TEST(WriteFileAtomically, ReplacesContentAndLeavesNoTemporaryFile) {
    test::TempFolder temp;
    const std::string path = temp.file("f");
    ASSERT_FALSE(WriteFileAtomically(path, "old"));
    ASSERT_FALSE(WriteFileAtomically(path, "new"));
    EXPECT_EQ(ReadWholeFile(path), "new");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(temp.path()),
                            std::filesystem::directory_iterator()),
              1);
}

TEST(WriteFileAtomically, OwnerOnlyNarrowsRightsAndSharedKeepsThem) {
    test::TempFolder temp;
    const std::string secret = temp.file("secret");
    ASSERT_FALSE(WriteFileAtomically(secret, "x"));
    chmod(secret.c_str(), 0644);
    ASSERT_FALSE(WriteFileAtomically(secret, "y", FileAccess::OwnerOnly));
    EXPECT_EQ(ModeOf(secret), 0600u);

    const std::string shared = temp.file("shared");
    ASSERT_FALSE(WriteFileAtomically(shared, "x"));
    chmod(shared.c_str(), 0640);
    ASSERT_FALSE(WriteFileAtomically(shared, "y"));
    EXPECT_EQ(ModeOf(shared), 0640u);
}

TEST(WriteFileAtomically, FailureLeavesOldFileAndSaysWhy) {
    test::TempFolder temp;
    const std::string path = temp.file("missing-folder/f");
    const WriteError error = WriteFileAtomically(path, "x");
    ASSERT_TRUE(error);
    EXPECT_NE(error->find("missing-folder/f"), std::string::npos);
    EXPECT_FALSE(ReadWholeFile(path));
}

// Only a file that is not there counts as missing; every other failure says why.
TEST(ReadFile, TellsMissingFromUnreadable) {
    test::TempFolder temp;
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
        EXPECT_EQ(content.error.find(temp.file(c.name)) != std::string::npos,
                  c.outcome == Outcome::Unreadable)
            << c.name << ": " << content.error;
    }
}

TEST(ReadFile, RefusesAFileBeyondTheLimit) {
    test::TempFolder temp;
    ASSERT_FALSE(WriteFileAtomically(temp.file("big"), std::string(kMaxReadBytes + 1, 'x')));
    EXPECT_EQ(ReadFile(temp.file("big")).outcome, FileContent::Outcome::Unreadable);
    ASSERT_FALSE(WriteFileAtomically(temp.file("big"), std::string(kMaxReadBytes, 'x')));
    EXPECT_EQ(ReadFile(temp.file("big")).text.size(), kMaxReadBytes);
}

// What a killed save left behind goes; nothing else in the folder does.
TEST(RemoveUnfinishedWrites, RemovesOnlyTheProgramsOwnLeftovers) {
    test::TempFolder temp;
    const std::string kept[] = {"profile_statuspanel", "profile_statuspanel.0cpGGq",
                                "p.zimo-part-abcdef", ".p.zimo-part-abc", ".zimo-part-abcdef"};
    for (const std::string& name : kept) {
        ASSERT_FALSE(WriteFileAtomically(temp.file(name), "x"));
    }
    ASSERT_TRUE(MakeFolders(temp.file(".q.zimo-part-abcdef")));
    ASSERT_FALSE(WriteFileAtomically(temp.file(".profile_statuspanel.zimo-part-0cpGGq"), "half"));
    EXPECT_EQ(RemoveUnfinishedWrites(temp.path()), 1);
    for (const std::string& name : kept) {
        EXPECT_TRUE(ReadWholeFile(temp.file(name))) << name;
    }
    EXPECT_TRUE(IsFolder(temp.file(".q.zimo-part-abcdef")));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(temp.path()),
                            std::filesystem::directory_iterator()),
              6);
}

TEST(UntrustedPlaces, NamesWhatOthersCouldHaveWritten) {
    test::TempFolder temp;
    ASSERT_EQ(chmod(temp.path().c_str(), 0700), 0);
    for (const char* name : {"own", "shared", "foreign"}) {
        ASSERT_FALSE(WriteFileAtomically(temp.file(name), "x"));
    }
    ASSERT_EQ(chmod(temp.file("shared").c_str(), 0666), 0);
    std::vector<std::string> expected{temp.file("shared") + " may be written by other users"};
    if (geteuid() == 0) { // only root can give a file away
        ASSERT_EQ(chown(temp.file("foreign").c_str(), 65534, 65534), 0);
        expected.push_back(temp.file("foreign") + " belongs to user 65534");
    }
    std::vector<std::string> found = UntrustedPlaces(temp.path());
    std::sort(found.begin(), found.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(found, expected);
    ASSERT_EQ(chmod(temp.path().c_str(), 0777), 0);
    EXPECT_EQ(UntrustedPlaces(temp.path()).size(), expected.size() + 1);
}

TEST(MakeFolders, CreatesEveryMissingLevel) {
    test::TempFolder temp;
    EXPECT_TRUE(MakeFolders(temp.path() + "a/b/c/"));
    EXPECT_TRUE(IsFolder(temp.path() + "a/b/c"));
    EXPECT_TRUE(MakeFolders(temp.path() + "a/b/c")); // already there
    ASSERT_FALSE(WriteFileAtomically(temp.file("file"), ""));
    EXPECT_FALSE(MakeFolders(temp.path() + "file/x"));
}

} // namespace
} // namespace zimo
