// SPDX-License-Identifier: GPL-3.0-or-later
#include "bitmap/premultiplied.h"

#include <cstdint>

#include "frames/premultiply.h"

namespace zimo {

// Combines two renderings of one picture, over black and over white, into a single image with
// alpha, handing each pair of pixels to PremultipliedPixel. Inputs that do not match in size or
// layout give a null image.
void PremultipliedFrom(const tbitmapex& overblack, const tbitmapex& overwhite, QImage& out) {
    const int w = overblack.GetWidth();
    const int h = overblack.GetHeight();
    if (overblack.BitCount() != 24 || overwhite.BitCount() != 24 || !overblack.TopDown() ||
        !overwhite.TopDown() || overwhite.GetWidth() != w || overwhite.GetHeight() != h) {
        out = QImage();
        return;
    }
    // An image that already fits is reused, so repeated calls with one size need no new QImage.
    if (out.size() != QSize(w, h) || out.format() != QImage::Format_ARGB32_Premultiplied) {
        out = QImage(w, h, QImage::Format_ARGB32_Premultiplied);
    }
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* black = overblack.Bits() + overblack.RowOffset(y);
        const std::uint8_t* white = overwhite.Bits() + overwhite.RowOffset(y);
        auto* to = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < w; ++x, black += 3, white += 3) {
            // Pixels are stored blue first; the shifts build 0xRRGGBB, so bytes 0x10, 0x20, 0x30
            // become 0x302010.
            to[x] = PremultipliedPixel(black[2] << 16 | black[1] << 8 | black[0],
                                       white[2] << 16 | white[1] << 8 | white[0]);
        }
    }
}

} // namespace zimo
