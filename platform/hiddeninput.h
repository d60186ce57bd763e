// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>

namespace zimo {

bool IsTerminal(int fd);

// Writes prompt to standard error and reads one line from the terminal fd with its echo
// off, keeping at most limit bytes of it. Nothing at the end of the input or on an
// error. The echo is back when it returns, and when a signal ends the program meanwhile.
std::optional<std::string> ReadHiddenLine(int fd, const std::string& prompt, size_t limit);

} // namespace zimo
