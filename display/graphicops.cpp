/*
 * Draws rectangles, lines, polygons and block copies straight into the bytes of 24-bit bitmaps.
 * The drawing functions check the depth first and clip to the bitmap, so coordinates may lie
 * outside it. Shapes are reduced to horizontal spans or single pixels, with integer divisions of
 * defined rounding to settle which pixels belong to them.
 */
#include "display/graphicops.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace zimo {

namespace {

// The pixel arithmetic below counts three bytes to a pixel, so another depth is refused by an
// exception before a byte is touched.
void Require24(const tbitmapex& bitmap) {
    if (bitmap.BitCount() != 24) {
        throw EtbitmapexInvalidDIB();
    }
}

// C++ division cuts towards zero, so a negative inexact quotient is lowered by one: -7 / 2 gives
// -3 and becomes -4.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) {
        --q;
    }
    return q;
}

// Rounds up by negating around FloorDiv: 7 / 2 becomes -FloorDiv(-7, 2) = 4.
std::int64_t CeilDiv(std::int64_t a, std::int64_t b) {
    return -FloorDiv(-a, b);
}

// a / n rounded half up, n > 0.
int RoundDiv(std::int64_t a, std::int64_t n) {
    // Halves go up for negative values too: 3 / 2 gives 2, while -3 / 2 gives -1.
    return static_cast<int>(FloorDiv(2 * a + n, 2 * n));
}

void PutPixel(std::uint8_t* bits, const tbitmapex& bitmap, int x, int y,
              const std::uint8_t bgr[3]) {
    if (x < 0 || y < 0 || x >= bitmap.GetWidth() || y >= bitmap.GetHeight()) {
        return;
    }
    std::uint8_t* p = bits + bitmap.RowOffset(y) + 3 * x;
    p[0] = bgr[0];
    p[1] = bgr[1];
    p[2] = bgr[2];
}

// Both ends are included. A span from -5 to 3 is cut to 0 to 3, and one wholly outside ends up
// with x1 > x2 and draws nothing.
void FillSpan(std::uint8_t* bits, const tbitmapex& bitmap, int y, std::int64_t from,
              std::int64_t to, const std::uint8_t bgr[3]) {
    if (y < 0 || y >= bitmap.GetHeight()) {
        return;
    }
    const int x1 = static_cast<int>(std::max<std::int64_t>(from, 0));
    const int x2 = static_cast<int>(std::min<std::int64_t>(to, bitmap.GetWidth() - 1));
    if (x1 > x2) {
        return;
    }
    std::uint8_t* p = bits + bitmap.RowOffset(y) + 3 * static_cast<std::size_t>(x1);
    for (int x = x1; x <= x2; ++x, p += 3) {
        p[0] = bgr[0];
        p[1] = bgr[1];
        p[2] = bgr[2];
    }
}

// Pixels are stored blue first, the order in which PutPixel and FillSpan write these bytes.
void ToBGR(tcolor color, std::uint8_t bgr[3]) {
    bgr[0] = static_cast<std::uint8_t>(BlueOf(color));
    bgr[1] = static_cast<std::uint8_t>(GreenOf(color));
    bgr[2] = static_cast<std::uint8_t>(RedOf(color));
}

// A crossing of a polygon edge with a row, x = num / den with den > 0.
struct Crossing {
    // The fraction is kept undivided, so sorting stays exact and each end of a span can be rounded
    // its own way.
    std::int64_t num;
    std::int64_t den;
};

} // namespace

// A bitmap that already fits keeps its storage and its old pixels, so a caller that needs a clean
// surface must fill it afterwards.
void SetSize(tbitmapex& bitmap, int width, int height) {
    if (bitmap.BitCount() == 24 && bitmap.GetWidth() == width && bitmap.GetHeight() == height &&
        bitmap.TopDown()) {
        return;
    }
    bitmap.Allocate(width, height, 24);
}

// The corners may come in either order. The right column and bottom row are excluded, hence right
// - 1 for FillSpan: 0, 0, 4, 2 fills columns 0 to 3 of rows 0 and 1.
void FillRect(tbitmapex& bitmap, int x1, int y1, int x2, int y2, tcolor color) {
    Require24(bitmap);
    std::uint8_t bgr[3];
    ToBGR(color, bgr);
    std::uint8_t* bits = bitmap.MutableBits();
    const int top = std::max(std::min(y1, y2), 0);
    const int bottom = std::min(std::max(y1, y2), bitmap.GetHeight());
    const int left = std::min(x1, x2);
    const int right = std::max(x1, x2);
    for (int y = top; y < bottom; ++y) {
        FillSpan(bits, bitmap, y, left, right - 1, bgr);
    }
}

void DrawLine(tbitmapex& bitmap, int x0, int y0, int x1, int y1, tcolor color) {
    Require24(bitmap);
    std::uint8_t bgr[3];
    ToBGR(color, bgr);
    std::uint8_t* bits = bitmap.MutableBits();
    const std::int64_t dx = x1 - x0;
    const std::int64_t dy = y1 - y0;
    // One pixel is set per step along the longer axis, without the end point. From (0, 0) to (4,
    // 2) that gives (0, 0), (1, 1), (2, 1) and (3, 2). Equal end points make n zero, so nothing is
    // drawn and nothing is divided by it.
    const std::int64_t n = std::max(std::abs(dx), std::abs(dy));
    for (std::int64_t i = 0; i < n; ++i) {
        PutPixel(bits, bitmap, x0 + RoundDiv(dx * i, n), y0 + RoundDiv(dy * i, n), bgr);
    }
}

