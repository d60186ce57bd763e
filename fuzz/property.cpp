// SPDX-License-Identifier: GPL-3.0-or-later
#include "fuzz/property.h"

#include <cstdio>

namespace zimo::fuzz {

// Words the messages of the property checks and finds bytes that would split a stored line;
// Changed quotes both its texts through Shown.
std::string Shown(const std::string& bytes) {
    constexpr std::size_t kMost = 120;
    std::string shown = "\"";
    for (std::size_t i = 0; i < bytes.size() && i < kMost; ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        // Backslash and quote are escaped too, so a shown \x0A can only mean the byte itself.
        if (c >= 0x20 && c < 0x7F && c != '\\' && c != '"') {
            shown += static_cast<char>(c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            shown += hex;
        }
    }
    shown += bytes.size() > kMost ? "\"..." : "\"";
    return shown;
}

std::string Changed(const std::string& what, const std::string& before, const std::string& after) {
    return what + ": " + Shown(before) + " became " + Shown(after);
}

bool HoldsLineBreak(const std::string& text) {
    // The length 3 is needed: without it the string would end before the zero byte.
    return text.find_first_of(std::string("\r\n\0", 3)) != std::string::npos;
}

} // namespace zimo::fuzz
