// SPDX-License-Identifier: GPL-3.0-or-later
// A program that takes the single-instance guard the way Zimo's program block does, for
// the guard's tests to start under many names. When it holds the guard it says "running"
// and stays until its standard input closes; with the argument "child" it first starts a
// long-lived child and reports its pid.

#include <cstring>
#include <iostream>
#include <spawn.h>
#include <unistd.h>

#include "core/instanceguard.h"
#include "core/paths.h"

extern char** environ;

int main(int argc, char** argv) {
    using namespace zimo;
    const std::string profilefolder = DefaultProfileFolder();
    if (AnotherInstanceRuns(profilefolder)) {
        return 0;
    }
    auto mutex = CreateInstanceMutex(profilefolder);
    if (!mutex) {
        return 0;
    }
    if (!mutex->problem.empty()) {
        std::cout << "unguarded" << std::endl;
        return 1;
    }
    if (argc > 1 && std::strcmp(argv[1], "child") == 0) {
        pid_t child = 0;
        char sleepPath[] = "/bin/sleep";
        char seconds[] = "60";
        char* childArgs[] = {sleepPath, seconds, nullptr};
        if (posix_spawn(&child, sleepPath, nullptr, nullptr, childArgs, environ) != 0) {
            return 3;
        }
        std::cout << "child " << child << std::endl;
    }
    std::cout << "running" << std::endl;
    char c = 0;
    while (read(0, &c, 1) > 0) {
    }
    ReleaseInstanceMutex(*mutex);
    return 0;
}
