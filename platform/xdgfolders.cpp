#include "platform/xdgfolders.h"

#include <cstdlib>

namespace zimo {

std::string ConfigHome() {
    // A relative value is invalid by the base directory rules and is ignored.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && xdg[0] == '/') {
        std::string folder = xdg;
        return folder.back() == '/' ? folder : folder + "/";
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0') {
        return std::string(home) + "/.config/";
    }
    return {};
}

} // namespace zimo
