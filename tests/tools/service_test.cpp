#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/files.h"
#include "tariff/scrambler.h"
#include "tariff/servicelist.h"
#include "tests/support/childprocess.h"
#include "tests/support/filemode.h"
#include "tests/support/tempfolder.h"

namespace zimo {
namespace {

// Adds a service as a script would, the password on standard input.
std::optional<int> Add(const test::TempFolder& folder, const std::string& entry,
                       const std::string& password) {
    test::ChildProcess tool(ZIMO_SERVICE, {folder.path(), "add", entry, "taro"});
    tool.Write(password);
    tool.CloseInput();
    return tool.WaitForExit();
}

TEST(ServiceTool, AddsAServiceAndRefusesTextsTheListCannotHold) {
    test::TempFolder folder;
    ASSERT_EQ(Add(folder, "isp", "secret\n"), 0);
    const struct {
        const char* entry;
        std::string password;
    } refused[] = {
        {"comma", "se,cret\n"},
        {"cr", "secret\r\n"},
        {"zero", std::string("se\0cret\n", 8)},
        {"break\nin entry", "secret\n"},
        {"long", std::string(257, 'p') + "\n"},
    };
    for (const auto& r : refused) {
        EXPECT_EQ(Add(folder, r.entry, r.password), 2) << r.entry;
    }
    servicelist list(folder.file("element_raslist"));
    list.Load();
    ASSERT_EQ(list.count(), 1);
    EXPECT_EQ(ParseServiceElement(list.lines()[0]).password, "secret");
}

std::optional<int> RunTool(const std::vector<std::string>& args) {
    test::ChildProcess tool(ZIMO_SERVICE, args);
    tool.CloseInput();
    return tool.WaitForExit();
}

using test::IsLink;
using test::ModeOf;

// The folder and files the tool makes are the user's alone, whatever the umask lets
// through: they hold the totals and the passwords.
TEST(ServiceTool, MakesTheProfileTheOwnersAlone) {
    test::TempFolder folder;
    const mode_t old = umask(022);
    const std::optional<int> code = RunTool({folder.file("new/profile"), "add", "isp"});
    umask(old);
    ASSERT_EQ(code, 0);
    EXPECT_EQ(ModeOf(folder.file("new")), 0700u);
    EXPECT_EQ(ModeOf(folder.file("new/profile")), 0700u);
    EXPECT_EQ(ModeOf(folder.file("new/profile/element_raslist")), 0600u);
    EXPECT_EQ(ModeOf(folder.file("new/profile/profile_mainform")), 0600u);
    // A profile the user opened to others stays so.
    chmod(folder.file("new/profile/profile_mainform").c_str(), 0640);
    ASSERT_EQ(RunTool({folder.file("new/profile"), "add", "other"}), 0);
    EXPECT_EQ(ModeOf(folder.file("new/profile/profile_mainform")), 0640u);
}

// Adding a service keeps every stored line it cannot read as a service, byte for byte.
TEST(ServiceTool, AddKeepsDamagedLines) {
    using namespace std::string_literals;
    const std::string two = ScrambleLine("two,u,p,,10,180,10,180,10,240,0,0,0,10,180,0,0");
    const std::string damaged[] = {"\0"s + two, "a\rb", std::string(1 << 20, 'x')};
    for (const std::string& bad : damaged) {
        test::TempFolder folder;
        ASSERT_FALSE(WriteFileAtomically(folder.file("element_raslist"),
                                         bad + "\r\n" + two + "\r\n", FileAccess::OwnerOnly));
        ASSERT_EQ(RunTool({folder.path(), "add", "one"}), 0);
        const std::string file = ReadWholeFile(folder.file("element_raslist")).value_or("");
        EXPECT_NE(file.find("\r\n" + two + "\r\n" + bad + "\r\n"), std::string::npos)
            << bad.substr(0, 8);
        servicelist list(folder.file("element_raslist"));
        list.Load();
        EXPECT_EQ(list.count(), 2);
    }
}

// A list kept in another folder through a link stays a link, and its target takes the
// new service.
TEST(ServiceTool, AddWritesThroughALinkIntoAnotherFolder) {
    test::TempFolder profile;
    test::TempFolder synced;
    ASSERT_EQ(symlink(synced.file("raslist").c_str(), profile.file("element_raslist").c_str()), 0);
    ASSERT_EQ(RunTool({profile.path(), "add", "one"}), 0);
    ASSERT_EQ(RunTool({profile.path(), "add", "two"}), 0);
    EXPECT_TRUE(IsLink(profile.file("element_raslist")));
    servicelist list(synced.file("raslist"));
    list.Load();
    EXPECT_EQ(list.count(), 2);
}

// The arguments are checked before anything is made or read.
TEST(ServiceTool, BadArgumentsChangeNothing) {
    test::TempFolder folder;
    ASSERT_FALSE(WriteFileAtomically(folder.file("plain"), ""));
    const struct {
        std::vector<std::string> args;
        int code;
    } cases[] = {
        {{"", "list"}, 2},
        {{folder.file("plain"), "list"}, 2},
        {{folder.file("plain"), "add", "isp"}, 2},
        {{folder.file("new"), "lst"}, 2},
        {{folder.file("new"), "add"}, 2},
        {{folder.file("new"), "list", "extra"}, 2},
        {{folder.file("new"), "list"}, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RunTool(c.args), c.code) << c.args[0] << " " << c.args[1];
    }
    EXPECT_FALSE(IsFolder(folder.file("new")));
    EXPECT_EQ(RunTool({folder.file("new"), "add", "isp"}), 0);
    EXPECT_EQ(RunTool({folder.file("new"), "list"}), 0);
}

} // namespace
} // namespace zimo
