// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace zimo::test {

// Whether this process may read the memory of any other, including one that is not
// dumpable: it has CAP_SYS_PTRACE (a container may run root without it).
inline bool MayReadAnyProcessMemory() {
    FILE* status = std::fopen("/proc/self/status", "r");
    if (status == nullptr) {
        return false;
    }
    unsigned long long effective = 0;
    char line[256];
    while (std::fgets(line, sizeof line, status) != nullptr) {
        std::sscanf(line, "CapEff: %llx", &effective);
    }
    std::fclose(status);
    constexpr int kSysPtrace = 19;
    return (effective >> kSysPtrace & 1) != 0;
}

// How often text stands in the writable memory of a running process (its heap, stacks and
// data), read through /proc/PID/mem as a debugger would; -1 when that cannot be read.
// Root may read any process; others only their own dumpable ones. Reservations larger than
// any heap here (a sanitizer's shadow memory) are passed over.
inline int CountInProcessMemory(pid_t pid, const std::string& text) {
    const std::string proc = "/proc/" + std::to_string(pid);
    FILE* maps = std::fopen((proc + "/maps").c_str(), "r");
    const int mem = open((proc + "/mem").c_str(), O_RDONLY | O_CLOEXEC);
    if (maps == nullptr || mem < 0) {
        if (maps != nullptr) {
            std::fclose(maps);
        }
        if (mem >= 0) {
            close(mem);
        }
        return -1;
    }
    constexpr unsigned long kLargest = 1ul << 30;
    constexpr std::size_t kChunk = 1 << 20;
    int count = 0;
    std::vector<char> buffer(kChunk + text.size());
    char line[512];
    while (std::fgets(line, sizeof line, maps) != nullptr) {
        unsigned long from = 0;
        unsigned long to = 0;
        char perms[5] = {};
        if (std::sscanf(line, "%lx-%lx %4s", &from, &to, perms) != 3 || perms[0] != 'r' ||
            perms[1] != 'w' || to - from > kLargest) {
            continue;
        }
        // Chunks overlap by the text's length less one, so none is missed at a seam.
        std::size_t kept = 0;
        for (unsigned long at = from; at < to;) {
            const std::size_t want = std::min<unsigned long>(kChunk, to - at);
            const ssize_t got = pread(mem, buffer.data() + kept, want, static_cast<off_t>(at));
            if (got <= 0) {
                break;
            }
            const std::string_view seen(buffer.data(), kept + static_cast<std::size_t>(got));
            for (std::size_t p = seen.find(text); p != std::string_view::npos;
                 p = seen.find(text, p + text.size())) {
                ++count;
            }
            kept = std::min(text.size() - 1, seen.size());
            std::copy(seen.end() - static_cast<std::ptrdiff_t>(kept), seen.end(), buffer.begin());
            at += static_cast<unsigned long>(got);
        }
    }
    std::fclose(maps);
    close(mem);
    return count;
}

} // namespace zimo::test
