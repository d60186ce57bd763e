// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace zimo {

// Full path of the running executable ("/opt/zimo/zimo"); empty if it cannot be read.
std::string ExecutablePath();

} // namespace zimo
