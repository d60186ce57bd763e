// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <sys/types.h>

namespace zimo {

// The login name of a user from the password database, or the user's number when the
// database does not know it.
std::string UserNameOf(uid_t uid);

// The home folder of a user from the password database; empty when it has none.
std::string HomeFolderOf(uid_t uid);

} // namespace zimo
