// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace zimo {

// What an event may start or play, judged from the file's entry alone: nothing is opened
// or read, so a file of any size is judged at once and a FIFO or device never blocks.

// A regular file that this user may execute.
bool IsStartableProgram(const std::string& path);

// A regular file; the player then reads it and finds whether it holds a sound.
bool IsSoundFile(const std::string& path);

} // namespace zimo
