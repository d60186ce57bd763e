// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <cstdint>

namespace zimo {

// A see-through picture is, per pixel and channel, a * beneath + b: drawn once over black
// it gives b, once over white 255 a + b. The pixel of both (0x..RRGGBB, the top byte
// ignored) as premultiplied 0xAARRGGBB, alpha 255 - 255 a, for the window system to blend
// over whatever lies beneath; opaque where both agree.
inline std::uint32_t PremultipliedPixel(std::uint32_t overblack, std::uint32_t overwhite) {
    if (((overblack ^ overwhite) & 0xFFFFFF) == 0) {
        return overblack | 0xFF000000; // nothing shows through
    }
    // The truncations of the drawing part the channels' shares of what lies beneath by one
    // or two: the middle one is the pixel's, and a channel whose own share is larger starts
    // higher by half the difference, so that its error is spread over both ends rather
    // than all at white.
    int black[3];
    int share[3];
    for (int c = 0; c < 3; ++c) {
        black[c] = static_cast<int>((overblack >> (8 * c)) & 0xFF);
        share[c] = std::max(0, static_cast<int>((overwhite >> (8 * c)) & 0xFF) - black[c]);
    }
    const int beneath =
        std::max(std::min(share[0], share[1]), std::min(std::max(share[0], share[1]), share[2]));
    const int alpha = 255 - beneath;
    std::uint32_t out = static_cast<std::uint32_t>(alpha) << 24;
    for (int c = 0; c < 3; ++c) {
        const int apart = share[c] - beneath;
        const int start = black[c] + (apart > 0 ? (apart + 1) / 2 : -(-apart / 2));
        out |= static_cast<std::uint32_t>(std::clamp(start, 0, alpha)) << (8 * c);
    }
    return out;
}

} // namespace zimo
