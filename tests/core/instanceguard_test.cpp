// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/instanceguard.h"

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/childprocess.h"
#include "testsupport/tempfolder.h"

namespace zimo {
namespace {

using test::ChildProcess;

constexpr uid_t kNobody = 65534;

// Copies of the probe under chosen file names (the guard follows the executable's own
// name, which a symbolic link would not change), with a lock folder of their own.
class InstanceGuardTest : public ::testing::Test {
protected:
    std::string Copy(const std::string& name) {
        const std::string path = programs.file(name);
        std::filesystem::copy_file(ZIMO_GUARD_PROBE, path);
        return path;
    }
    std::unique_ptr<ChildProcess> Start(const std::string& path,
                                        std::vector<std::string> args = {}) {
        const std::string runtime = locks.path().substr(0, locks.path().size() - 1);
        return std::make_unique<ChildProcess>(
            path, args, std::vector<std::string>{"XDG_RUNTIME_DIR=" + runtime});
    }
    // Starts a copy and waits until it holds the guard.
    std::unique_ptr<ChildProcess> StartHolder(const std::string& path) {
        auto holder = Start(path);
        EXPECT_EQ(holder->ReadLine(), "running") << path;
        return holder;
    }
    // A copy that finds the guard taken ends at once with 0 and says nothing.
    void ExpectTurnedAway(const std::string& path) {
        auto second = Start(path);
        EXPECT_EQ(second->WaitForExit(), 0) << path;
        EXPECT_EQ(second->ReadToEnd(), "") << path;
    }

    test::TempFolder programs;
    test::TempFolder locks;
};

TEST_F(InstanceGuardTest, SecondCopyUnderTheSameNameEndsAtOnceSilently) {
    const std::string probe = Copy("GuardProbe");
    auto first = StartHolder(probe);
    ExpectTurnedAway(probe);
    EXPECT_TRUE(first->running());

    struct stat st {};
    ASSERT_EQ(stat(locks.file("guardprobe.lock").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(InstanceGuardTest, NamesDifferingOnlyInLetterCaseCollide) {
    auto first = StartHolder(Copy("GuardProbe"));
    ExpectTurnedAway(Copy("guardprobe"));
    ExpectTurnedAway(Copy("GUARDPROBE.bin"));
}

TEST_F(InstanceGuardTest, DifferentNamesRunSideBySide) {
    auto first = StartHolder(Copy("GuardProbe"));
    auto second = StartHolder(Copy("OtherProbe"));
    EXPECT_TRUE(first->running());
    EXPECT_TRUE(second->running());
}

TEST_F(InstanceGuardTest, TenStartedAtOnceLeaveExactlyOne) {
    const std::string probe = Copy("GuardProbe");
    std::vector<std::unique_ptr<ChildProcess>> copies;
    for (int i = 0; i < 10; ++i) {
        copies.push_back(Start(probe));
    }
    int running = 0;
    int ended = 0;
    for (auto& copy : copies) {
        if (const auto line = copy->ReadLine(); line == "running") {
            ++running;
        } else {
            EXPECT_EQ(copy->WaitForExit(), 0);
            ++ended;
        }
    }
    EXPECT_EQ(running, 1);
    EXPECT_EQ(ended, 9);
}

TEST_F(InstanceGuardTest, GuardIsFreedHoweverTheHolderEnds) {
    const std::string probe = Copy("GuardProbe");
    auto holder = StartHolder(probe);
    holder->Signal(SIGKILL);
    ASSERT_EQ(holder->WaitForExit(), 128 + SIGKILL);
    auto next = StartHolder(probe);
    next->CloseInput();
    ASSERT_EQ(next->WaitForExit(), 0);
    StartHolder(probe);
}

TEST_F(InstanceGuardTest, ProgramsTheHolderStartsDoNotKeepTheGuard) {
    const std::string probe = Copy("GuardProbe");
    auto holder = Start(probe, {"child"});
    const auto childLine = holder->ReadLine();
    ASSERT_TRUE(childLine && childLine->rfind("child ", 0) == 0);
    const pid_t child = std::stoi(childLine->substr(6));
    ASSERT_EQ(holder->ReadLine(), "running");
    holder->Signal(SIGKILL);
    holder->WaitForExit();
    StartHolder(probe); // while the child still runs
    kill(child, SIGKILL);
}

// Without a runtime folder the lock lies in the profile folder beside the program, so a
// folder or file another user planted in the temporary folder changes nothing.
TEST_F(InstanceGuardTest, WithoutARuntimeFolderTheLockIsInTheProfileFolderNotInTmp) {
    const std::string path = Copy("zimo");
    const std::string uid = std::to_string(geteuid());
    for (const std::string& planted : {"zimo-" + uid, "zimo-" + uid + ".lock"}) {
        ASSERT_EQ(mkdir(locks.file(planted).c_str(), 0777), 0);
        ASSERT_EQ(chown(locks.file(planted).c_str(), kNobody, kNobody), 0);
    }
    const std::vector<std::string> env{"XDG_RUNTIME_DIR=", "TMPDIR=" + locks.path()};
    ChildProcess first(path, {}, env);
    ASSERT_EQ(first.ReadLine(), "running");
    struct stat st {};
    ASSERT_EQ(stat(programs.file("profile/zimo.lock").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ChildProcess second(path, {}, env);
    EXPECT_EQ(second.WaitForExit(), 0);
    EXPECT_EQ(second.ReadToEnd(), "");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(locks.path()), {}), 2)
        << "nothing of ours in the temporary folder";
}

// A lock file the guard cannot use leaves it unable to promise one copy: the program must
// hear of it rather than run as if alone.
TEST_F(InstanceGuardTest, AGuardThatCannotBeTakenIsAnErrorNotALoneCopy) {
    const std::string path = Copy("zimo");
    const std::string lock = programs.file("profile/zimo.lock");
    std::filesystem::create_directory(programs.file("profile"));
    const int fd = open(lock.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    close(fd);
    ASSERT_EQ(chown(lock.c_str(), kNobody, kNobody), 0);
    ChildProcess probe(path, {}, {"XDG_RUNTIME_DIR="});
    EXPECT_EQ(probe.ReadLine(), "unguarded");
    EXPECT_EQ(probe.WaitForExit(), 1);
}

TEST(InstanceGuardInProcessTest, CreatingTheGuardMakesAnotherInstanceRun) {
    test::TempFolder locks;
    const std::string runtime = locks.path().substr(0, locks.path().size() - 1);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    EXPECT_FALSE(AnotherInstanceRuns(""));
    auto mutex = CreateInstanceMutex("");
    ASSERT_TRUE(mutex);
    EXPECT_NE(mutex->lock.fd, -1);
    EXPECT_TRUE(AnotherInstanceRuns(""));
    EXPECT_FALSE(CreateInstanceMutex(""));
    ReleaseInstanceMutex(*mutex);
    EXPECT_TRUE(AnotherInstanceRuns("")) << "held until the process ends";
    unsetenv("XDG_RUNTIME_DIR");
}

} // namespace
} // namespace zimo
