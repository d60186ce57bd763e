// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/paths.h"
#include "core/peerprotocol.h"
#include "core/profiler.h"
#include "core/publishedwindow.h"
#include "platform/files.h"
#include "platform/sharedsection.h"
#include "platform/xcbwindowsystem.h"
#include "tariff/servicelist.h"
#include "tests/support/childprocess.h"
#include "tests/support/mountnamespace.h"
#include "tests/support/otheruser.h"
#include "tests/support/processmemory.h"
#include "tests/support/waituntil.h"
#include "tests/support/x11desktop.h"
#include "testsupport/tempfolder.h"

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
    std::unique_ptr<ChildProcess> Start(std::vector<std::string> env = {},
                                        const std::vector<std::string>& args = {}) {
        env.push_back("ZIMO_DIAL_LAYER=sim");
        return std::make_unique<ChildProcess>(program, args, env);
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
    // A profile with one simulated service of that password, chosen and set to connect
    // automatically: the program runs in the returned time zone ("TZ=..."), whose clock
    // reads one minute past the hour it is set to connect at.
    std::string AutoConnecting(const std::string& password) {
        const std::string profilefolder = folder.path() + "profile/";
        MakeFolders(profilefolder);
        servicelist services(profilefolder + "element_raslist");
        EXPECT_FALSE(services.Append("Simulated 56K,taro," + password +
                                     ",,10,180,10,180,10,240,0,0,0,10,180,0,0"));
        EXPECT_FALSE(services.Save());
        const std::time_t now = std::time(nullptr);
        const long shift = (63 - now % 3600 + 3600) % 3600; // the clock there reads hh:01:03
        tprofiler profile("profile_mainform", profilefolder);
        profile.writebool("firstboot", false);
        profile.writeinteger("currentelementindex", 0);
        profile.writebool("autoconnect", true);
        profile.writeinteger("autoconnecttime", static_cast<int>((now + shift) / 3600 % 24));
        EXPECT_FALSE(profile.save());
        char zone[32];
        std::snprintf(zone, sizeof zone, "TZ=ZTT-00:%02ld:%02ld", shift / 60, shift % 60);
        return zone;
    }

    // The program copied into a tree laid out as an installation: its files then go to
    // the configuration folder, never beside it.
    std::string Installed() {
        const std::string bin = folder.path() + "prefix/bin/";
        EXPECT_TRUE(MakeFolders(bin) && MakeFolders(DataFolder(bin)));
        // As an installation's folders are: anyone may run what is in them.
        for (const std::string& f : {folder.path() + "prefix", bin, DataFolder(bin)}) {
            std::filesystem::permissions(
                f, std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                       std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                       std::filesystem::perms::others_exec);
        }
        std::filesystem::copy_file(program, bin + "zimoprogramtest");
        return bin + "zimoprogramtest";
    }
    // An environment of only what the desktop and the sanitizers need, then the program
    // with its standard error in its output.
    static std::vector<std::string> Cleared(const std::string& program, bool display = true) {
        std::vector<std::string> args{"/usr/bin/env", "-i", "ZIMO_DIAL_LAYER=sim"};
        for (const char* name : {"DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "ASAN_OPTIONS",
                                 "LSAN_OPTIONS", "UBSAN_OPTIONS"}) {
            const char* value = std::getenv(name);
            if (value != nullptr && (display || std::string(name) != "DISPLAY")) {
                args.push_back(std::string(name) + "=" + value);
            }
        }
        args.insert(args.end(), {"/bin/sh", "-c", "exec \"$0\" 2>&1", program});
        return args;
    }
    static std::unique_ptr<ChildProcess> Run(std::vector<std::string> command) {
        const std::string path = command.front();
        command.erase(command.begin());
        return std::make_unique<ChildProcess>(path, command);
    }
    // A shown top-level window with the title; 0 when there is none.
    WindowId WindowTitled(const std::string& title) {
        for (const TopLevelWindow& w : windows->TopLevelWindows()) {
            if (w.visible && windows->WindowText(w.id) == title) {
                return w.id;
            }
        }
        return 0;
    }
    // As the window manager's close button does.
    void CloseWindow(WindowId window) {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = static_cast<xcb_window_t>(window);
        event.type = windows->Atom("WM_PROTOCOLS");
        event.data.data32[0] = windows->Atom("WM_DELETE_WINDOW");
        event.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(windows->connection(), 0, event.window, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&event));
        xcb_flush(windows->connection());
    }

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

