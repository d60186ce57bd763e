// SPDX-License-Identifier: GPL-3.0-or-later
#include <array>
#include <string>

#include <gtest/gtest.h>

#include "bitmap/gaugedrawing.h"
#include "bitmap/graphicops.h"
#include "bitmap/shading.h"

namespace zimo {
namespace {

// Checks the drawing routines on small canvases: rectangles, lines, polygons, block transfers,
// shaded bars, frames and the wash layer. A canvas is filled with a known colour, drawn on, and
// then either turned into a text picture for one colour or sampled at single pixels. The pictures
// pin down which end points and corners are left out, and the samples how fractions are rounded.
// This white, with all three channels full, is the usual drawing colour.
constexpr tcolor kW = 16777215;

tbitmapex Canvas(int w, int h, tcolor color = 0) {
    tbitmapex b;
    SetSize(b, w, h);
    FillRect(b, 0, 0, w, h, color);
    return b;
}

// One character per pixel: '#' where the pixel has color, '.' elsewhere.
std::string Picture(const tbitmapex& b, tcolor color) {
    // Only one colour is told apart, so a dot may be the background or some other ink; a drawing
    // in two colours needs two pictures.
    std::string s;
    for (int y = 0; y < b.GetHeight(); ++y) {
        for (int x = 0; x < b.GetWidth(); ++x) {
            s += b.GetPixel(x, y) == color ? '#' : '.';
        }
        s += '\n';
    }
    return s;
}

TEST(GraphicOps, RectangleAndLineLeaveOutTheirEnd) {
    tbitmapex b = Canvas(5, 4);
    // The second corner is left out: columns 1 and 2 of rows 1 and 2 are filled.
    FillRect(b, 1, 1, 3, 3, kW);
    DrawLine(b, 0, 3, 4, 3, kW);
    // Both lines aim at (4, 3) and neither draws it, so that corner stays empty.
    DrawLine(b, 4, 0, 4, 3, kW);
    EXPECT_EQ(Picture(b, kW), "....#\n"
                              ".##.#\n"
                              ".##.#\n"
                              "####.\n");
}

TEST(GraphicOps, SteepLineTakesOnePixelPerRowRoundedHalfUp) {
    tbitmapex b = Canvas(4, 4);
    // Half a column a row: x is 0, 0.5, 1 and 1.5, drawn at 0, 1, 1 and 2.
    DrawLine(b, 0, 0, 2, 4, kW);
    EXPECT_EQ(Picture(b, kW), "#...\n"
                              ".#..\n"
                              ".#..\n"
                              "..#.\n");
}

TEST(GraphicOps, PolygonCoversItsInsideAndItsEdges) {
    tbitmapex b = Canvas(6, 5);
    // Row y starts at column y. The bottom row is drawn although it is an edge, and the right edge
    // at 6 lies just off the canvas.
    const std::array<tpoint, 4> slant{{{0, 0}, {4, 4}, {6, 4}, {6, 0}}};
    FillPolygon(b, slant, kW);
    EXPECT_EQ(Picture(b, kW), "######\n"
                              ".#####\n"
                              "..####\n"
                              "...###\n"
                              "....##\n");
}

// The pen draws the outline: along an edge 20 across and 30 down, as the bar's, every
// row's first pixel is the line's, also where the edge passes a third of a pixel beyond
// a pixel's centre and a fill alone would start one pixel further right.
TEST(GraphicOps, PolygonOutlineIsThePensLine) {
    tbitmapex polygon = Canvas(40, 30);
    // The edge moves two thirds of a pixel a row: row 2 is at 6.33, where the pen takes pixel 6
    // and a fill alone would start at 7.
    const std::array<tpoint, 4> slant{{{5, 0}, {25, 30}, {40, 30}, {40, 0}}};
    FillPolygon(polygon, slant, kW);
    tbitmapex line = Canvas(40, 30);
    DrawLine(line, 5, 0, 25, 30, kW);
    for (int y = 0; y < 30; ++y) {
        int pen = 0;
        // Ends in each row, because the line has a pixel in all of rows 0 to 29.
        while (line.GetPixel(pen, y) != kW) {
            ++pen;
        }
        for (int x = 0; x < 40; ++x) {
            EXPECT_EQ(polygon.GetPixel(x, y) == kW, x >= pen) << x << "," << y;
        }
    }
}

TEST(GraphicOps, BlockTransferCopiesAndMergesClipped) {
    tbitmapex d = Canvas(3, 1, MakeColor(0xF0, 0x0F, 0xFF));
    const tbitmapex s = Canvas(2, 1, MakeColor(0x3C, 0x3C, 0x00));
    // Three columns are asked for but the source has two. Bit by bit, 0xF0 and 0x3C give 0x30,
    // 0x0F and 0x3C give 0x0C.
    BlockTransfer(d, 0, 0, 3, 1, s, 0, 0, RasterOp::And);
    EXPECT_EQ(d.GetPixel(0, 0), MakeColor(0x30, 0x0C, 0x00));
    EXPECT_EQ(d.GetPixel(2, 0), MakeColor(0xF0, 0x0F, 0xFF)) << "beyond the source";
    // Starting at column 1, the third column falls off the target. Column 1 still holds the result
    // of the And, and 0x30 or 0x3C gives 0x3C.
    BlockTransfer(d, 1, 0, 3, 1, s, 0, 0, RasterOp::Or);
    EXPECT_EQ(d.GetPixel(1, 0), MakeColor(0x3C, 0x3C, 0x00));
    EXPECT_EQ(d.GetPixel(2, 0), MakeColor(0xFC, 0x3F, 0xFF));
    // The source's first column falls off the left side, so the other two land in columns 0 and 1
    // and column 2 stays.
    BlockTransfer(d, -1, 0, 3, 1, Canvas(3, 1, 9), 0, 0, RasterOp::Copy);
    EXPECT_EQ(d.GetPixel(0, 0), 9);
    EXPECT_EQ(d.GetPixel(2, 0), MakeColor(0xFC, 0x3F, 0xFF));
}

// With width 80 the factor's divisor is 100; row 0 of stripe g is pixel (g, 0).
TEST(Shading, SingleColourFactorIsAThirtyTwoBitFloat) {
    tbitmapex b = Canvas(80, 30);
    // The samples below lie on f = 0.82 + 0.006 * g, and products are cut, not rounded: 100 *
    // 1.294 = 129.4 gives 129.
    DiagonalShade(b, 80, 30, MakeColor(200, 100, 40));
    // g = 5: f = 0.85, which as a float lies just above 0.85 (a double would give 169).
    EXPECT_EQ(b.GetPixel(5, 0), MakeColor(170, 85, 34));
    // g = 30: f = 1 exactly.
    EXPECT_EQ(b.GetPixel(30, 0), MakeColor(200, 100, 40));
    // g = 79: f = 1.294, red clipped.
    EXPECT_EQ(b.GetPixel(79, 0), MakeColor(255, 129, 51));
    // Row 29 of stripe g = -19 is x = 0: f = 0.706.
    EXPECT_EQ(b.GetPixel(0, 29), MakeColor(141, 70, 28));
}

TEST(Shading, TwoColoursRunFromLeftToRight) {
    tbitmapex b = Canvas(80, 30);
    // The right colour's share here is (g + 20) / 100: 0.2 of 255 is 51 at g = 0, 0.25 gives 63
    // and 0.5 gives 127.
    TwoColorShade(b, 80, 30, 0, 255);
    EXPECT_EQ(b.GetPixel(0, 0), MakeColor(51, 0, 0));
    EXPECT_EQ(b.GetPixel(5, 0), MakeColor(63, 0, 0));
    EXPECT_EQ(b.GetPixel(30, 0), MakeColor(127, 0, 0));
    // At the halfway stripe each channel is the mean of both colours, with 127.5 cut to 127.
    TwoColorShade(b, 80, 30, MakeColor(100, 200, 0), MakeColor(200, 100, 255));
    EXPECT_EQ(b.GetPixel(30, 0), MakeColor(150, 150, 127));
}

TEST(Frame, BothStylesWithTheirEndPointsLeftOut) {
    tbitmapex b = Canvas(5, 4, kW);
    DrawFrame(b, bldouble, 5, 4);
    EXPECT_EQ(Picture(b, kFrameDark), "#####\n"
                                      "####.\n"
                                      "#....\n"
                                      "#....\n");
    EXPECT_EQ(Picture(b, kFrameLight), ".....\n"
                                       "....#\n"
                                       "....#\n"
                                       ".####\n");
    // Painted white again, or the double frame would still show in the next pictures.
    b = Canvas(5, 4, kW);
    DrawFrame(b, blsingle, 5, 4);
    EXPECT_EQ(Picture(b, kFrameDark), "####.\n"
                                      "#....\n"
                                      "#....\n"
                                      "#....\n");
    // The top right corner is light in the single frame but dark in the double one; the bottom
    // left corner is dark in both.
    EXPECT_EQ(Picture(b, kFrameLight), "....#\n"
                                       "....#\n"
                                       "....#\n"
                                       ".####\n");
    b = Canvas(5, 4, kW);
    DrawFrame(b, blnone, 5, 4);
    // Five white pixels in each of four rows: no frame pixel was drawn.
    EXPECT_EQ(Picture(b, kW), std::string(4, '#') + "#\n#####\n#####\n#####\n");
}

TEST(Wash, InterlaceGreysTheOddRows) {
    tbitmapex wash;
    // The layer gets its size from this call. Rows count from 0, so rows 1 and 3 are the grey
    // ones.
    BuildWashLayer(wash, 2, 4, true);
    EXPECT_EQ(Picture(wash, kInterlaceGrey), "..\n##\n..\n##\n");
    // Built again in the same bitmap, so the grey rows must be overwritten with white.
    BuildWashLayer(wash, 2, 4, false);
    EXPECT_EQ(Picture(wash, kW), "##\n##\n##\n##\n");
}

} // namespace
} // namespace zimo
