// SPDX-License-Identifier: GPL-3.0-or-later
#include "bitmap/premultiplied.h"

#include <algorithm>
#include <cstdint>

namespace zimo {

void PremultipliedFrom(const tbitmapex& overblack, const tbitmapex& overwhite, QImage& out) {
    const int w = overblack.GetWidth();
    const int h = overblack.GetHeight();
    if (overblack.BitCount() != 24 || overwhite.BitCount() != 24 || !overblack.TopDown() ||
        !overwhite.TopDown() || overwhite.GetWidth() != w || overwhite.GetHeight() != h) {
        out = QImage();
        return;
    }
    if (out.size() != QSize(w, h) || out.format() != QImage::Format_ARGB32_Premultiplied) {
        out = QImage(w, h, QImage::Format_ARGB32_Premultiplied);
    }
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* black = overblack.Bits() + overblack.RowOffset(y);
        const std::uint8_t* white = overwhite.Bits() + overwhite.RowOffset(y);
        auto* to = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < w; ++x, black += 3, white += 3) {
            // The truncations of the drawing part the channels' shares of what lies
            // beneath by one or two: the middle one is the pixel's, and a channel whose
            // own share is larger starts higher by half the difference, so that its error
            // is spread over both ends rather than all at white.
            int share[3];
            for (int c = 0; c < 3; ++c) {
                share[c] = std::max(0, white[c] - black[c]);
            }
            const int beneath = std::max(std::min(share[0], share[1]),
                                         std::min(std::max(share[0], share[1]), share[2]));
            const int alpha = 255 - beneath;
            const auto colour = [&](int c) {
                const int apart = share[c] - beneath;
                const int start = black[c] + (apart > 0 ? (apart + 1) / 2 : -(-apart / 2));
                return std::clamp(start, 0, alpha);
            };
            to[x] = qRgba(colour(2), colour(1), colour(0), alpha);
        }
    }
}

} // namespace zimo