// Qt's -display in place of DISPLAY: the window, the published section and the peers'
// messages all go to that display. The window's class is the one the desktop entry names,
// so the desktop ties the window to its entry.
TEST_F(ProgramTest, ShowsOnTheDisplayItsDashDisplayNamesInTheDesktopEntrysWindowClass) {
    const std::string display = std::getenv("DISPLAY");
    auto zimo = Start({"DISPLAY="}, {"-display", display});
    ASSERT_TRUE(WaitUntil([&] { return windows->WindowText(Published()) == "Dravin Zimo"; }))
        << "the published window is " << Published();

    ChildProcess xprop("/usr/bin/xprop",
                       {"-display", display, "-id", std::to_string(Published()), "WM_CLASS"});
    const std::string wmclass = xprop.ReadToEnd();
    EXPECT_EQ(xprop.WaitForExit(), 0);
    const auto entry = ReadWholeFile(ZIMO_DESKTOP_ENTRY);
    ASSERT_TRUE(entry);
    const size_t key = entry->find("\nStartupWMClass=");
    ASSERT_NE(key, std::string::npos) << *entry;
    const size_t start = key + std::string("\nStartupWMClass=").size();
    const std::string startupclass = entry->substr(start, entry->find('\n', start) - start);
    EXPECT_EQ(wmclass, "WM_CLASS(STRING) = \"zimoprogramtest\", \"" + startupclass + "\"\n");

    ASSERT_TRUE(windows->PostMessage(Published(), 1692, 0, 0));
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

// The automatic connect starts the dial.
TEST_F(ProgramTest, EndedDuringTheDialWaitItEndsAtOnceWithoutDialing) {
    const std::string zone = AutoConnecting("pw");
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

// Without a runtime folder the guard's lock lies in the profile folder: a folder another
// user made first in the temporary folder does not keep the program from starting.
TEST_F(ProgramTest, WithoutARuntimeFolderItStartsWhateverOthersPutInTmp) {
    const std::string tmp = folder.path() + "tmp/";
    MakeFolders(tmp);
    const std::string planted = tmp + "zimo-" + std::to_string(geteuid());
    ASSERT_EQ(mkdir(planted.c_str(), 0700), 0);
    ASSERT_EQ(chown(planted.c_str(), test::kNobody, test::kNobody), 0);
    auto zimo = Start({"XDG_RUNTIME_DIR=", "TMPDIR=" + tmp});
    ASSERT_TRUE(WaitUntil([&] { return Published() > 0; }))
        << "exited with " << zimo->WaitForExit().value_or(-1);
    EXPECT_TRUE(std::filesystem::exists(folder.path() + "profile/zimoprogramtest.lock"));
    auto second = Start({"XDG_RUNTIME_DIR=", "TMPDIR=" + tmp});
    EXPECT_EQ(second->WaitForExit(), 0);
    ASSERT_TRUE(windows->PostMessage(Published(), 1692, 0, 0));
    EXPECT_EQ(zimo->WaitForExit(), 0);
}

// A peer name another user made first is told in a box and a trace line, and the program
// goes on.
TEST_F(ProgramTest, ANameAnotherUserHoldsIsToldAndTheProgramRunsOn) {
    {
        tprofiler profile("profile_mainform", folder.path() + "profile/");
        profile.writebool("firstboot", false);
        ASSERT_FALSE(profile.save());
    }
    const auto boxShown = [&] {
        for (const TopLevelWindow& w : windows->TopLevelWindows()) {
            if (w.visible && windows->WindowText(w.id) == "共有メモリ - Shared Memory") {
                return true;
            }
        }
        return false;
    };
    ASSERT_TRUE(test::MakeSectionAs(test::kNobody, MonitorWindowSection()));
    auto viewer = StartViewer();
    auto zimo = Start();
    const std::vector<std::string> lines = LinesUntil(*viewer, "Shared section taken");
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find("{Zimo} - Shared section taken: the name " +
                                MonitorWindowSection() + " is held by another user, nobody"),
              std::string::npos)
        << lines.back();
    EXPECT_TRUE(WaitUntil(boxShown));
    EXPECT_TRUE(zimo->running());
    zimo->Signal(SIGTERM);
    EXPECT_EQ(zimo->WaitForExit(), 0);
    viewer.reset(); // killed: its sections stay behind
    for (const std::string& name :
         {MonitorWindowSection(), ViewerWindowSection(), ViewerSlotsSection()}) {
        SharedSection::Remove(name);
    }

    // The viewer's names, taken before either program starts.
    ASSERT_TRUE(test::MakeSectionAs(test::kNobody, ViewerSlotsSection()));
    zimo = Start();
    EXPECT_TRUE(WaitUntil(boxShown));
    EXPECT_GT(Published(), 0);
    ASSERT_TRUE(windows->PostMessage(Published(), 1692, 0, 0));
    EXPECT_EQ(zimo->WaitForExit(), 0);
}

// The program and its viewer as another user ("nobody"), in folders of that user's.
class ProgramAsAnotherUserTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        MakeFolders(folder.path() + "home");
        MakeFolders(folder.path() + "run");
        MakeFolders(folder.path() + "profile");
    }
    void TearDown() override {
        for (const char* base : {"/ZimoHWnd", "/LogretHWnd", "/LogretFace"}) {
            SharedSection::Remove(base + std::string(".") + std::to_string(kNobody));
        }
    }
    // Hands everything made so far to that user.
    void GiveAway() {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.path())) {
            ASSERT_EQ(lchown(entry.path().c_str(), kNobody, kNobody), 0) << entry.path();
        }
        ASSERT_EQ(chown(folder.path().c_str(), kNobody, kNobody), 0);
    }
    std::unique_ptr<ChildProcess> StartAs(const std::string& path, std::vector<std::string> env) {
        env.push_back("HOME=" + folder.path() + "home");
        const std::string id = std::to_string(kNobody);
        return std::make_unique<ChildProcess>(
            "/usr/bin/setpriv",
            std::vector<std::string>{"--reuid=" + id, "--regid=" + id, "--clear-groups", "--",
                                     path},
            env);
    }
    static constexpr uid_t kNobody = test::kNobody;
};

