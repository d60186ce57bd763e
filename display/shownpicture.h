// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <vector>

#include <QRect>

#include "display/bitmapex.h"

namespace zimo {

// What a panel's place on the screen holds, as far as the panel knows: the last picture
// it showed, so that the next one sends only the pixels that differ.
class tshownpicture {
public:
    // The smallest rectangle holding every pixel of the 24-bit picture that differs from
    // what is shown: all of it when that is not known, nothing when all are the same.
    QRect Changed(const tbitmapex& picture) const;
    void Remember(const tbitmapex& picture);
    // The place shows something else now, or something not known.
    void Forget() { width_ = 0; }

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> pixels_; // rows of width_ * 3 bytes
};

} // namespace zimo
