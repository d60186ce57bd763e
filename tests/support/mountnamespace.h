// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <sched.h>
#include <string>
#include <sys/mount.h>

namespace zimo::test {

// A folder mounted over another (or over itself, read-only) for the life of the object,
// in a mount namespace of the calling thread's own, so that nothing outside the test
// sees it; a program the thread starts sees it too. Needs root.
class ScopedBindMount {
public:
    ScopedBindMount(const std::string& from, const std::string& onto, bool readonly) : onto_(onto) {
        if (unshare(CLONE_NEWNS) != 0 ||
            mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount(from.c_str(), onto.c_str(), nullptr, MS_BIND, nullptr) != 0) {
            ADD_FAILURE() << "cannot mount " << from << " on " << onto << ": "
                          << std::strerror(errno);
            return;
        }
        mounted_ = true;
        if (readonly &&
            mount(nullptr, onto.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0) {
            ADD_FAILURE() << "cannot make " << onto << " read-only: " << std::strerror(errno);
        }
    }
    ~ScopedBindMount() {
        if (mounted_) {
            umount2(onto_.c_str(), MNT_DETACH);
        }
    }
    ScopedBindMount(const ScopedBindMount&) = delete;
    ScopedBindMount& operator=(const ScopedBindMount&) = delete;

private:
    std::string onto_;
    bool mounted_ = false;
};

} // namespace zimo::test