// What a dialling program holds of the service's password: root reads its memory and
// finds the password in the service list and in the controller, which keeps it for the
// redials, and nowhere else. No process of its own user may read that memory, and no
// core dump is written of it: its /proc entries belong to root.
TEST_F(ProgramAsAnotherUserTest, TheDiallingProgramKeepsItsPasswordToItself) {
    const std::string password = "pw-" + std::to_string(getpid()) + "-long-enough-for-the-heap";
    const std::string zone = AutoConnecting(password);
    GiveAway();

    const std::string published = "/dev/shm/LogretHWnd." + std::to_string(kNobody);
    auto viewer = StartAs(ZIMO_TRACEVIEWER, {"XDG_RUNTIME_DIR=" + folder.path() + "run"});
    ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(published); }));
    auto zimo = StartAs(program, {"ZIMO_DIAL_LAYER=sim", "XDG_RUNTIME_DIR=", zone});
    ASSERT_FALSE(LinesUntil(*viewer, "{Ras Controler} - Opened Port").empty());

    struct stat st {};
    ASSERT_EQ(stat(("/proc/" + std::to_string(zimo->pid()) + "/status").c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 0u) << "the program may be dumped and read by its own user";
    if (test::MayReadAnyProcessMemory()) {
        const int copies = test::CountInProcessMemory(zimo->pid(), password);
        EXPECT_GE(copies, 1) << "the memory could not be read";
        EXPECT_LE(copies, 2);
    }
    zimo->Signal(SIGTERM);
    EXPECT_EQ(zimo->WaitForExit(), 0);
    if (!test::MayReadAnyProcessMemory()) {
        GTEST_SKIP() << "without CAP_SYS_PTRACE root cannot count the copies in its memory";
    }
}

