#include "platform/files.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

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
