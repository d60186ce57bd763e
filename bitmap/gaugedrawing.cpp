// SPDX-License-Identifier: GPL-3.0-or-later
#include "bitmap/gaugedrawing.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "bitmap/graphicops.h"

namespace zimo {

// Draws a panel's bar, bevelled frame and wash layer, keeping no state between calls. Logical
// positions go through DevicePixels, so a scaled panel keeps its proportions. MergeGauge blacks
// out the gauge copy right of the slanted edge and makes the mask the opposite, black left of it
// and white right. The AND then clears the bar's place on compose and the OR fills it, so the AND
// must come first. With t = 50 at scale 2 the edge runs from x = 62 at the top to x = 102 at the
// bottom.
void MergeGauge(tbitmapex& compose, const tbitmapex& gauge, tbitmapex& gaugecut, tbitmapex& mask,
                int t, int width, int height, double scale) {
    DrawBitmap(gaugecut, gauge);
    const std::array<tpoint, 4> unfilled{{{DevicePixels(t - 19, scale), 0},
                                          {DevicePixels(t + 1, scale), height},
                                          {width, height},
                                          {width, 0}}};
    FillPolygon(gaugecut, unfilled, 0);
    FillRect(mask, 0, 0, width, height, 0);
    FillPolygon(mask, unfilled, 16777215);
    BlockTransfer(compose, 0, 0, width, height, mask, 0, 0, RasterOp::And);
    BlockTransfer(compose, 0, 0, width, height, gaugecut, 0, 0, RasterOp::Or);
}

namespace {

// A line of the frame from (x0, y0) towards (x1, y1), one of them equal, in logical
// pixels: at a scale, the device pixels the logical ones span.
void FrameLine(tbitmapex& bitmap, int x0, int y0, int x1, int y1, tcolor color, double scale) {
    if (scale == 1) {
        DrawLine(bitmap, x0, y0, x1, y1, color);
        return;
    }
    const int right = y0 == y1 ? x1 : x0 + 1;
    const int bottom = x0 == x1 ? y1 : y0 + 1;
    FillRect(bitmap, DevicePixels(x0, scale), DevicePixels(y0, scale), DevicePixels(right, scale),
             DevicePixels(bottom, scale), color);
}

} // namespace

void DrawFrame(tbitmapex& bitmap, tbevelingtype beveling, int width, int height, double scale) {
    const auto line = [&](int x0, int y0, int x1, int y1, tcolor color) {
        FrameLine(bitmap, x0, y0, x1, y1, color, scale);
    };
    switch (beveling) {
    case blnone:
        return;
    case blsingle:
        line(0, 0, width, 0, kFrameDark);
        line(0, 0, 0, height, kFrameDark);
        line(width - 1, 0, width - 1, height, kFrameLight);
        line(1, height - 1, width - 1, height - 1, kFrameLight);
        return;
    case bldouble:
        line(0, 0, width, 0, kFrameDark);
        line(0, 1, width, 1, kFrameDark);
        line(0, 1, 0, height, kFrameDark);
        // Starts one row down, unlike in the single bevel, so the top right corner stays dark.
        line(width - 1, 1, width - 1, height, kFrameLight);
        line(1, height - 1, width - 1, height - 1, kFrameLight);
        return;
    }
}

void BuildWashLayer(tbitmapex& wash, int width, int height, bool interlace, double scale) {
    SetSize(wash, width, height);
    FillRect(wash, 0, 0, width, height, 16777215);
    if (!interlace) {
        return;
    }
    if (scale == 1) {
        for (int y = 1; y < height; y += 2) {
            DrawLine(wash, 0, y, width, y, kInterlaceGrey);
        }
        return;
    }
    for (int row = 1; DevicePixels(row, scale) < height; row += 2) {
        // The layer's edge may cut the last grey row: at scale 2 and height 7, row 3 would span 6
        // to 8 and is clipped to 6 to 7.
        FillRect(wash, 0, DevicePixels(row, scale), width,
                 std::min(height, DevicePixels(row + 1, scale)), kInterlaceGrey);
    }
}

} // namespace zimo
