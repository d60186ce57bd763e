#include "platform/filelock.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/tempfolder.h"

namespace zimo {
namespace {

class RuntimeDir {
public:
    explicit RuntimeDir(const char* value) {
        if (const char* old = std::getenv("XDG_RUNTIME_DIR")) {
            old_ = old;
        }
        if (value != nullptr) {
            setenv("XDG_RUNTIME_DIR", value, 1);
        } else {
            unsetenv("XDG_RUNTIME_DIR");
        }
    }
    ~RuntimeDir() {
        if (old_) {
            setenv("XDG_RUNTIME_DIR", old_->c_str(), 1);
        } else {
            unsetenv("XDG_RUNTIME_DIR");
        }
    }

private:
    std::optional<std::string> old_;
};

TEST(UserLockPathTest, RuntimeFolderWhenUsableElsePerUserNameInTmp) {
    test::TempFolder folder;
    const std::string runtime = folder.path().substr(0, folder.path().size() - 1);
    const std::string inTmp = "/tmp/zimo-" + std::to_string(geteuid()) + ".lock";
    struct Case {
        std::optional<std::string> runtime;
        std::string expected;
    };
    const Case cases[] = {
        {runtime, runtime + "/zimo.lock"}, {std::nullopt, inTmp},
        {std::string(""), inTmp},          {std::string("relative/dir"), inTmp},
        {runtime + "/missing", inTmp},
    };
    for (const Case& c : cases) {
        RuntimeDir set(c.runtime ? c.runtime->c_str() : nullptr);
        EXPECT_EQ(UserLockPath("zimo"), c.expected) << c.runtime.value_or("(unset)");
    }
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
