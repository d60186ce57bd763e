// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/filelock.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/scopedvariable.h"
#include "testsupport/tempfolder.h"

namespace zimo {
namespace {

using test::ScopedVariable;

// Never a shared folder such as /tmp, where another user could make the name first.
TEST(UserLockPathTest, RuntimeFolderWhenUsableElseTheFallbackFolder) {
    test::TempFolder folder;
    test::TempFolder profile;
    // The path of a TempFolder ends in a slash. It is cut off here, so the first case shows that
    // UserLockPath puts one between the folder and the name.
    const std::string runtime = folder.path().substr(0, folder.path().size() - 1);
    const std::string fallback = profile.path();
    struct Case {
        std::optional<std::string> runtime;
        std::string fallback;
        std::string expected;
    };
    // An unset, empty, relative or missing runtime folder leads to the fallback, which may come
    // with or without its last slash. With no fallback either, the result is an empty path, not a
    // name in the working folder.
    const Case cases[] = {
        {runtime, fallback, runtime + "/zimo.lock"},
        {std::nullopt, fallback, fallback + "zimo.lock"},
        {std::string(""), fallback, fallback + "zimo.lock"},
        {std::string("relative/dir"), fallback, fallback + "zimo.lock"},
        {runtime + "/missing", fallback, fallback + "zimo.lock"},
        {std::nullopt, fallback.substr(0, fallback.size() - 1), fallback + "zimo.lock"},
        {std::nullopt, "", ""},
    };
    for (const Case& c : cases) {
        ScopedVariable set("XDG_RUNTIME_DIR", c.runtime ? c.runtime->c_str() : nullptr);
        EXPECT_EQ(UserLockPath("zimo", c.fallback), c.expected)
            << c.runtime.value_or("(unset)") << " / " << c.fallback;
    }
    ScopedVariable unset("XDG_RUNTIME_DIR", nullptr);
    // The empty path can be handed straight on: even when creating is allowed, the attempt ends as
    // Unusable.
    EXPECT_EQ(TryLockFile(UserLockPath("zimo", ""), true).attempt, LockAttempt::Unusable);
}

TEST(FileLockTest, OneHolderAtATimeAndFreeAgainAfterRelease) {
    test::TempFolder folder;
    const std::string path = folder.file("zimo.lock");
    // With true the lock file is made if it is not there; the later calls pass false and need an
    // existing one.
    FileLock first = TryLockFile(path, true);
    ASSERT_EQ(first.attempt, LockAttempt::Taken);
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // The lock holds even against a second attempt in the same process, which fcntl's per-process
    // record locks would not give.
    FileLock second = TryLockFile(path, false);
    EXPECT_EQ(second.attempt, LockAttempt::HeldElsewhere);
    EXPECT_EQ(second.fd, -1);

    ReleaseFileLock(first);
    // Passing false also shows that the release leaves the file in place.
    FileLock third = TryLockFile(path, false);
    EXPECT_EQ(third.attempt, LockAttempt::Taken);
    ReleaseFileLock(third);
}

TEST(FileLockTest, MissingFileOrSymbolicLinkIsUnusable) {
    test::TempFolder folder;
    const std::string missing = folder.file("missing.lock");
    EXPECT_EQ(TryLockFile(missing, false).attempt, LockAttempt::Unusable);
    EXPECT_NE(access(missing.c_str(), F_OK), 0) << "probing must not create the file";

    const std::string target = folder.file("target");
    const std::string link = folder.file("link.lock");
    // The target does not exist, so a creating open that followed the link would make it.
    ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
    EXPECT_EQ(TryLockFile(link, true).attempt, LockAttempt::Unusable);
    EXPECT_NE(access(target.c_str(), F_OK), 0) << "the link must not be followed";
}

} // namespace
} // namespace zimo
