// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/executable.h"

#include <climits>
#include <unistd.h>

namespace zimo {

// Reads the link /proc/self/exe; readlink adds no terminating zero, so the length it returns sets
// the string's end.
std::string ExecutablePath() {
    char buffer[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) {
        return {};
    }
    return std::string(buffer, static_cast<std::size_t>(n));
}

} // namespace zimo
