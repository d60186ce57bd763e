// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/username.h"

#include <pwd.h>
#include <vector>

namespace zimo {

namespace {

// One field of the user's entry in the password database; empty when there is none.
std::string PasswordField(uid_t uid, char* passwd::*field) {
    struct passwd entry {};
    struct passwd* found = nullptr;
    std::vector<char> buffer(16384);
    if (getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->*field != nullptr) {
        return found->*field;
    }
    return {};
}

} // namespace

std::string UserNameOf(uid_t uid) {
    const std::string name = PasswordField(uid, &passwd::pw_name);
    return name.empty() ? std::to_string(uid) : name;
}

std::string HomeFolderOf(uid_t uid) {
    return PasswordField(uid, &passwd::pw_dir);
}

} // namespace zimo
