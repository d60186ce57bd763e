// SPDX-License-Identifier: GPL-3.0-or-later
#include "bitmap/graphicops.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace zimo {

namespace {

// Draws on 24-bit bitmaps: spans, lines, polygons and block transfers. Every drawing operation
// first passes Require24, and those that paint a colour turn it into three bytes with ToBGR. They
// take the writable pixels from MutableBits and write through RowOffset, so the order in which
// rows are stored does not matter to them. FillPolygon fills its interior from sorted edge
// crossings and then runs DrawLine over the edges. SetSize takes a bitmap of any depth and makes
// it ready for the others.
void Require24(const tbitmapex& bitmap) {
    if (bitmap.BitCount() != 24) {
        throw EtbitmapexInvalidDIB();
    }
}

// C++ division truncates towards zero, so a negative inexact quotient is one too high: -7 / 2
// gives -3 with a remainder, and the correction makes it -4. b must not be 0.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) {
        --q;
    }
    return q;
}

// Uses ceil(a / b) = -floor(-a / b): for 7 / 2, floor(-7 / 2) is -4, so the result is 4.
std::int64_t CeilDiv(std::int64_t a, std::int64_t b) {
    return -FloorDiv(-a, b);
}

// Successive values of floor((a + i * step) / den), den > 0 and |step| <= den, without a
// division per step.
class FloorSteps {
public:
    // Flooring leaves the remainder r_ in 0..den - 1 even for negative a. r_ is computed from q_,
    // so q_ must stay declared before it.
    FloorSteps(std::int64_t a, std::int64_t step, std::int64_t den)
        : q_(FloorDiv(a, den)), r_(a - q_ * den), step_(step), den_(den) {}
    std::int64_t Value() const { return q_; }
    // One correction is enough because |step| <= den: the remainder can leave 0..den - 1 by less
    // than one whole den.
    void Next() {
        r_ += step_;
        if (r_ >= den_) {
            r_ -= den_;
            ++q_;
        } else if (r_ < 0) {
            r_ += den_;
            --q_;
        }
    }

private:
    std::int64_t q_;
    std::int64_t r_;
    std::int64_t step_;
    std::int64_t den_;
};

// Pixels outside the bitmap are dropped one by one, so callers may pass any coordinates. bits must
// be the pixel memory of this same bitmap.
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

// Both ends are inclusive, and a span that is empty or wholly outside after clipping writes
// nothing.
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
    // When the three channels are equal, every byte of the span is the same and a single memset
    // does it.
    if (bgr[0] == bgr[1] && bgr[1] == bgr[2]) {
        std::memset(p, bgr[0], 3 * static_cast<std::size_t>(x2 - x1 + 1));
        return;
    }
    for (int x = x1; x <= x2; ++x, p += 3) {
        p[0] = bgr[0];
        p[1] = bgr[1];
        p[2] = bgr[2];
    }
}

void ToBGR(tcolor color, std::uint8_t bgr[3]) {
    bgr[0] = static_cast<std::uint8_t>(BlueOf(color));
    bgr[1] = static_cast<std::uint8_t>(GreenOf(color));
    bgr[2] = static_cast<std::uint8_t>(RedOf(color));
}

// d := op(d, s) byte by byte, eight bytes at a time.
template <class Op> void Merge(std::uint8_t* d, const std::uint8_t* s, std::size_t bytes, Op op) {
    // op sees eight pixel bytes as one integer, so it must be purely bitwise; an addition would
    // carry between channels. memcpy allows rows at any alignment. A row of 20 bytes takes two
    // words and then four single bytes.
    std::size_t i = 0;
    for (; i + 8 <= bytes; i += 8) {
        std::uint64_t a;
        std::uint64_t b;
        std::memcpy(&a, d + i, 8);
        std::memcpy(&b, s + i, 8);
        a = op(a, b);
        std::memcpy(d + i, &a, 8);
    }
    for (; i < bytes; ++i) {
        d[i] = static_cast<std::uint8_t>(op(d[i], s[i]));
    }
}

// A crossing of a polygon edge with a row, x = num / den with den > 0.
struct Crossing {
    // Kept as an exact fraction so that sorting and rounding need no floating point.
    std::int64_t num;
    std::int64_t den;
};

} // namespace

// A bitmap that already fits keeps its old pixels, so a caller that wants a blank surface must
// fill it. One of the right size but stored bottom-up is still replaced.
void SetSize(tbitmapex& bitmap, int width, int height) {
    if (bitmap.BitCount() == 24 && bitmap.GetWidth() == width && bitmap.GetHeight() == height &&
        bitmap.TopDown()) {
        return;
    }
    bitmap.Allocate(width, height, 24);
}

