#include <chrono>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <gtest/gtest.h>

#include "core/peerprotocol.h"
#include "core/profiler.h"
#include "core/publishedwindow.h"
#include "platform/files.h"
#include "platform/sharedsection.h"
#include "platform/xcbwindowsystem.h"
#include "tariff/servicelist.h"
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
    std::unique_ptr<ChildProcess> Start(std::vector<std::string> env = {}) {
        env.push_back("ZIMO_DIAL_LAYER=sim");
        return std::make_unique<ChildProcess>(program, std::vector<std::string>{}, env);
    }
    // A trace viewer of the test's own, started before the program so it is found.
    std::unique_ptr<ChildProcess> StartViewer() {
        const std::string runtime = folder.path() + "run";
        MakeFolders(runtime);
        auto viewer =
            std::make_unique<ChildProcess>(ZIMO_TRACEVIEWER, std::vector<std::string>{},
                                           std::vector<std::string>{"XDG_RUNTIME_DIR=" + runtime});
        EXPECT_TRUE(
            WaitUntil([&] { return PublishedWindow(ViewerWindowSection(), *windows) > 0; }));
        return viewer;
    }
    // The viewer's lines up to and with the first that holds text; empty when none came.
    static std::vector<std::string> LinesUntil(ChildProcess& viewer, const std::string& text) {
        std::vector<std::string> lines;
        while (lines.empty() || lines.back().find(text) == std::string::npos) {
            const auto line = viewer.ReadLine();
            if (!line) {
                return {};
            }
            lines.push_back(*line);
        }
        return lines;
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

// Stay-on-top applied at start-up must leave peers the window that exists.
TEST_F(ProgramTest, APeerClosesAProgramThatStartsOnTop) {
    {
        tprofiler profile("profile_mainform", folder.path() + "profile/");
        profile.writebool("firstboot", false);
        profile.writebool("stayontop", true);
        ASSERT_FALSE(profile.save());
    }
    auto zimo = Start();
    ASSERT_TRUE(WaitUntil([&] { return windows->WindowText(Published()) == "Dravin Zimo"; }))
        << "the published window is " << Published();
    // Once it is on the screen: the toolkit would replace a window whose flags changed
    // after it was made, when it shows.
    const auto shown = [&] {
        for (const TopLevelWindow& w : windows->TopLevelWindows()) {
            if (w.visible && windows->WindowText(w.id) == "Dravin Zimo") {
                return w.id;
            }
        }
        return WindowId{0};
    };
    ASSERT_TRUE(WaitUntil([&] { return shown() != 0; }));
    EXPECT_EQ(Published(), shown());
    ChildProcess send(ZIMO_SEND, {"1692"});
    EXPECT_EQ(send.WaitForExit(), 0);
    EXPECT_EQ(zimo->WaitForExit(), 0);
}

TEST_F(ProgramTest, TraceViewerSeesTheBootFirstAndTheEndLast) {
    const auto viewer = StartViewer();
    auto zimo = Start();
    ASSERT_TRUE(WaitUntil([&] { return Published() > 0; }));
    ASSERT_TRUE(windows->PostMessage(Published(), 1692, 0, 0));
    EXPECT_EQ(zimo->WaitForExit(), 0);
    const std::vector<std::string> lines = LinesUntil(*viewer, "{Zimo} - Terminated");
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.front().find("{Zimo} - Boot up"), std::string::npos) << lines.front();
}

