#include "platform/filelock.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files.h"

namespace zimo {

std::string UserLockFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && runtime[0] == '/' && IsFolder(runtime)) {
        return std::string(runtime) + "/";
    }
    const char* tmp = std::getenv("TMPDIR");
    const std::string base = tmp != nullptr && tmp[0] == '/' ? tmp : "/tmp";
    const std::string folder = base + "/zimo-" + std::to_string(geteuid());
    mkdir(folder.c_str(), 0700);
    // Not followed if it is a link, and only ours: in a shared folder anyone could have
    // made it first to take the lock away.
    struct stat st {};
    if (lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid() ||
        (st.st_mode & 077) != 0) {
        return {};
    }
    return folder + "/";
}

std::string UserLockPath(const std::string& name) {
    const std::string folder = UserLockFolder();
    return folder.empty() ? std::string() : folder + name + ".lock";
}

FileLock TryLockFile(const std::string& path, bool create) {
    // No symbolic links: in /tmp anyone could point ours at a file of their choice.
    const int flags = O_RDONLY | O_CLOEXEC | O_NOFOLLOW | (create ? O_CREAT : 0);
    const int fd = open(path.c_str(), flags, 0600);
    if (fd < 0) {
        return {};
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid()) {
        close(fd);
        return {};
    }
    while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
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
    lock = {};
}

} // namespace zimo
