// SPDX-License-Identifier: GPL-3.0-or-later
#include "bitmap/shading.h"

#include <algorithm>

#include "bitmap/graphicops.h"

namespace zimo {

namespace {

// Paints gradients as slanted one-pixel lines, each in a single colour worked out from its
// position g. DiagonalShade scales one colour through Scaled, TwoColorShade blends two through
// Mixed, and DrawLine clips whatever falls outside the bitmap.
int Scaled(int channel, float f) {
    return std::min(255, static_cast<int>(channel * static_cast<double>(f)));
}

// Truncates like Scaled: left 100, right 200, f = 0.25 gives 125.
int Mixed(int left, int right, float f) {
    const double ff = f;
    return std::min(255, static_cast<int>(right * ff + left * (1 - ff)));
}

} // namespace

void DiagonalShade(tbitmapex& bitmap, int width, int height, tcolor color, int slant) {
    // Starting at -slant covers the lower left corner, which lines from column 0 onwards would
    // miss.
    for (int g = -slant; g <= width; ++g) {
        // The factor is worked out in extended precision, then kept as a 32-bit float.
        const auto f =
            static_cast<float>(static_cast<long double>(g + slant) / (width + slant) * 0.6L + 0.7L);
        // The 32-bit factor shows in the result: 0.7 is held slightly too low, so a channel of 200
        // gives 139, not 140, in the first stripe.
        DrawLine(bitmap, g, 0, g + slant, height,
                 MakeColor(Scaled(RedOf(color), f), Scaled(GreenOf(color), f),
                           Scaled(BlueOf(color), f)));
    }
}

void TwoColorShade(tbitmapex& bitmap, int width, int height, tcolor left, tcolor right, int slant) {
    for (int g = -slant; g <= width; ++g) {
        const auto f = static_cast<float>(static_cast<long double>(g + slant) / (width + slant));
        DrawLine(bitmap, g, 0, g + slant, height,
                 MakeColor(Mixed(RedOf(left), RedOf(right), f),
                           Mixed(GreenOf(left), GreenOf(right), f),
                           Mixed(BlueOf(left), BlueOf(right), f)));
    }
}

} // namespace zimo
