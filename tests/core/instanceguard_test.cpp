#include "core/instanceguard.h"

#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>

#include "tests/support/childprocess.h"
#include "tests/support/tempfolder.h"

namespace zimo {
namespace {

using test::ChildProcess;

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

// With no private place for the lock the guard cannot promise one copy: the program
// must hear of it rather than run as if alone.
TEST_F(InstanceGuardTest, AGuardThatCannotBeTakenIsAnErrorNotALoneCopy) {
    const std::string path = Copy("zimo");
    const std::string own = locks.path() + "zimo-" + std::to_string(geteuid());
    ASSERT_EQ(mkdir(own.c_str(), 0700), 0);
    ASSERT_EQ(chmod(own.c_str(), 0777), 0); // anyone could have planted files in it
    ChildProcess probe(path, {}, {"XDG_RUNTIME_DIR=", "TMPDIR=" + locks.path()});
    EXPECT_EQ(probe.ReadLine(), "unguarded");
    EXPECT_EQ(probe.WaitForExit(), 1);
}

TEST(InstanceGuardInProcessTest, CreatingTheGuardMakesAnotherInstanceRun) {
    test::TempFolder locks;
    const std::string runtime = locks.path().substr(0, locks.path().size() - 1);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    EXPECT_FALSE(AnotherInstanceRuns());
    auto mutex = CreateInstanceMutex();
    ASSERT_TRUE(mutex);
    EXPECT_NE(mutex->lock.fd, -1);
    EXPECT_TRUE(AnotherInstanceRuns());
    EXPECT_FALSE(CreateInstanceMutex());
    ReleaseInstanceMutex(*mutex);
    EXPECT_TRUE(AnotherInstanceRuns()) << "held until the process ends";
    unsetenv("XDG_RUNTIME_DIR");
}

} // namespace
} // namespace zimo
