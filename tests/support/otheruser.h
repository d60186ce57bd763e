// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <fcntl.h>
#include <functional>
#include <grp.h>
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

} // namespace zimo::test
