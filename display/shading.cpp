/*
 * Fills a bitmap with a gradient from left to right, drawn as slanted lines of one colour each.
 * Each line leans 20 columns to the right on its way down, so the first starts 20 columns outside
 * the bitmap to reach the lower left corner. Both fills pass a float factor to a helper that works
 * out each channel.
 */
#include "display/shading.h"

#include <algorithm>

#include "display/graphicops.h"

namespace zimo {

namespace {

// Truncation shows at the dark end: channel 100 at 0.7 gives 69, as the float lies just below 0.7.
int Scaled(int channel, float f) {
    return std::min(255, static_cast<int>(channel * static_cast<double>(f)));
}

int Mixed(int left, int right, float f) {
    const double ff = f;
    return std::min(255, static_cast<int>(right * ff + left * (1 - ff)));
}

} // namespace

void DiagonalShade(tbitmapex& bitmap, int width, int height, tcolor color) {
    for (int g = -20; g <= width; ++g) {
        // The factor is worked out in extended precision, then kept as a 32-bit float.
        const auto f =
            static_cast<float>(static_cast<long double>(g + 20) / (width + 20) * 0.6L + 0.7L);
        DrawLine(bitmap, g, 0, g + 20, height,
                 MakeColor(Scaled(RedOf(color), f), Scaled(GreenOf(color), f),
                           Scaled(BlueOf(color), f)));
    }
}

void TwoColorShade(tbitmapex& bitmap, int width, int height, tcolor left, tcolor right) {
    for (int g = -20; g <= width; ++g) {
        const auto f = static_cast<float>(static_cast<long double>(g + 20) / (width + 20));
        DrawLine(bitmap, g, 0, g + 20, height,
                 MakeColor(Mixed(RedOf(left), RedOf(right), f),
                           Mixed(GreenOf(left), GreenOf(right), f),
                           Mixed(BlueOf(left), BlueOf(right), f)));
    }
}

} // namespace zimo
