// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

namespace zimo::test {

// The user and group nobody, whom no file of a test belongs to.
inline constexpr uid_t kOtherUser = 65534;

// While it lives, a test run as root runs as another user, so that a test of access
// rights proves its point for root too (root may read any file and run any with an x
// bit). Root stays the saved user to come back to. A test run by a user is already
// another user than the files' owner would need to be, and keeps its user.
class ScopedOtherUser {
public:
    ScopedOtherUser() {
        if (geteuid() != 0) {
            return;
        }
        switched_ =
            setresgid(kOtherUser, kOtherUser, 0) == 0 && setresuid(kOtherUser, kOtherUser, 0) == 0;
        EXPECT_TRUE(switched_) << "cannot become user " << kOtherUser;
    }
    ~ScopedOtherUser() {
        if (switched_) {
            EXPECT_EQ(setresuid(0, 0, 0), 0);
            EXPECT_EQ(setresgid(0, 0, 0), 0);
        }
    }
    ScopedOtherUser(const ScopedOtherUser&) = delete;
    ScopedOtherUser& operator=(const ScopedOtherUser&) = delete;

private:
    bool switched_ = false;
};

} // namespace zimo::test
