// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/paths.h"

#include <gtest/gtest.h>

#include "platform/files.h"
#include "tests/support/environment.h"
#include "testsupport/tempfolder.h"

namespace zimo {
namespace {

// Checks how the program finds its own name and its data, profile and help files. The first tests
// work on plain path strings or on the running test program. The profile tests build small folder
// trees, because the choice of profile folder depends on whether a data folder lies beside the
// program. Folder paths end in a slash throughout, so names are appended to them directly.
TEST(ExeBaseName, DropsFolderAndLastExtension) {
    EXPECT_EQ(ExeBaseName("/opt/zimo/Zimo.exe"), "Zimo");
    EXPECT_EQ(ExeBaseName("a.b.c"), "a.b");
    EXPECT_EQ(ExeBaseName("/usr/bin/zimo"), "zimo");
    EXPECT_EQ(ExeBaseName("/odd.dir/zimo"), "zimo");
}

TEST(ExePaths, DescribeTheRunningTestProgram) {
    // This and the help file test rely on the test binary being called core_tests; renaming it
    // breaks both.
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

TEST(DataFolder, LiesBesideTheBinaryFolderUnderShare) {
    EXPECT_EQ(DataFolder("/opt/zimo/bin/"), "/opt/zimo/share/zimo/");
    EXPECT_EQ(DataFolder("/usr/bin/"), "/usr/share/zimo/");
}

// A tree laid out like an installation, or like a build folder: a program folder with or
// without the data folder beside it.
class ProfileFolderTest : public testing::Test {
protected:
    // Makes prefix/bin/ and, for an installed program, also prefix/share/zimo/. That second folder
    // is the only difference between the two layouts.
    std::string Program(bool installed) {
        const std::string bin = temp.path() + "prefix/bin/";
        MakeFolders(bin);
        if (installed) {
            MakeFolders(DataFolder(bin));
        }
        return bin;
    }
    test::TempFolder temp;
    // Must come after temp, whose path it uses. It points the config folder into the temporary
    // tree, so a test does not touch the user's own.
    test::ScopedEnvironment config{"XDG_CONFIG_HOME", temp.path() + "config"};
};

TEST_F(ProfileFolderTest, ABuiltProgramKeepsItsFilesBesideItself) {
    const std::string bin = Program(false);
    EXPECT_EQ(ProfileFolderFor(bin), bin + "profile/");
    EXPECT_TRUE(FolderExists(bin + "profile/"));
}

TEST_F(ProfileFolderTest, AnInstalledProgramKeepsThemInTheConfigFolder) {
    const std::string bin = Program(true);
    EXPECT_EQ(ProfileFolderFor(bin), temp.path() + "config/zimo/profile/");
    EXPECT_TRUE(FolderExists(temp.path() + "config/zimo/profile/"));
    EXPECT_FALSE(FolderExists(bin + "profile/")) << "nothing is made beside it";
}

TEST_F(ProfileFolderTest, ARelativeConfigHomeIsIgnoredForTheHomeFolder) {
    // Overrides the fixture's absolute value for this test. With the relative one ignored, the
    // folder falls back to .config under HOME.
    test::ScopedEnvironment relative{"XDG_CONFIG_HOME", std::string("relative")};
    test::ScopedEnvironment home{"HOME", temp.path() + "home"};
    EXPECT_EQ(ProfileFolderFor(Program(true)), temp.path() + "home/.config/zimo/profile/");
}

TEST(HelpFile, IsNamedAfterTheProgramBesideItAndInTheDataFolder) {
    const std::vector<std::string> places = HelpFileCandidates();
    ASSERT_EQ(places.size(), 2u);
    EXPECT_EQ(places[0], ExeFolder() + "core_tests.html");
    EXPECT_EQ(places[1], DataFolder(ExeFolder()) + "core_tests.html");
    // The tests are no installed program: a missing help is looked for beside them.
    EXPECT_EQ(HelpFile(), places[0]);
}

} // namespace
} // namespace zimo
