#include "core/instanceguard.h"

#include <string>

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
    FileLock lock = TryLockFile(GuardPath(), true);
    if (lock.attempt == LockAttempt::HeldElsewhere) {
        return std::nullopt;
    }
    return InstanceMutex{lock};
}

void ReleaseInstanceMutex(InstanceMutex& /*mutex*/) {}

} // namespace zimo
