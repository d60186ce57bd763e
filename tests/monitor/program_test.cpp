#include <filesystem>
#include <gtest/gtest.h>

#include "core/peerprotocol.h"
#include "core/profiler.h"
#include "core/publishedwindow.h"
#include "platform/files.h"
#include "platform/sharedsection.h"
#include "platform/xcbwindowsystem.h"
#include "tests/support/childprocess.h"
#include "tests/support/tempfolder.h"
#include "tests/support/waituntil.h"
#include "tests/support/x11desktop.h"

namespace zimo::test {
namespace {

// The real program, copied under a name of its own so its guard, its published window
// and its profile folder beside it are the test's alone.
class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        ZIMO_REQUIRE_DISPLAY();
        program = folder.file("zimoprogramtest");
        std::filesystem::copy_file(ZIMO_PROGRAM, program);
        windows = XcbWindowSystem::Connect();
        ASSERT_TRUE(windows);
    }
    void TearDown() override {
        // A program killed at the end of a test could not take its sections away.
        for (const std::string& name :
             {MonitorWindowSection(), ViewerWindowSection(), ViewerSlotsSection()}) {
            SharedSection::Remove(name);
        }
    }
    std::unique_ptr<ChildProcess> Start() {
        return std::make_unique<ChildProcess>(program, std::vector<std::string>{},
                                              std::vector<std::string>{"ZIMO_DIAL_LAYER=sim"});
    }
    WindowId Published() { return PublishedWindow(MonitorWindowSection(), *windows); }

    TempFolder folder;
    std::string program;
    std::unique_ptr<XcbWindowSystem> windows;
};

TEST_F(ProgramTest, SecondCopyEndsAtOnceAndAPeerClosesTheFirst) {
    auto first = Start();
    ASSERT_TRUE(WaitUntil([&] { return Published() > 0; }));
    const WindowId window = Published();
    // The id is published before the caption is set: wait for the caption to arrive.
    EXPECT_TRUE(WaitUntil([&] { return windows->WindowText(window) == "Dravin Zimo"; }))
        << windows->WindowText(window);

    auto second = Start();
    EXPECT_EQ(second->WaitForExit(), 0);
    EXPECT_EQ(Published(), window); // still the first one's

    ASSERT_TRUE(windows->PostMessage(window, 1692, 0, 0));
    EXPECT_EQ(first->WaitForExit(), 0);
    // It saved on the way out, with the window shown.
    const tprofiler profile("profile_mainform", folder.path() + "profile/");
    EXPECT_TRUE(profile.readbool("visible", false));
    EXPECT_EQ(profile.readinteger("left", -1), 40);
    EXPECT_EQ(profile.readinteger("clientwidth", -1), 373);
}

TEST_F(ProgramTest, TraceViewerSeesTheBootFirstAndTheEndLast) {
    const std::string runtime = folder.path() + "run";
    MakeFolders(runtime);
    ChildProcess viewer(ZIMO_TRACEVIEWER, {}, {"XDG_RUNTIME_DIR=" + runtime});
    ASSERT_TRUE(WaitUntil([&] { return PublishedWindow(ViewerWindowSection(), *windows) > 0; }));
    auto zimo = Start();
    ASSERT_TRUE(WaitUntil([&] { return Published() > 0; }));
    ASSERT_TRUE(windows->PostMessage(Published(), 1692, 0, 0));
    EXPECT_EQ(zimo->WaitForExit(), 0);
    std::vector<std::string> lines;
    while (lines.empty() || lines.back().find("{Zimo} - Terminated") == std::string::npos) {
        const auto line = viewer.ReadLine();
        ASSERT_TRUE(line) << "the viewer printed no more after " << lines.size() << " lines";
        lines.push_back(*line);
    }
    EXPECT_NE(lines.front().find("{Zimo} - Boot up"), std::string::npos) << lines.front();
}

} // namespace
} // namespace zimo::test
