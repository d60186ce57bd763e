// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace zimo {

// Starts the file at path as a program of its own, in the file's folder, without a
// shell and without arguments, so that no character of the path changes what runs.
// Does not wait for it. False when nothing could be started.
bool StartProgram(const std::string& path);

} // namespace zimo
