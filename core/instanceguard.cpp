#include "core/instanceguard.h"

#include <string>
#include <unistd.h>

#include "core/paths.h"

namespace zimo {

namespace {

std::string GuardPath() {
    const std::string name = ExeNameLower();
    return UserLockPath(name.empty() ? "zimo" : name);
}

} // namespace

bool AnotherInstanceRuns() {
    FileLock probe = TryLockFile(GuardPath(), false);
    const bool held = probe.attempt == LockAttempt::HeldElsewhere;
    ReleaseFileLock(probe);
    return held;
}

std::optional<InstanceMutex> CreateInstanceMutex() {
    const std::string path = GuardPath();
    FileLock lock = TryLockFile(path, true);
    if (lock.attempt == LockAttempt::HeldElsewhere) {
        return std::nullopt;
    }
    std::string problem;
    if (lock.attempt != LockAttempt::Taken) {
        problem = path.empty() ? "there is no folder of this user's own to keep the lock in "
                                 "(set XDG_RUNTIME_DIR, or see that TMPDIR holds no zimo-" +
                                     std::to_string(geteuid()) + " of someone else's)"
                               : "the lock file " + path + " cannot be used";
    }
    return InstanceMutex{lock, problem};
}

void ReleaseInstanceMutex(InstanceMutex& /*mutex*/) {}

} // namespace zimo
