// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>

#include "platform/filelock.h"

namespace zimo {

// Only one copy of the program runs per user and executable name (in lower case, so
// "Zimo" and "zimo" are the same program). The guard is a lock on a file named after it,
// which the system frees when the process ends, however it ends. The file lies in
// $XDG_RUNTIME_DIR, or without one in the profile folder: both are the user's alone.

// Whether another copy holds the guard now.
bool AnotherInstanceRuns(const std::string& profilefolder);

struct InstanceMutex {
    FileLock lock;       // not held when the lock file cannot be used
    std::string problem; // then why: the caller must not run unguarded on the profile
};

// Takes the guard. Nothing when another copy holds it, also one that took it since
// AnotherInstanceRuns was asked: the caller must then end at once. A guard that cannot be
// taken for another reason says why in problem.
std::optional<InstanceMutex> CreateInstanceMutex(const std::string& profilefolder);

// Nothing to do: the guard stays taken until the process ends, so no second copy can
// start while this one shuts down.
void ReleaseInstanceMutex(InstanceMutex& mutex);

} // namespace zimo
