// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace zimo::fuzz {

// A custom-colour file as it may be found on disk. Saved as read, and with every colour
// stored back in its entry as the dialog does on OK, it reads the same sixteen colours;
// a second save writes the same bytes.
std::string CustomColorsProperty(const std::string& input, const std::string& folder);

} // namespace zimo::fuzz
