// SPDX-License-Identifier: GPL-3.0-or-later
#include <csignal>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include "platform/files.h"
#include "tariff/scrambler.h"
#include "tariff/servicelist.h"
#include "tests/support/childprocess.h"
#include "tests/support/filemode.h"
#include "tests/support/waituntil.h"
#include "testsupport/tempfolder.h"

namespace zimo {
namespace {

// Adds a service as a script would, the password on standard input.
std::optional<int> Add(const test::TempFolder& folder, const std::string& entry,
                       const std::string& password) {
    test::ChildProcess tool(ZIMO_SERVICE, {folder.path(), "add", entry, "taro"});
    tool.Write(password);
    // Closing the input gives the tool an end of file, so it cannot wait for more after the
    // password.
    tool.CloseInput();
    return tool.WaitForExit();
}

TEST(ServiceTool, AddsAServiceAndRefusesTextsTheListCannotHold) {
    test::TempFolder folder;
    ASSERT_EQ(Add(folder, "isp", "secret\n"), 0);
    // A comma would split the password into two fields. In "secret\r\n" the LF alone ends the
    // line, so the CR counts as part of the password. The explicit length 8 carries the text past
    // its zero byte, and 257 bytes is one over the limit.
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
    // The line break that ended the input is not part of the stored password.
    EXPECT_EQ(ParseServiceElement(list.lines()[0]).password, "secret");
}

std::optional<int> RunTool(const std::vector<std::string>& args) {
    test::ChildProcess tool(ZIMO_SERVICE, args);
    // No password is written, so the tool meets the end of its input at once; add still succeeds
    // then.
    tool.CloseInput();
    return tool.WaitForExit();
}

using test::IsLink;
using test::ModeOf;

// The folder and files the tool makes are the user's alone, whatever the umask lets
// through: they hold the totals and the passwords.
TEST(ServiceTool, MakesTheProfileTheOwnersAlone) {
    test::TempFolder folder;
    // The child inherits this umask, which would let through 0755 for folders and 0644 for files,
    // so the narrower rights below must come from the tool. The umask belongs to the whole test
    // process and is put back before the first ASSERT, which could leave the test early.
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
        // "one" sorts before "two", so the new service is written first and two follows a line
        // break. The damaged line, first in the old file, now comes after the services.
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
    // The link's target does not exist yet. The first add has to create it through the link, and
    // the second has to read it back and extend it.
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
    // Code 2 stands for bad arguments, 1 for a well-formed list of a profile that does not exist.
    // The failure message reads args[1], so a new case needs at least two arguments.
    for (const auto& c : cases) {
        EXPECT_EQ(RunTool(c.args), c.code) << c.args[0] << " " << c.args[1];
    }
    // Neither the refused calls nor the list has made the folder. The add that follows makes it,
    // after which the same list succeeds.
    EXPECT_FALSE(IsFolder(folder.file("new")));
    EXPECT_EQ(RunTool({folder.file("new"), "add", "isp"}), 0);
    EXPECT_EQ(RunTool({folder.file("new"), "list"}), 0);
}

// The tool on a real terminal: a pseudo-terminal's slave is its standard input, output
// and error, and the test types on the master side and sees what the terminal shows.
class TerminalTool {
public:
    explicit TerminalTool(const std::vector<std::string>& args) {
        // The test keeps its own slave descriptor open beside the child's. The terminal therefore
        // outlives the tool, and its settings and remaining output can still be read after the
        // exit.
        if (openpty(&master_, &slave_, nullptr, nullptr, nullptr) != 0) {
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        for (const int fd : {0, 1, 2}) {
            posix_spawn_file_actions_adddup2(&actions, slave_, fd);
        }
        // The child has no use for the master side, which belongs to the test; without this it
        // would inherit the descriptor.
        posix_spawn_file_actions_addclose(&actions, master_);
        std::vector<std::string> strings{ZIMO_SERVICE};
        strings.insert(strings.end(), args.begin(), args.end());
        // argv points into strings, so strings must be complete before this loop: adding to it
        // later could move the texts and leave the pointers dangling. The list has to end with a
        // null pointer.
        std::vector<char*> argv;
        for (auto& a : strings) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        // posix_spawn returns an error number instead of setting errno and may leave pid_
        // undefined on failure, hence the reset to -1.
        if (posix_spawn(&pid_, ZIMO_SERVICE, &actions, nullptr, argv.data(), environ) != 0) {
            pid_ = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
    }
    ~TerminalTool() {
        // Ends a tool that a failed ASSERT left running, and reaps it. Once WaitForExit has set
        // code_ the process is already reaped and its id may belong to another, so it must not be
        // signalled.
        if (pid_ > 0 && !code_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        close(master_);
        close(slave_);
    }

    // Waits until the terminal has shown text; everything shown so far is in Shown().
    bool WaitFor(const std::string& text) {
        return test::WaitUntil([&] {
            pollfd p{master_, POLLIN, 0};
            char chunk[256];
            // The zero timeout keeps read from blocking when nothing is there. One chunk at most
            // is taken per try, and WaitUntil calls again until the text is found or its time is
            // up.
            if (poll(&p, 1, 0) == 1) {
                const ssize_t n = read(master_, chunk, sizeof chunk);
                shown_.append(chunk, n > 0 ? static_cast<size_t>(n) : 0);
            }
            // The search covers the whole collected output from seen_ on, so a text split across
            // two reads is still found.
            const size_t at = shown_.find(text, seen_);
            if (at == std::string::npos) {
                return false;
            }
            // Moves past the match, so a later wait needs new text: once "Password: " is found at
            // the very start, the next search begins at 10.
            seen_ = at + text.size();
            return true;
        });
    }
    void Type(const std::string& keys) {
        ASSERT_EQ(write(master_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
    }
    void Signal(int signal) { kill(pid_, signal); }
    std::optional<int> WaitForExit() {
        int status = 0;
        // With WNOHANG waitpid returns 0 while the tool still runs, so the wait can give up and
        // return nullopt instead of hanging the test.
        if (!test::WaitUntil([&] { return waitpid(pid_, &status, WNOHANG) == pid_; })) {
            return std::nullopt;
        }
        // Death by a signal is reported as a shell does it: SIGINT, number 2, gives 130. Setting
        // code_ also tells the destructor that the process has been reaped.
        code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return code_;
    }
    bool Echoes() const {
        termios settings{};
        // Reads the terminal's current settings through the test's own slave descriptor, so it
        // works while the tool runs and after it has ended.
        return tcgetattr(slave_, &settings) == 0 && (settings.c_lflag & ECHO) != 0;
    }
    const std::string& Shown() const { return shown_; }

private:
    int master_ = -1;
    int slave_ = -1;
    pid_t pid_ = -1;
    std::optional<int> code_;
    std::string shown_;
    // Offset in shown_ just after the last text WaitFor found.
    size_t seen_ = 0;
};

TEST(ServiceTool, OnATerminalThePasswordIsAskedTwiceWithoutEcho) {
    test::TempFolder folder;
    {
        TerminalTool tool({folder.path(), "add", "isp", "taro"});
        ASSERT_TRUE(tool.WaitFor("Password: ")) << tool.Shown();
        tool.Type("s3cret\n");
        ASSERT_TRUE(tool.WaitFor("again: ")) << tool.Shown();
        tool.Type("s3cret\n");
        EXPECT_EQ(tool.WaitForExit(), 0) << tool.Shown();
        // An echo of the first password would have reached the terminal before the second prompt,
        // and so be part of what WaitFor collected.
        EXPECT_EQ(tool.Shown().find("s3cret"), std::string::npos) << tool.Shown();
        EXPECT_TRUE(tool.Echoes()) << "the echo is back";
    }
    {
        TerminalTool tool({folder.path(), "add", "other"});
        ASSERT_TRUE(tool.WaitFor("Password: ")) << tool.Shown();
        tool.Type("one\n");
        ASSERT_TRUE(tool.WaitFor("again: ")) << tool.Shown();
        tool.Type("two\n");
        EXPECT_EQ(tool.WaitForExit(), 2) << tool.Shown();
        // WaitForExit reads no output, so the message is still waiting in the terminal and is
        // fetched here.
        EXPECT_TRUE(tool.WaitFor("differ")) << tool.Shown();
    }
    {
        // Interrupted at the prompt, it leaves the terminal as it found it.
        TerminalTool tool({folder.path(), "add", "third"});
        ASSERT_TRUE(tool.WaitFor("Password: ")) << tool.Shown();
        // The echo has to be off by the time the prompt appears, or keys typed at once would show.
        EXPECT_FALSE(tool.Echoes());
        tool.Signal(SIGINT);
        EXPECT_EQ(tool.WaitForExit(), 128 + SIGINT);
        EXPECT_TRUE(tool.Echoes()) << "the echo is back";
    }
    servicelist list(folder.file("element_raslist"));
    list.Load();
    ASSERT_EQ(list.count(), 1) << "only the service whose password was typed the same twice";
    EXPECT_EQ(ParseServiceElement(list.lines()[0]).password, "s3cret");
}

} // namespace
} // namespace zimo
