// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/eventfiles.h"

#include <sys/stat.h>
#include <unistd.h>

namespace zimo {

namespace {

// Judges a path by stat, which follows links: a link to a regular file passes, while an empty
// path, folder or dangling link fails.
bool IsRegularFile(const std::string& path) {
    struct stat st {};
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace

bool IsStartableProgram(const std::string& path) {
    return IsRegularFile(path) && access(path.c_str(), X_OK) == 0;
}

bool IsSoundFile(const std::string& path) {
    return IsRegularFile(path);
}

} // namespace zimo
