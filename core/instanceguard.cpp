// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/instanceguard.h"

#include <string>

#include "core/paths.h"

namespace zimo {

namespace {

// Keeps a second copy of the program from running, by a file lock whose path GuardPath gives to
// both the probe and the real attempt. AnotherInstanceRuns lets go of what it locked, so its
// answer can be outdated at once; CreateInstanceMutex decides. It returns nothing when the lock is
// held elsewhere, and a mutex with a problem text when locking failed otherwise.
std::string GuardPath(const std::string& profilefolder) {
    const std::string name = ExeNameLower();
    return UserLockPath(name.empty() ? "zimo" : name, profilefolder);
}

} // namespace

bool AnotherInstanceRuns(const std::string& profilefolder) {
    FileLock probe = TryLockFile(GuardPath(profilefolder), false);
    // Only HeldElsewhere counts: a lock file that cannot be used gives false here, and the reason
    // comes out in CreateInstanceMutex.
    const bool held = probe.attempt == LockAttempt::HeldElsewhere;
    ReleaseFileLock(probe);
    return held;
}

std::optional<InstanceMutex> CreateInstanceMutex(const std::string& profilefolder) {
    const std::string path = GuardPath(profilefolder);
    FileLock lock = TryLockFile(path, true);
    if (lock.attempt == LockAttempt::HeldElsewhere) {
        return std::nullopt;
    }
    std::string problem;
    if (lock.attempt != LockAttempt::Taken) {
        problem = path.empty() ? "there is no folder of this user's own to keep the lock in"
                               : "the lock file " + path + " cannot be used";
    }
    return InstanceMutex{lock, problem};
}

void ReleaseInstanceMutex(InstanceMutex& /*mutex*/) {}

} // namespace zimo