// Without HOME the home folder is the password database's; a user without an entry there
// has none, and the program says so and does not start rather than keep its files at the
// root of the file system.
TEST_F(ProgramTest, WithoutAHomeFolderItDoesNotStart) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "only root can run the program as a user without an entry";
    }
    uid_t nobody = 54321;
    while (getpwuid(nobody) != nullptr) {
        ++nobody;
    }
    const std::string installed = Installed();
    std::filesystem::permissions(folder.path(), std::filesystem::perms::all);
    const std::string user = std::to_string(nobody);
    const auto as_nobody = [&](bool display) {
        std::vector<std::string> command{"/usr/bin/setpriv", "--reuid=" + user, "--regid=" + user,
                                         "--clear-groups"};
        for (const std::string& arg : Cleared(installed, display)) {
            command.push_back(arg);
        }
        return Run(command);
    };
    const std::string told =
        "Zimo cannot start: it finds no home folder to keep its files in (HOME is not set and "
        "the password database has no entry for this user).";
    {
        auto zimo = as_nobody(false);
        EXPECT_EQ(zimo->WaitForExit(), 1);
        EXPECT_NE(zimo->ReadToEnd().find(told), std::string::npos);
    }
    auto zimo = as_nobody(true);
    WindowId box = 0;
    ASSERT_TRUE(WaitUntil([&] { return (box = WindowTitled("Zimo - 設定の保存先")) != 0; }));
    EXPECT_FALSE(zimo->WaitForExit(std::chrono::milliseconds(0))) << "it waits for the box";
    CloseWindow(box);
    EXPECT_EQ(zimo->WaitForExit(), 1);
    EXPECT_NE(zimo->ReadToEnd().find(told), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(folder.path() + "prefix/bin/profile"));
}

TEST_F(ProgramTest, WithoutHomeTheFilesGoToTheHomeOfThePasswordDatabase) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "only root can put a folder of the test's in place of a home";
    }
    const passwd* entry = getpwuid(getuid());
    ASSERT_NE(entry, nullptr);
    const std::string home = folder.path() + "home";
    ASSERT_TRUE(MakeFolders(home));
    const std::string installed = Installed();
    ScopedBindMount mounted(home, entry->pw_dir, false);
    auto zimo = Run(Cleared(installed));
    ASSERT_TRUE(WaitUntil([&] { return Published() > 0; }));
    ASSERT_TRUE(windows->PostMessage(Published(), 1692, 0, 0));
    EXPECT_EQ(zimo->WaitForExit(), 0);
    EXPECT_TRUE(std::filesystem::exists(home + "/.config/zimo/profile/profile_mainform"));
}

// A profile folder beside the program that cannot be written is not used, and the user
// is told so, and where the files go, before the first start's wizard opens on them.
TEST_F(ProgramTest, AReadOnlyProfileBesideIsToldBeforeTheFirstStart) {
    const std::string beside = folder.path() + "profile/";
    {
        tprofiler profile("profile_mainform", beside);
        profile.writebool("firstboot", false);
        ASSERT_FALSE(profile.save());
    }
    std::unique_ptr<ScopedBindMount> mounted;
    if (geteuid() == 0) {
        mounted = std::make_unique<ScopedBindMount>(beside, beside, true);
    } else {
        std::filesystem::permissions(beside, std::filesystem::perms::owner_read |
                                                 std::filesystem::perms::owner_exec);
    }
    ASSERT_NE(access(beside.c_str(), W_OK), 0);
    const std::string config = folder.path() + "config/";
    auto zimo = Start({"XDG_CONFIG_HOME=" + config});
    WindowId box = 0;
    ASSERT_TRUE(WaitUntil([&] { return (box = WindowTitled("Zimo - 設定の保存先")) != 0; }));
    const char* wizard = "サービスウィザード - Service Wizard";
    EXPECT_EQ(WindowTitled(wizard), 0) << "the wizard waits for the box";
    CloseWindow(box);
    EXPECT_TRUE(WaitUntil([&] { return WindowTitled(wizard) != 0; }));
    ASSERT_TRUE(WaitUntil([&] { return Published() > 0; }));
    ASSERT_TRUE(windows->PostMessage(Published(), 1692, 0, 0));
    EXPECT_EQ(zimo->WaitForExit(), 0);
    EXPECT_TRUE(std::filesystem::exists(config + "zimo/profile/profile_mainform"));
}

