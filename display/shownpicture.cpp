// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/shownpicture.h"

#include <algorithm>
#include <cstring>

namespace zimo {

// Forget leaves a width of 0, which no picture with pixels matches, so the size test also covers
// the unknown state.
QRect tshownpicture::Changed(const tbitmapex& picture) const {
    const int w = picture.GetWidth();
    const int h = picture.GetHeight();
    if (width_ != w || height_ != h || picture.BitCount() != 24) {
        return QRect(0, 0, w, h);
    }
    const std::size_t row = static_cast<std::size_t>(w) * 3;
    int top = h;
    int bottom = -1;
    std::size_t left = row;
    std::size_t right = 0;
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* now = picture.Bits() + picture.RowOffset(y);
        const std::uint8_t* before = pixels_.data() + row * static_cast<std::size_t>(y);
        if (std::memcmp(now, before, row) == 0) {
            continue;
        }
        top = std::min(top, y);
        bottom = y;
        std::size_t first = 0;
        // No bound is needed here or in the loop from the right: memcmp has already found a
        // differing byte in this row.
        while (now[first] == before[first]) {
            ++first;
        }
        std::size_t last = row - 1;
        while (now[last] == before[last]) {
            --last;
        }
        left = std::min(left, first);
        right = std::max(right, last);
    }
    if (bottom < 0) {
        return {};
    }
    // Byte columns become pixel columns: differing bytes from 31 to 47 give pixels 10 to 15, a
    // width of 6.
    const int x1 = static_cast<int>(left / 3);
    const int x2 = static_cast<int>(right / 3);
    return QRect(x1, top, x2 - x1 + 1, bottom - top + 1);
}

// The picture must have 24 bits a pixel, as three bytes are read for each. Rows are stored from
// the top without padding, whatever their order in the bitmap.
void tshownpicture::Remember(const tbitmapex& picture) {
    width_ = picture.GetWidth();
    height_ = picture.GetHeight();
    const std::size_t row = static_cast<std::size_t>(width_) * 3;
    pixels_.resize(row * static_cast<std::size_t>(height_));
    for (int y = 0; y < height_; ++y) {
        std::memcpy(pixels_.data() + row * static_cast<std::size_t>(y),
                    picture.Bits() + picture.RowOffset(y), row);
    }
}

} // namespace zimo
