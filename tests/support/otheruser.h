// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zimo::test {

// Users that exist on every system and own nothing of the test's: "nobody", and a
// number beside it that the password database need not know.
inline constexpr uid_t kNobody = 65534;
inline constexpr uid_t kStranger = 65533;

// Runs work in a child process that has become uid (its group too, no others) and
// returns its result, or -1 when the child could not become that user. Only root can
// do this: the tests of what another user can do run as root, as CI does.
inline int RunAsUser(uid_t uid, const std::function<int()>& work) {
    const pid_t child = fork();
    if (child == 0) {
        if (setgroups(0, nullptr) != 0 || setresgid(uid, uid, uid) != 0 ||
            setresuid(uid, uid, uid) != 0) {
            _exit(255);
        }
        _exit(work());
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) == 255) {
        return -1;
    }
    return WEXITSTATUS(status);
}

// Another user makes a shared-memory name first, as anyone on the machine may.
inline bool MakeSectionAs(uid_t uid, const std::string& name, mode_t mode = 0600) {
    return RunAsUser(uid, [&] {
               const int fd = shm_open(name.c_str(), O_RDWR | O_CREAT | O_EXCL, mode);
               if (fd < 0 || ftruncate(fd, 256) != 0 || fchmod(fd, mode) != 0) {
                   return 1;
               }
               close(fd);
               return 0;
           }) == 0;
}

// While it lives, a test run as root runs as another user, so that a test of access
// rights proves its point for root too (root may read any file and run any with an x
// bit). Root stays the saved user to come back to. A test run by a user is already
// another user than the files' owner would need to be, and keeps its user.
class ScopedOtherUser {
public:
    ScopedOtherUser() {
        if (geteuid() != 0) {
            return;
        }
        switched_ = setresgid(kNobody, kNobody, 0) == 0 && setresuid(kNobody, kNobody, 0) == 0;
        EXPECT_TRUE(switched_) << "cannot become user " << kNobody;
    }
    ~ScopedOtherUser() {
        if (switched_) {
            EXPECT_EQ(setresuid(0, 0, 0), 0);
            EXPECT_EQ(setresgid(0, 0, 0), 0);
        }
    }
    ScopedOtherUser(const ScopedOtherUser&) = delete;
    ScopedOtherUser& operator=(const ScopedOtherUser&) = delete;

private:
    bool switched_ = false;
};

} // namespace zimo::test
