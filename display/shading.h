#pragma once

#include "display/bitmapex.h"

namespace zimo {

// Both shades draw width + 21 stripes, for g = -20 .. width a line from (g, 0) towards
// (g + 20, height), each stripe in one colour.

// Stripe g: each channel of color times f = (g + 20) / (width + 20) * 0.6 + 0.7 (a 32-bit
// float), truncated and clipped at 255: 70 % at the left edge, 130 % at the right.
void DiagonalShade(tbitmapex& bitmap, int width, int height, tcolor color);

// Stripe g: right * f + left * (1 - f) per channel with f = (g + 20) / (width + 20).
void TwoColorShade(tbitmapex& bitmap, int width, int height, tcolor left, tcolor right);

} // namespace zimo
