// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <csignal>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zimo::test {

// Puts at path a file that is there but cannot be read, whoever runs the test (root
// reads any file whatever its rights): a link to this process's memory, whose first
// page is never mapped, so reading it fails with an I/O error.
inline bool MakeUnreadable(const std::string& path) {
    return symlink("/proc/self/mem", path.c_str()) == 0;
}

// Whether path is still the link MakeUnreadable put there, that is, nothing replaced it.
inline bool StillUnreadableLink(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// While it lives, no file of this process can grow beyond bytes: a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &old_);
        signal(SIGXFSZ, SIG_IGN);
        rlimit small = old_;
        small.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &small);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &old_); }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit old_{};
};

} // namespace zimo::test
