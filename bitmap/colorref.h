// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace zimo {

// A colour reference 0x00BBGGRR: red in the low byte, as stored in profiles.
using tcolor = std::int32_t;

constexpr int RedOf(tcolor c) {
    return static_cast<int>(static_cast<std::uint32_t>(c) & 0xFF);
}
constexpr int GreenOf(tcolor c) {
    return static_cast<int>((static_cast<std::uint32_t>(c) >> 8) & 0xFF);
}
constexpr int BlueOf(tcolor c) {
    return static_cast<int>((static_cast<std::uint32_t>(c) >> 16) & 0xFF);
}
constexpr tcolor MakeColor(int red, int green, int blue) {
    return static_cast<tcolor>(static_cast<std::uint32_t>(red & 0xFF) |
                               (static_cast<std::uint32_t>(green & 0xFF) << 8) |
                               (static_cast<std::uint32_t>(blue & 0xFF) << 16));
}

} // namespace zimo
