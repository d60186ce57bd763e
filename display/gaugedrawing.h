#pragma once

#include "display/bitmapex.h"

namespace zimo {

enum tbevelingtype { blnone = 0, blsingle = 1, bldouble = 2 };

inline constexpr tcolor kFrameDark = 8421504;   // each channel 128
inline constexpr tcolor kFrameLight = 15724527; // each channel 239
inline constexpr tcolor kSilver = 12632256;     // each channel 192
inline constexpr tcolor kSkyBlue = 15780518;    // the system palette's sky blue
inline constexpr tcolor kInterlaceGrey = 13421772;

// Left edge of the bar's slanted right border: the bar covers x < t - 19 + 20 y / height.
// Clipped so that positions far beyond Max do no overflowing arithmetic.
int GaugeCutOffset(int position, int max, int width);

// Makes the bar of the gauge layer show on the compose layer left of the slanted edge at
// t: gauge cut and mask are worked on, compose := (compose AND mask) OR gauge cut.
void MergeGauge(tbitmapex& compose, const tbitmapex& gauge, tbitmapex& gaugecut, tbitmapex& mask,
                int t, int width, int height);

// The sunken frame, end points excluded, light lines over dark ones.
void DrawFrame(tbitmapex& bitmap, tbevelingtype beveling, int width, int height);

// White with grey odd rows when interlaced: what a see-through background is washed with.
void BuildWashLayer(tbitmapex& wash, int width, int height, bool interlace);

} // namespace zimo
