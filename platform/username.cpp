// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/username.h"

#include <pwd.h>
#include <vector>

namespace zimo {

std::string UserNameOf(uid_t uid) {
    struct passwd entry {};
    struct passwd* found = nullptr;
    std::vector<char> buffer(16384);
    if (getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_name != nullptr && found->pw_name[0] != '\0') {
        return found->pw_name;
    }
    return std::to_string(uid);
}

} // namespace zimo
