// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/filelock.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files.h"

namespace zimo {

// Chooses a per-user folder for lock files and takes an exclusive flock on a file through an open
// descriptor. The lock lives as long as that descriptor, which belongs to the caller from a Taken
// result until ReleaseFileLock.
std::string UserLockFolder(const std::string& fallback) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && runtime[0] == '/' && IsFolder(runtime)) {
        return std::string(runtime) + "/";
    }
    if (fallback.empty() || fallback.back() == '/') {
        return fallback;
    }
    return fallback + "/";
}

std::string UserLockPath(const std::string& name, const std::string& fallback) {
    const std::string folder = UserLockFolder(fallback);
    return folder.empty() ? std::string() : folder + name + ".lock";
}

FileLock TryLockFile(const std::string& path, bool create) {
    // No symbolic links: a link could point ours at a file of someone else's choice.
    const int flags = O_RDONLY | O_CLOEXEC | O_NOFOLLOW | (create ? O_CREAT : 0);
    const int fd = open(path.c_str(), flags, 0600);
    if (fd < 0) {
        return {};
    }
    struct stat st {};
    // Asked of the open descriptor and not of the path, so the file judged is the very one that
    // gets locked.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid()) {
        close(fd);
        return {};
    }
    while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Kept now, because close may change errno before the result is chosen.
        const int error = errno;
        if (error == EINTR) {
            continue;
        }
        close(fd);
        return {error == EWOULDBLOCK ? LockAttempt::HeldElsewhere : LockAttempt::Unusable, -1};
    }
    return {LockAttempt::Taken, fd};
}

void ReleaseFileLock(FileLock& lock) {
    if (lock.fd >= 0) {
        flock(lock.fd, LOCK_UN);
        close(lock.fd);
    }
    // Back to fd -1, so a second release does not close a number that may by then be another
    // file's.
    lock = {};
}

} // namespace zimo