// The automatic connect starts the dial: the program runs in a time zone whose clock
// reads one minute past the hour it is set to connect at.
TEST_F(ProgramTest, EndedDuringTheDialWaitItEndsAtOnceWithoutDialing) {
    const std::string profilefolder = folder.path() + "profile/";
    MakeFolders(profilefolder);
    servicelist services(profilefolder + "element_raslist");
    ASSERT_FALSE(services.Append("Simulated 56K,taro,pw,,10,180,10,180,10,240,0,0,0,10,180,0,0"));
    ASSERT_FALSE(services.Save());
    const std::time_t now = std::time(nullptr);
    const long shift = (63 - now % 3600 + 3600) % 3600; // the clock there reads hh:01:03
    {
        tprofiler profile("profile_mainform", profilefolder);
        profile.writebool("firstboot", false);
        profile.writeinteger("currentelementindex", 0);
        profile.writebool("autoconnect", true);
        profile.writeinteger("autoconnecttime", static_cast<int>((now + shift) / 3600 % 24));
        ASSERT_FALSE(profile.save());
    }
    char zone[32];
    std::snprintf(zone, sizeof zone, "TZ=ZTT-00:%02ld:%02ld", shift / 60, shift % 60);

    const auto viewer = StartViewer();
    auto zimo = Start({zone});
    ASSERT_FALSE(LinesUntil(*viewer, "{Zimo} - Execute Auto Connect").empty());
    zimo->Signal(SIGTERM); // the session ends during the 3-second wait
    const auto signalled = std::chrono::steady_clock::now();
    EXPECT_EQ(zimo->WaitForExit(std::chrono::seconds(10)), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - signalled, std::chrono::milliseconds(1500));
    const std::vector<std::string> rest = LinesUntil(*viewer, "{Zimo} - Terminated");
    ASSERT_FALSE(rest.empty());
    for (const auto& line : rest) {
        EXPECT_EQ(line.find("{Ras Controler} - Request Connection"), std::string::npos) << line;
    }
}

// The options need no display: a terminal without one, or a menu's launcher, gets its
// answer and the program ends.
class ProgramOptions : public ::testing::Test {
protected:
    struct Result {
        std::optional<int> code;
        std::string out;
    };
    Result Run(std::vector<std::string> args) {
        ChildProcess zimo(ZIMO_PROGRAM, std::move(args),
                          {"DISPLAY=", "XDG_CONFIG_HOME=" + folder.path() + "config"});
        std::string out = zimo.ReadToEnd();
        return {zimo.WaitForExit(), out};
    }
    TempFolder folder;
};

TEST_F(ProgramOptions, HelpAndVersionPrintAndEnd) {
    const Result help = Run({"--help"});
    EXPECT_EQ(help.code, 0);
    EXPECT_EQ(help.out.rfind("Usage: zimo [OPTION]", 0), 0u) << help.out;
    // Built, not installed: the manual is the one beside it.
    const std::string manual = std::filesystem::path(ZIMO_PROGRAM).replace_filename("zimo.html");
    EXPECT_NE(help.out.find("The manual: " + manual + " "), std::string::npos) << help.out;

    const Result version = Run({"--version"});
    EXPECT_EQ(version.code, 0);
    EXPECT_EQ(version.out, "Zimo " ZIMO_VERSION "\n");
}

TEST_F(ProgramOptions, AnUnknownOptionEndsWithCodeTwoAndNothingStarts) {
    for (const std::string arg : {"--bogus", "-platform", "somefile"}) {
        const Result refused = Run({arg});
        EXPECT_EQ(refused.code, 2) << arg;
        EXPECT_EQ(refused.out, "") << arg;
    }
    EXPECT_FALSE(std::filesystem::exists(folder.path() + "config")) << "no profile was made";
}

TEST_F(ProgramOptions, AutostartIsAddedForThisProgramAndRemoved) {
    const std::string entry = folder.path() + "config/autostart/zimo.desktop";
    const Result added = Run({"--autostart"});
    EXPECT_EQ(added.code, 0);
    EXPECT_NE(added.out.find(entry), std::string::npos) << added.out;
    const auto text = ReadWholeFile(entry);
    ASSERT_TRUE(text);
    EXPECT_NE(text->find("\nExec=" ZIMO_PROGRAM "\n"), std::string::npos) << *text;

    EXPECT_EQ(Run({"--no-autostart"}).code, 0);
    EXPECT_FALSE(std::filesystem::exists(entry));
}

TEST_F(ProgramOptions, AnAutostartEntryThatCannotBeWrittenIsToldWithCodeOne) {
    MakeFolders(folder.path() + "config");
    ASSERT_FALSE(WriteFileAtomically(folder.path() + "config/autostart", "a file"));
    const Result failed = Run({"--autostart"});
    EXPECT_EQ(failed.code, 1);
    EXPECT_EQ(failed.out, "");
}

} // namespace
} // namespace zimo::test