// Works row by row in two passes: spans between pairs of edge crossings, then the edges
// themselves. In the triangle (0, 0), (4, 4), (0, 4), row 2 is crossed at 0 and 2 and filled from
// 0 to 2.
void FillPolygon(tbitmapex& bitmap, std::span<const tpoint> points, tcolor color) {
    Require24(bitmap);
    if (points.empty()) {
        return;
    }
    std::uint8_t bgr[3];
    ToBGR(color, bgr);
    std::uint8_t* bits = bitmap.MutableBits();
    const std::size_t count = points.size();
    std::vector<Crossing> crossings;
    for (int y = 0; y < bitmap.GetHeight(); ++y) {
        // Interior: the half-open rule counts each crossing once.
        crossings.clear();
        for (std::size_t i = 0; i < count; ++i) {
            const tpoint a = points[i];
            const tpoint b = points[(i + 1) % count];
            // An edge owns its upper end but not its lower one. A corner where the outline passes
            // on downwards thus counts once, and the number of crossings in a row stays even,
            // which the pairing below needs.
            if (a.y == b.y || y < std::min(a.y, b.y) || y >= std::max(a.y, b.y)) {
                continue;
            }
            std::int64_t num = static_cast<std::int64_t>(a.x) * (b.y - a.y) +
                               static_cast<std::int64_t>(y - a.y) * (b.x - a.x);
            std::int64_t den = b.y - a.y;
            // The comparison below multiplies by the denominators, which keeps its direction only
            // while they are positive.
            if (den < 0) {
                num = -num;
                den = -den;
            }
            crossings.push_back({num, den});
        }
        std::sort(crossings.begin(), crossings.end(), [](const Crossing& l, const Crossing& r) {
            // Compares the fractions by cross-multiplying; 128 bits hold the product of two 64-bit
            // values.
            return static_cast<__int128>(l.num) * r.den < static_cast<__int128>(r.num) * l.den;
        });
        // The area between the first and second crossing is inside, between the second and third
        // outside, and so on. Rounding goes inwards: crossings at 1.5 and 4.25 fill pixels 2 to 4.
        for (std::size_t i = 0; i + 1 < crossings.size(); i += 2) {
            FillSpan(bits, bitmap, y, CeilDiv(crossings[i].num, crossings[i].den),
                     FloorDiv(crossings[i + 1].num, crossings[i + 1].den), bgr);
        }
        // Outline: the points that lie exactly on an edge.
        for (std::size_t i = 0; i < count; ++i) {
            const tpoint a = points[i];
            const tpoint b = points[(i + 1) % count];
            if (y < std::min(a.y, b.y) || y > std::max(a.y, b.y)) {
                continue;
            }
            // Horizontal edges were passed over in the interior pass and are drawn whole here. The
            // inclusive row test also brings in the lowest row, which the half-open rule leaves
            // out.
            if (a.y == b.y) {
                FillSpan(bits, bitmap, y, std::min(a.x, b.x), std::max(a.x, b.x), bgr);
                continue;
            }
            const std::int64_t num = static_cast<std::int64_t>(a.x) * (b.y - a.y) +
                                     static_cast<std::int64_t>(y - a.y) * (b.x - a.x);
            const std::int64_t den = b.y - a.y;
            // A zero remainder does not depend on the sign of den, so it needs no flipping here.
            if (num % den == 0) {
                const std::int64_t x = num / den;
                FillSpan(bits, bitmap, y, x, x, bgr);
            }
        }
    }
}

void BlockTransfer(tbitmapex& destination, int dx, int dy, int width, int height,
                   const tbitmapex& source, int sx, int sy, RasterOp op) {
    Require24(destination);
    Require24(source);
    // Clip against both bitmaps.
    if (dx < 0) {
        width += dx;
        sx -= dx;
        dx = 0;
    }
    if (dy < 0) {
        height += dy;
        sy -= dy;
        dy = 0;
    }
    if (sx < 0) {
        width += sx;
        dx -= sx;
        sx = 0;
    }
    if (sy < 0) {
        height += sy;
        dy -= sy;
        sy = 0;
    }
    // The starts are no longer negative here, so the far edges of both bitmaps are all that is
    // left to limit the size.
    width = std::min({width, destination.GetWidth() - dx, source.GetWidth() - sx});
    height = std::min({height, destination.GetHeight() - dy, source.GetHeight() - sy});
    if (width <= 0 || height <= 0) {
        return;
    }
    // Keeps a source that shares the destination's storage readable as it was.
    const tbitmapex keep(source);
    std::uint8_t* to = destination.MutableBits();
    const std::uint8_t* from = keep.Bits();
    const std::size_t bytes = static_cast<std::size_t>(width) * 3;
    for (int y = 0; y < height; ++y) {
        std::uint8_t* d = to + destination.RowOffset(dy + y) + 3 * static_cast<std::size_t>(dx);
        const std::uint8_t* s = from + keep.RowOffset(sy + y) + 3 * static_cast<std::size_t>(sx);
        // The operations work on bytes, so a white source pixel keeps the destination under And
        // and a black one clears it; under Or a black one changes nothing.
        switch (op) {
        case RasterOp::Copy:
            std::memmove(d, s, bytes);
            break;
        case RasterOp::And:
            for (std::size_t i = 0; i < bytes; ++i) {
                d[i] &= s[i];
            }
            break;
        case RasterOp::Or:
            for (std::size_t i = 0; i < bytes; ++i) {
                d[i] |= s[i];
            }
            break;
        }
    }
}

// Copies without scaling: a smaller destination gets the upper left part, and a larger one keeps
// its pixels beyond the source.
void DrawBitmap(tbitmapex& destination, const tbitmapex& source) {
    BlockTransfer(destination, 0, 0, source.GetWidth(), source.GetHeight(), source, 0, 0,
                  RasterOp::Copy);
}

} // namespace zimo
