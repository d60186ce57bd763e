// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace zimo {

// The user's home folder: $HOME when it is set and not empty, else the password
// database's entry for this user. Empty when neither names one.
std::string HomeFolder();

// The user's configuration folder, ending with "/": $XDG_CONFIG_HOME when it is an
// absolute path, else .config/ in HomeFolder(). Empty when neither can be known.
std::string ConfigHome();

} // namespace zimo