// On a machine whose only fonts are Latin ones every Japanese text would be empty boxes:
// the program says so once at start, in English, on stderr and in a box.
TEST_F(ProgramTest, WithoutAJapaneseFontItSaysSoOnceInEnglish) {
    const std::string config = folder.file("fonts.conf");
    ASSERT_FALSE(WriteFileAtomically(config,
                                     "<?xml version=\"1.0\"?>\n<fontconfig>\n"
                                     "<dir>/usr/share/fonts/truetype/liberation</dir>\n"
                                     "<cachedir>" +
                                         folder.path() +
                                         "fontcache</cachedir>\n"
                                         "</fontconfig>\n",
                                     FileAccess::Shared));
    // Its stderr on the pipe the test reads.
    ChildProcess zimo("/bin/sh", {"-c", "exec \"$0\" 2>&1", program},
                      {"ZIMO_DIAL_LAYER=sim", "FONTCONFIG_FILE=" + config});
    std::vector<std::string> told;
    EXPECT_TRUE(WaitUntil([&] {
        const auto all = windows->TopLevelWindows();
        return std::any_of(all.begin(), all.end(), [&](const TopLevelWindow& w) {
            return windows->WindowText(w.id) == "Zimo - No Japanese font";
        });
    })) << "no box";
    for (auto line = zimo.ReadLine(std::chrono::seconds(1)); line;
         line = zimo.ReadLine(std::chrono::milliseconds(200))) {
        if (line->find("covers Japanese") != std::string::npos) {
            told.push_back(*line);
        }
    }
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].rfind("Zimo: No font on this computer covers Japanese", 0), 0u) << told[0];
}

// The options need no display: a terminal without one, or a menu's launcher, gets its
// answer and the program ends.
class ProgramOptions : public ::testing::Test {
protected:
    struct Result {
        std::optional<int> code;
        std::string out;
    };
    // witherrors: the standard error comes with the output.
    Result Run(std::vector<std::string> args, bool witherrors = false) {
        if (witherrors) {
            args.insert(args.begin(), {"-c", "exec \"$0\" \"$@\" 2>&1", ZIMO_PROGRAM});
        }
        ChildProcess zimo(witherrors ? "/bin/sh" : ZIMO_PROGRAM, std::move(args),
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
    EXPECT_EQ(version.out, "zimo (Zimo) " ZIMO_VERSION "\n");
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
    const std::string entry = folder.path() + "config/autostart/" ZIMO_APP_ID ".desktop";
    const Result added = Run({"--autostart"});
    EXPECT_EQ(added.code, 0);
    EXPECT_NE(added.out.find(entry), std::string::npos) << added.out;
    const auto text = ReadWholeFile(entry);
    ASSERT_TRUE(text);
    EXPECT_NE(text->find("\nExec=" ZIMO_PROGRAM "\n"), std::string::npos) << *text;
    EXPECT_NE(text->find("\nTryExec=" ZIMO_PROGRAM "\n"), std::string::npos) << *text;

    EXPECT_EQ(Run({"--no-autostart"}).code, 0);
    EXPECT_FALSE(std::filesystem::exists(entry));
}

TEST_F(ProgramOptions, AnAutostartEntryThatIsNotOursIsKeptAndToldWithCodeOne) {
    const std::string entry = folder.path() + "config/autostart/" ZIMO_APP_ID ".desktop";
    const std::string text = "[Desktop Entry]\nType=Application\nName=Zimo\nExec=/opt/mine\n";
    ASSERT_TRUE(MakeFolders(folder.path() + "config/autostart"));
    ASSERT_FALSE(WriteFileAtomically(entry, text));
    const Result kept = Run({"--no-autostart"}, true);
    EXPECT_EQ(kept.code, 1);
    EXPECT_EQ(kept.out, "zimo: " + entry +
                            " was not written by Zimo (it starts /opt/mine), so it is left as it "
                            "is\n");
    EXPECT_EQ(ReadWholeFile(entry), text);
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
