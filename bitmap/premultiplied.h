// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>

#include "bitmap/bitmapex.h"

namespace zimo {

// A see-through picture is, per pixel and channel, a * beneath + b: drawn once over black
// it gives b, once over white 255 a + b. Out becomes those pixels as premultiplied alpha
// (Format_ARGB32_Premultiplied), alpha 255 - 255 a, for the window system to blend over
// whatever lies beneath; opaque where both pictures agree. Both are 24-bit top-down
// pictures of one size; out is null otherwise.
void PremultipliedFrom(const tbitmapex& overblack, const tbitmapex& overwhite, QImage& out);

} // namespace zimo
