// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/autostart.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "tests/support/childprocess.h"
#include "tests/support/environment.h"
#include "testsupport/tempfolder.h"

namespace zimo::test {
namespace {

// Tests the adding and removing of a desktop autostart entry and the quoting of a program path for
// its Exec line. The fixture points XDG_CONFIG_HOME into a temporary folder, so entries land there
// and not in the user's own configuration. The tests add an entry, read the file back and remove
// it, or first put something else in its place. Adding and removing return an error that is empty
// on success, so ASSERT_FALSE means that the call worked.
TEST(DesktopExecValue, QuotesWhatTheExecKeyReserves) {
    // Reserved characters are escaped twice. Inside the quotes $ becomes \$, then the string value
    // doubles the backslash, giving \\$; a single backslash thus ends as four. A percent sign is
    // doubled because it starts a field code, and needs no quotes.
    const struct {
        std::string path;
        std::string exec;
    } cases[] = {
        {"/usr/bin/zimo", "/usr/bin/zimo"},
        {"/home/taro/my programs/zimo", R"("/home/taro/my programs/zimo")"},
        {"/opt/a$b/zimo", R"("/opt/a\\$b/zimo")"},
        {R"(/opt/say "hi"/zimo)", R"("/opt/say \\"hi\\"/zimo")"},
        {R"(/opt/back\slash/zimo)", R"("/opt/back\\\\slash/zimo")"},
        {"/opt/100%/zimo", "/opt/100%%/zimo"},
        {"/opt/it's/zimo", R"("/opt/it's/zimo")"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DesktopExecValue(c.path), c.exec) << c.path;
    }
}

constexpr const char* kId = "org.test.Zimo";

class AutostartTest : public testing::Test {
protected:
    std::string Entry() const { return temp.path() + "config/autostart/" + kId + ".desktop"; }
    // What desktop-file-validate says of the file, with its exit code.
    static std::pair<int, std::string> Validate(const std::string& path) {
        ChildProcess validate(ZIMO_DESKTOP_FILE_VALIDATE, {path});
        std::string said = validate.ReadToEnd();
        // Without an exit code -1 is returned, so the caller's comparison with 0 fails.
        return {validate.WaitForExit().value_or(-1), said};
    }

    // Must stay above config, whose initializer uses its path: members are built in the order of
    // their declaration.
    TempFolder temp;
    ScopedEnvironment config{"XDG_CONFIG_HOME", temp.path() + "config"};
};

TEST_F(AutostartTest, TheEntryIsAddedInTheConfigFolderValidAndRemoved) {
    // TryExec is a plain string value: no quotes, only the backslash escaped.
    const struct {
        std::string program;
        std::string tryexec;
    } programs[] = {
        {"/usr/bin/zimo", "/usr/bin/zimo"},
        {R"(/home/taro/a "b" $c 100%/zimo)", R"(/home/taro/a "b" $c 100%/zimo)"},
        {R"(/opt/back\slash/zimo)", R"(/opt/back\\slash/zimo)"},
    };
    for (const auto& [program, tryexec] : programs) {
        // The id is the same in each pass, so the second and third also show that the program's
        // own entry is replaced.
        ASSERT_FALSE(AddAutostartEntry(kId, program));
        EXPECT_EQ(AutostartEntryPath(kId), Entry());
        const auto text = ReadWholeFile(Entry());
        ASSERT_TRUE(text);
        // The line ends on both sides make this match a whole line; without the first, the text
        // could also be found inside the TryExec line.
        EXPECT_NE(text->find("\nExec=" + DesktopExecValue(program) + "\n"), std::string::npos)
            << *text;
        // Once the program is gone, the session skips the entry.
        EXPECT_NE(text->find("\nTryExec=" + tryexec + "\n"), std::string::npos) << *text;
        EXPECT_NE(text->find("\nIcon=org.test.Zimo\n"), std::string::npos) << *text;
        const auto [code, said] = Validate(Entry());
        EXPECT_EQ(code, 0) << said;
        EXPECT_EQ(said, "") << program;
    }
    ASSERT_FALSE(RemoveAutostartEntry(kId));
    EXPECT_FALSE(ReadWholeFile(Entry()));
    EXPECT_FALSE(RemoveAutostartEntry(kId)) << "an entry that is not there is removed";
}

TEST_F(AutostartTest, WithoutXdgConfigHomeTheHomeFoldersConfigIsUsed) {
    ScopedEnvironment unset{"XDG_CONFIG_HOME", std::nullopt};
    ScopedEnvironment home{"HOME", temp.path() + "home"};
    ASSERT_FALSE(AddAutostartEntry(kId, "/usr/bin/zimo"));
    EXPECT_TRUE(ReadWholeFile(temp.path() + "home/.config/autostart/" + kId + ".desktop"));
}

TEST_F(AutostartTest, AFolderThatCannotBeMadeIsTold) {
    // A file where the autostart folder belongs.
    ASSERT_TRUE(MakeFolders(temp.path() + "config"));
    ASSERT_FALSE(WriteFileAtomically(temp.path() + "config/autostart", "not a folder"));
    const WriteError error = AddAutostartEntry(kId, "/usr/bin/zimo");
    ASSERT_TRUE(error);
    EXPECT_NE(error->find("autostart"), std::string::npos) << *error;
}

// An entry of the same name that the program did not write starts something the user
// chose: it stays, and what it starts is told.
TEST_F(AutostartTest, AnEntryWithoutTheMarkIsLeftAndWhatItStartsIsTold) {
    const std::string other = "[Desktop Entry]\r\nType=Application\r\nName=Mine\r\n"
                              "Exec=/usr/local/bin/mine --quiet\r\n";
    // An entry counts as foreign both when the X-Zimo-Autostart line is absent and when it says
    // false.
    for (const std::string& text : {other, other + "X-Zimo-Autostart=false\r\n"}) {
        ASSERT_TRUE(MakeFolders(temp.path() + "config/autostart"));
        ASSERT_FALSE(WriteFileAtomically(Entry(), text));
        const WriteError error = RemoveAutostartEntry(kId);
        ASSERT_TRUE(error);
        EXPECT_NE(error->find(Entry()), std::string::npos) << *error;
        EXPECT_NE(error->find("/usr/local/bin/mine --quiet"), std::string::npos) << *error;
        // Compared as a whole, so a refused removal may not even change the line ends.
        EXPECT_EQ(ReadWholeFile(Entry()), text);
    }
}

TEST_F(AutostartTest, AnEntryThatCannotBeRemovedIsTold) {
    ASSERT_FALSE(AddAutostartEntry(kId, "/usr/bin/zimo"));
    // A folder where the entry is: remove() cannot take it away as a file.
    ASSERT_EQ(std::remove(Entry().c_str()), 0);
    // The inner folder is needed: remove() does delete an empty folder, but not one that holds
    // something.
    ASSERT_TRUE(MakeFolders(Entry() + "/inside"));
    const WriteError error = RemoveAutostartEntry(kId);
    ASSERT_TRUE(error);
    EXPECT_NE(error->find(Entry()), std::string::npos) << *error;
}

} // namespace
} // namespace zimo::test
