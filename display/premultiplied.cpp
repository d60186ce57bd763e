// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/premultiplied.h"

#include <algorithm>
#include <cstdint>

namespace zimo {

// Recovers colour and alpha from the same picture drawn over black and over white. What shines
// through adds nothing on black and 255 - alpha on white, so 100 and 155 mean alpha 200 with a
// premultiplied colour of 100.
void PremultipliedFrom(const tbitmapex& overblack, const tbitmapex& overwhite, QImage& out) {
    const int w = overblack.GetWidth();
    const int h = overblack.GetHeight();
    // Bitmaps that differ in size or are not 24-bit top-down give a null image.
    if (overblack.BitCount() != 24 || overwhite.BitCount() != 24 || !overblack.TopDown() ||
        !overwhite.TopDown() || overwhite.GetWidth() != w || overwhite.GetHeight() != h) {
        out = QImage();
        return;
    }
    // An image that already fits is reused, as the loop overwrites all its pixels.
    if (out.size() != QSize(w, h) || out.format() != QImage::Format_ARGB32_Premultiplied) {
        out = QImage(w, h, QImage::Format_ARGB32_Premultiplied);
    }
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* black = overblack.Bits() + overblack.RowOffset(y);
        const std::uint8_t* white = overwhite.Bits() + overwhite.RowOffset(y);
        auto* to = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < w; ++x, black += 3, white += 3) {
            // The truncations of the drawing may part the channels by one: the widest
            // share of what lies beneath is the pixel's.
            int beneath = 0;
            for (int c = 0; c < 3; ++c) {
                beneath = std::max(beneath, white[c] - black[c]);
            }
            const int alpha = 255 - beneath;
            // In a premultiplied format no channel may exceed alpha, hence the limit.
            const auto colour = [&](int c) { return std::min<int>(black[c], alpha); };
            to[x] = qRgba(colour(2), colour(1), colour(0), alpha);
        }
    }
}

} // namespace zimo
