// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>

#include "bitmap/bitmapex.h"

namespace zimo {

// The see-through picture drawn over black and over white as premultiplied alpha
// (Format_ARGB32_Premultiplied), pixel by pixel as PremultipliedPixel gives it. Both are
// 24-bit top-down pictures of one size; out is null otherwise.
void PremultipliedFrom(const tbitmapex& overblack, const tbitmapex& overwhite, QImage& out);

} // namespace zimo
