// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "bitmap/bitmapex.h"

namespace zimo {

// Both shades draw width + slant + 1 stripes, for g = -slant .. width a line from (g, 0)
// towards (g + slant, height), each stripe in one colour. The slant is 20 pixels, and as
// many device pixels as 20 logical ones are on a panel drawn at a scale.

// Stripe g: each channel of color times f = (g + slant) / (width + slant) * 0.6 + 0.7 (a
// 32-bit float), truncated and clipped at 255: 70 % at the left edge, 130 % at the right.
inline constexpr int kShadeSlant = 20;

void DiagonalShade(tbitmapex& bitmap, int width, int height, tcolor color, int slant = 20);

// Stripe g: right * f + left * (1 - f) per channel with f = (g + slant) / (width + slant).
void TwoColorShade(tbitmapex& bitmap, int width, int height, tcolor left, tcolor right,
                   int slant = 20);

} // namespace zimo
