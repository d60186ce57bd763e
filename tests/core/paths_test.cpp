#include "core/paths.h"

#include <gtest/gtest.h>

#include "tests/support/tempfolder.h"

namespace zimo {
namespace {

TEST(ExeBaseName, DropsFolderAndLastExtension) {
    EXPECT_EQ(ExeBaseName("/opt/zimo/Zimo.exe"), "Zimo");
    EXPECT_EQ(ExeBaseName("a.b.c"), "a.b");
    EXPECT_EQ(ExeBaseName("/usr/bin/zimo"), "zimo");
    EXPECT_EQ(ExeBaseName("/odd.dir/zimo"), "zimo");
}

TEST(ExePaths, DescribeTheRunningTestProgram) {
    EXPECT_EQ(ExeNameLower(), "core_tests");
    const std::string folder = ExeFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '/');
    EXPECT_TRUE(FolderExists(folder));
}

TEST(FolderExists, TellsFoldersFromFiles) {
    test::TempFolder temp;
    EXPECT_TRUE(FolderExists(temp.path()));
    EXPECT_FALSE(FolderExists(temp.file("missing")));
}

} // namespace
} // namespace zimo
