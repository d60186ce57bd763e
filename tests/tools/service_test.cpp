#include <gtest/gtest.h>

#include "platform/files.h"
#include "tariff/servicelist.h"
#include "tests/support/childprocess.h"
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
