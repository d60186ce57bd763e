// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace zimo {

// A folder for the user's locks in which nobody else can put anything: $XDG_RUNTIME_DIR
// when it is set and exists, else fallback, a folder of the user's own (the profile
// folder). Never a shared folder such as /tmp, where anyone could make the name first.
// Ends with "/"; empty when there is neither.
std::string UserLockFolder(const std::string& fallback);

// Where the lock file of a per-user name lives: <name>.lock in UserLockFolder; empty when
// there is no such folder.
std::string UserLockPath(const std::string& name, const std::string& fallback);

enum class LockAttempt {
    Taken,         // the lock is ours until the descriptor closes or the process ends
    HeldElsewhere, // another open of the file holds it
    Unusable,      // missing (when not creating), unreadable, or not a file of the own user
};

struct FileLock {
    LockAttempt attempt = LockAttempt::Unusable;
    int fd = -1; // open only when Taken
};

// An exclusive flock on path, without waiting. create: make the file (mode 0600) when it
// is missing. The descriptor is not inherited by programs we start, so a child that
// outlives us cannot keep the lock.
FileLock TryLockFile(const std::string& path, bool create);

// Gives the lock up and closes the descriptor.
void ReleaseFileLock(FileLock& lock);

} // namespace zimo
