// SPDX-License-Identifier: GPL-3.0-or-later
#include "panels/shownpicture.h"

#include <algorithm>
#include <cstring>

namespace zimo {

// Finds the part of a new picture that differs from a kept copy of the last one. Both picture
// kinds are first reduced to a pointer to the top row, a size, a signed stride and the bytes per
// pixel, so one comparison and one copy serve both. Changed only reads the copy, which stays as it
// was until Remember stores a new picture or Forget drops it.
tshownpicture::trows tshownpicture::RowsOf(const tbitmapex& picture) {
    // Only 24-bit pictures are compared; any other has no rows here and is all changed.
    if (picture.BitCount() != 24) {
        return {nullptr, picture.GetWidth(), picture.GetHeight(), 0, 0};
    }
    // A bottom-up picture gets a negative step: adding it to row 0 goes one row down the picture,
    // though back in memory.
    const std::ptrdiff_t stride = picture.TopDown() ? picture.Stride() : -picture.Stride();
    return {picture.Bits() + picture.RowOffset(0), picture.GetWidth(), picture.GetHeight(), stride,
            3};
}

tshownpicture::trows tshownpicture::RowsOf(const QImage& picture) {
    if (picture.depth() != 32) {
        return {nullptr, picture.width(), picture.height(), 0, 0};
    }
    return {picture.constBits(), picture.width(), picture.height(),
            static_cast<std::ptrdiff_t>(picture.bytesPerLine()), 4};
}

QRect tshownpicture::Changed(const tbitmapex& picture) const {
    return Changed(RowsOf(picture));
}

QRect tshownpicture::Changed(const QImage& picture) const {
    return Changed(RowsOf(picture));
}

void tshownpicture::Remember(const tbitmapex& picture) {
    Remember(RowsOf(picture));
}

void tshownpicture::Remember(const QImage& picture) {
    Remember(RowsOf(picture));
}

QRect tshownpicture::Changed(const trows& picture) const {
    const int w = picture.width;
    const int h = picture.height;
    // Forget only zeroes width_, and this test turns that into the whole rectangle for a picture
    // of any other width.
    if (width_ != w || height_ != h || picture.bits == nullptr || picture.bytes != bytes_) {
        return QRect(0, 0, w, h);
    }
    const std::size_t row = static_cast<std::size_t>(w) * bytes_;
    int top = h;
    int bottom = -1;
    // left and right are byte offsets within a row, started at the far ends so that the first
    // differing row sets both.
    std::size_t left = row;
    std::size_t right = 0;
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* now = picture.bits + picture.stride * static_cast<std::ptrdiff_t>(y);
        const std::uint8_t* before = pixels_.data() + row * static_cast<std::size_t>(y);
        if (std::memcmp(now, before, row) == 0) {
            continue;
        }
        top = std::min(top, y);
        bottom = y;
        std::size_t first = 0;
        // Neither scan needs a bound: memcmp has just found a differing byte in this row.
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
    // Bytes become pixels by rounding down: at 4 bytes a pixel, offsets 9 to 14 give pixels 2 to
    // 3, a width of 2.
    const int x1 = static_cast<int>(left / bytes_);
    const int x2 = static_cast<int>(right / bytes_);
    return QRect(x1, top, x2 - x1 + 1, bottom - top + 1);
}

void tshownpicture::Remember(const trows& picture) {
    if (picture.bits == nullptr) {
        Forget();
        return;
    }
    width_ = picture.width;
    height_ = picture.height;
    bytes_ = picture.bytes;
    const std::size_t row = static_cast<std::size_t>(width_) * bytes_;
    // The copy is packed without row padding and top row first, whatever the source's stride.
    pixels_.resize(row * static_cast<std::size_t>(height_));
    for (int y = 0; y < height_; ++y) {
        std::memcpy(pixels_.data() + row * static_cast<std::size_t>(y),
                    picture.bits + picture.stride * static_cast<std::ptrdiff_t>(y), row);
    }
}

} // namespace zimo
