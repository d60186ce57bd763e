// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/xdgfolders.h"

#include <cstdlib>
#include <unistd.h>

#include "platform/username.h"

namespace zimo {

std::string HomeFolder() {
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0') {
        return home;
    }
    // A session started without a login (a service, a cleared environment) may have no
    // HOME; the user still has a home.
    return HomeFolderOf(getuid());
}

std::string ConfigHome() {
    // A relative value is invalid by the base directory rules and is ignored.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && xdg[0] == '/') {
        std::string folder = xdg;
        return folder.back() == '/' ? folder : folder + "/";
    }
    const std::string home = HomeFolder();
    if (home.empty()) {
        return {};
    }
    return home.back() == '/' ? home + ".config/" : home + "/.config/";
}

} // namespace zimo
