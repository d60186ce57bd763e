// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <QImage>
#include <QRect>

#include "bitmap/bitmapex.h"

namespace zimo {

// What a panel's place on the screen holds, as far as the panel knows: the last picture
// it showed, so that the next one sends only the pixels that differ.
class tshownpicture {
public:
    // The smallest rectangle holding every pixel of the 24-bit picture that differs from
    // what is shown: all of it when that is not known, nothing when all are the same.
    QRect Changed(const tbitmapex& picture) const;
    void Remember(const tbitmapex& picture);
    // The same for a picture of 32-bit pixels.
    QRect Changed(const QImage& picture) const;
    void Remember(const QImage& picture);
    // The place shows something else now, or something not known.
    void Forget() { width_ = 0; }

private:
    struct trows {
        const std::uint8_t* bits;
        int width;
        int height;
        std::ptrdiff_t stride; // from one row to the next
        int bytes;             // a pixel's
    };
    static trows RowsOf(const tbitmapex& picture);
    static trows RowsOf(const QImage& picture);
    QRect Changed(const trows& picture) const;
    void Remember(const trows& picture);

    int width_ = 0;
    int height_ = 0;
    int bytes_ = 3;
    std::vector<std::uint8_t> pixels_; // rows of width_ * bytes_ bytes
};

} // namespace zimo
