#pragma once

#include <string>

namespace zimo {

// The user's configuration folder, ending with "/": $XDG_CONFIG_HOME when it is an
// absolute path, else ~/.config/. Empty when neither can be known.
std::string ConfigHome();

} // namespace zimo
