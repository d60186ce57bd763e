// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "core/peerprotocol.h"
#include "core/publishedwindow.h"
#include "tests/support/childprocess.h"
#include "tests/support/otheruser.h"
#include "tests/support/x11desktop.h"

namespace zimo {
namespace {

using test::ChildProcess;

// Runs the real zimo-send as a child process against a hidden window on a test desktop. The window
// is found through a named section, which is removed before and after each test so that one left
// behind cannot answer for the next. The exit codes are 0 for a posted message, 1 for no window, 2
// for bad arguments and 3 for a name held by another user.
class SendTest : public ::testing::Test {
protected:
    void SetUp() override {
        ZIMO_REQUIRE_DISPLAY();
        ASSERT_TRUE(monitor.connected());
        SharedSection::Remove(MonitorWindowSection());
    }
    void TearDown() override { SharedSection::Remove(MonitorWindowSection()); }

    static std::optional<int> Send(const std::vector<std::string>& args) {
        ChildProcess send(ZIMO_SEND, args);
        return send.WaitForExit();
    }

    test::TestDesktop monitor;
};

TEST_F(SendTest, PostsTheMessageToThePublishedWindow) {
    const WindowId window = monitor.windows().CreateHiddenWindow();
    const auto published = PublishWindow(MonitorWindowSection(), window);
    // "-3" must be read as a negative number and not as an option. Parameters left out, as in the
    // second call, arrive as 0.
    ASSERT_EQ(Send({"1692", "7", "-3"}), 0);
    test::ExpectMessage(monitor.NextMessage(), window, 1692, 7, -3);
    ASSERT_EQ(Send({"1694"}), 0);
    test::ExpectMessage(monitor.NextMessage(), window, 1694, 0, 0);
}

TEST_F(SendTest, FailsWithoutARunningMonitorOrWithBadArguments) {
    EXPECT_EQ(Send({"1692"}), 1) << "no section";
    const WindowId gone = monitor.windows().CreateHiddenWindow();
    const auto published = PublishWindow(MonitorWindowSection(), gone);
    monitor.windows().DestroyWindow(gone);
    EXPECT_EQ(Send({"1692"}), 1) << "the published window is gone";
    // The published window is gone by now, yet the code is 2 and not 1: bad arguments take
    // precedence over a missing window.
    for (const auto& args : std::vector<std::vector<std::string>>{
             {}, {"close"}, {"1692", "x"}, {"1692", "1", "2", "3"}}) {
        EXPECT_EQ(Send(args), 2) << args.size();
    }
}

// Zimo cannot publish its window under a name another user made first: zimo-send says
// so, and who holds it, rather than that Zimo is not running.
TEST_F(SendTest, ANameAnotherUserHoldsIsToldWithItsHolder) {
    ASSERT_TRUE(test::MakeSectionAs(test::kNobody, MonitorWindowSection()));
    // The shell merges standard error into the output that is read. exec replaces the shell, so
    // the exit code is the tool's own.
    ChildProcess send("/bin/sh", {"-c", "exec \"$0\" 1692 2>&1", ZIMO_SEND});
    const std::string said = send.ReadToEnd();
    EXPECT_EQ(send.WaitForExit(), 3);
    EXPECT_EQ(said, "zimo-send: the name " + MonitorWindowSection() +
                        " is held by another user, nobody, so Zimo's window cannot be found\n");
}

} // namespace
} // namespace zimo
