// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace zimo::fuzz {

// A profile file as it may be found on disk. Every key reads the same (as text, integer,
// 64-bit integer and boolean) after the profile is saved as it was read, and after every
// value is written back under its key and saved; the lines hold no line break.
std::string ProfileProperty(const std::string& input, const std::string& folder);

} // namespace zimo::fuzz
