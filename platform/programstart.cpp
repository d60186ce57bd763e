// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/programstart.h"

#include <spawn.h>
#include <sys/wait.h>
#include <thread>

#include "platform/eventfiles.h"

extern char** environ;

namespace zimo {

bool StartProgram(const std::string& path) {
    if (!IsStartableProgram(path)) {
        return false;
    }
    const std::string folder = path.substr(0, path.find_last_of('/') + 1);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!folder.empty()) {
        // The child starts in the program's folder; the monitor's own stays as it is.
        posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    }
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
    char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
    pid_t child = 0;
    const int error = posix_spawn(&child, path.c_str(), &actions, &attr, argv, environ);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        return false;
    }
    // Someone has to collect the program when it ends, without making the monitor wait.
    std::thread([child] {
        int status = 0;
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

} // namespace zimo
