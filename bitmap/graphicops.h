// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <span>

#include "bitmap/bitmapex.h"

namespace zimo {

// The drawing operations of the gauge panel on 24-bit bitmaps. Integer coordinates name
// pixels; everything is clipped to the bitmap.

struct tpoint {
    int x = 0;
    int y = 0;
};

enum class RasterOp { Copy, And, Or };

// Gives the bitmap a fresh, black 24-bit storage of that size unless it has it already.
void SetSize(tbitmapex& bitmap, int width, int height);

// Fills from (x1, y1) up to but excluding (x2, y2).
void FillRect(tbitmapex& bitmap, int x1, int y1, int x2, int y2, tcolor color);

// A 1-pixel line from (x0, y0) towards (x1, y1), the end point not drawn: one pixel per
// step along the longer axis, the other coordinate rounded half up.
void DrawLine(tbitmapex& bitmap, int x0, int y0, int x1, int y1, tcolor color);

// A polygon filled in one colour, even-odd rule, with its outline drawn over it by the
// pen in the same colour: every pixel inside it and every pixel DrawLine gives its edges.
void FillPolygon(tbitmapex& bitmap, std::span<const tpoint> points, tcolor color);

// Transfers width x height pixels from (sx, sy) of source to (dx, dy) of destination.
void BlockTransfer(tbitmapex& destination, int dx, int dy, int width, int height,
                   const tbitmapex& source, int sx, int sy, RasterOp op);

// Draws source onto destination at (0, 0).
void DrawBitmap(tbitmapex& destination, const tbitmapex& source);

} // namespace zimo