// The corners may come in either order: x1 = 5, x2 = 2 fills columns 2 to 4. Rows are clipped
// here, columns in FillSpan.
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
    // Both directions leave out the end point: 2 to 5 draws 2..4, and 5 to 2 draws 3..5. Equal
    // points draw nothing, and returning here also keeps n below from being 0.
    if (dy == 0) {
        if (dx != 0) {
            FillSpan(bits, bitmap, y0, dx > 0 ? x0 : x1 + 1, dx > 0 ? x1 - 1 : x0, bgr);
        }
        return;
    }
    // The longer axis moves one pixel per step and the other at most one, which keeps FloorSteps
    // within its limit. From (0, 0) to (4, 2), n is 4 and y runs through floor(4/8), floor(8/8),
    // floor(12/8), floor(16/8) = 0, 1, 1, 2.
    const std::int64_t n = std::max(std::abs(dx), std::abs(dy));
    // Pixel i lies at (x0, y0) + (d * i / n rounded half up): floor((2 d i + n) / 2n).
    FloorSteps x(n, 2 * dx, 2 * n);
    FloorSteps y(n, 2 * dy, 2 * n);
    for (std::int64_t i = 0; i < n; ++i, x.Next(), y.Next()) {
        PutPixel(bits, bitmap, static_cast<int>(x0 + x.Value()), static_cast<int>(y0 + y.Value()),
                 bgr);
    }
}

// The last point is joined back to the first, so callers need not repeat it. Every row is tested
// against every edge.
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
            // An edge owns its upper row but not its lower one, so where one edge ends at row 4
            // and the next goes on down from it, only the second counts there. Skipping horizontal
            // edges also keeps den from being 0.
            if (a.y == b.y || y < std::min(a.y, b.y) || y >= std::max(a.y, b.y)) {
                continue;
            }
            // The line equation over one denominator: edge (0, 0) to (3, 2) at row 1 gives num =
            // 3, den = 2, so x = 1.5.
            std::int64_t num = static_cast<std::int64_t>(a.x) * (b.y - a.y) +
                               static_cast<std::int64_t>(y - a.y) * (b.x - a.x);
            std::int64_t den = b.y - a.y;
            // The sort below cross-multiplies, which keeps the order of two fractions only if both
            // denominators are positive.
            if (den < 0) {
                num = -num;
                den = -den;
            }
            crossings.push_back({num, den});
        }
        std::sort(crossings.begin(), crossings.end(), [](const Crossing& l, const Crossing& r) {
            // Compares l.num / l.den with r.num / r.den without dividing; the products can exceed
            // 64 bits.
            return static_cast<__int128>(l.num) * r.den < static_cast<__int128>(r.num) * l.den;
        });
        // Sorted crossings pair up as entry and exit. Rounding inwards takes the pixels whose
        // centres lie between them or on them: 1.5 and 4.5 fill 2..4.
        for (std::size_t i = 0; i + 1 < crossings.size(); i += 2) {
            FillSpan(bits, bitmap, y, CeilDiv(crossings[i].num, crossings[i].den),
                     FloorDiv(crossings[i + 1].num, crossings[i + 1].den), bgr);
        }
    }
    // The outline is the pen's: its pixels are the line's, which round where the edge
    // passes between pixel centres. Each edge leaves out its end, the next one's start.
    for (std::size_t i = 0; i < count; ++i) {
        const tpoint a = points[i];
        const tpoint b = points[(i + 1) % count];
        // Also supplies what the interior pass leaves out, such as a horizontal edge along the
        // bottom.
        DrawLine(bitmap, a.x, a.y, b.x, b.y, color);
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
    width = std::min({width, destination.GetWidth() - dx, source.GetWidth() - sx});
    height = std::min({height, destination.GetHeight() - dy, source.GetHeight() - sy});
    // Nothing overlaps, so return before MutableBits is asked for writable storage.
    if (width <= 0 || height <= 0) {
        return;
    }
    // Keeps a source that shares the destination's storage readable as it was.
    const tbitmapex keep(source);
    std::uint8_t* to = destination.MutableBits();
    const std::uint8_t* from = keep.Bits();
    const std::size_t bytes = static_cast<std::size_t>(width) * 3;
    for (int y = 0; y < height; ++y) {
        // Each bitmap works out its own row offset, so top-down and bottom-up pictures can be
        // combined without flipping.
        std::uint8_t* d = to + destination.RowOffset(dy + y) + 3 * static_cast<std::size_t>(dx);
        const std::uint8_t* s = from + keep.RowOffset(sy + y) + 3 * static_cast<std::size_t>(sx);
        switch (op) {
        case RasterOp::Copy:
            std::memmove(d, s, bytes);
            break;
        // A white source pixel leaves the destination as it is and a black one clears it; with Or
        // the roles are reversed. And with a mask followed by Or with a picture thus paints a
        // shape.
        case RasterOp::And:
            Merge(d, s, bytes, [](std::uint64_t a, std::uint64_t b) { return a & b; });
            break;
        case RasterOp::Or:
            Merge(d, s, bytes, [](std::uint64_t a, std::uint64_t b) { return a | b; });
            break;
        }
    }
}

void DrawBitmap(tbitmapex& destination, const tbitmapex& source) {
    BlockTransfer(destination, 0, 0, source.GetWidth(), source.GetHeight(), source, 0, 0,
                  RasterOp::Copy);
}

} // namespace zimo
