#include "platform/filelock.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/scopedvariable.h"
#include "tests/support/tempfolder.h"

namespace zimo {
namespace {

using test::ScopedVariable;

TEST(UserLockPathTest, RuntimeFolderWhenUsableElseAPrivateFolderInTmp) {
    test::TempFolder folder;
    test::TempFolder tmp;
    ScopedVariable tmpdir("TMPDIR", tmp.path().c_str());
    const std::string runtime = folder.path().substr(0, folder.path().size() - 1);
    const std::string own = tmp.path() + "/zimo-" + std::to_string(geteuid());
    struct Case {
        std::optional<std::string> runtime;
        std::string expected;
    };
    const Case cases[] = {
        {runtime, runtime + "/zimo.lock"},
        {std::nullopt, own + "/zimo.lock"},
        {std::string(""), own + "/zimo.lock"},
        {std::string("relative/dir"), own + "/zimo.lock"},
        {runtime + "/missing", own + "/zimo.lock"},
    };
    for (const Case& c : cases) {
        ScopedVariable set("XDG_RUNTIME_DIR", c.runtime ? c.runtime->c_str() : nullptr);
        EXPECT_EQ(UserLockPath("zimo"), c.expected) << c.runtime.value_or("(unset)");
    }
    struct stat st {};
    ASSERT_EQ(stat(own.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

// A folder of that name that others may write in, or a link, could have been put there to
// take the lock away: there is no lock place then, rather than a shared one.
TEST(UserLockPathTest, AFolderOthersCanWriteOrALinkGivesNoPlace) {
    test::TempFolder tmp;
    ScopedVariable tmpdir("TMPDIR", tmp.path().c_str());
    ScopedVariable runtime("XDG_RUNTIME_DIR", nullptr);
    const std::string own = tmp.path() + "/zimo-" + std::to_string(geteuid());
    ASSERT_EQ(mkdir(own.c_str(), 0777), 0);
    ASSERT_EQ(chmod(own.c_str(), 0777), 0);
    EXPECT_EQ(UserLockPath("zimo"), "");
    EXPECT_EQ(TryLockFile(UserLockPath("zimo"), true).attempt, LockAttempt::Unusable);
    ASSERT_EQ(rmdir(own.c_str()), 0);
    test::TempFolder elsewhere;
    ASSERT_EQ(symlink(elsewhere.path().c_str(), own.c_str()), 0);
    EXPECT_EQ(UserLockPath("zimo"), "");
}

TEST(FileLockTest, OneHolderAtATimeAndFreeAgainAfterRelease) {
    test::TempFolder folder;
    const std::string path = folder.file("zimo.lock");
    FileLock first = TryLockFile(path, true);
    ASSERT_EQ(first.attempt, LockAttempt::Taken);
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    FileLock second = TryLockFile(path, false);
    EXPECT_EQ(second.attempt, LockAttempt::HeldElsewhere);
    EXPECT_EQ(second.fd, -1);

    ReleaseFileLock(first);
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
    ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
    EXPECT_EQ(TryLockFile(link, true).attempt, LockAttempt::Unusable);
    EXPECT_NE(access(target.c_str(), F_OK), 0) << "the link must not be followed";
}

} // namespace
} // namespace zimo
