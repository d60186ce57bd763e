// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cmath>

#include "bitmap/bitmapex.h"
#include "frames/ratemotion.h"

namespace zimo {

enum tbevelingtype { blnone = 0, blsingle = 1, bldouble = 2 };

inline constexpr tcolor kFrameDark = 8421504;   // each channel 128
inline constexpr tcolor kFrameLight = 15724527; // each channel 239
inline constexpr tcolor kSilver = 12632256;     // each channel 192
inline constexpr tcolor kWhite = 16777215;
inline constexpr tcolor kSkyBlue = 15780518; // the system palette's sky blue
inline constexpr tcolor kInterlaceGrey = 13421772;

// A panel drawn at a device pixel ratio: its logical pixel v spans the device pixels from
// DevicePixels(v, scale) up to DevicePixels(v + 1, scale). At scale 1 they are the same.
inline int DevicePixels(int v, double scale) {
    return scale == 1 ? v : static_cast<int>(std::lround(v * scale));
}

// Makes the bar of the gauge layer show on the compose layer left of the slanted edge at
// t: gauge cut and mask are worked on, compose := (compose AND mask) OR gauge cut. Width
// and height are the layers' (device pixels); t is in logical pixels, drawn at scale.
void MergeGauge(tbitmapex& compose, const tbitmapex& gauge, tbitmapex& gaugecut, tbitmapex& mask,
                int t, int width, int height, double scale = 1);

// The sunken frame of a panel of width x height logical pixels, end points excluded,
// light lines over dark ones; at a scale each line is as thick as a logical pixel.
void DrawFrame(tbitmapex& bitmap, tbevelingtype beveling, int width, int height, double scale = 1);

// White with grey odd rows when interlaced: what a see-through background is washed with.
// Width and height in device pixels; at a scale a row is a logical pixel high.
void BuildWashLayer(tbitmapex& wash, int width, int height, bool interlace, double scale = 1);

} // namespace zimo
