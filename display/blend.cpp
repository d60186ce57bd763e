/*
 * Mixes one bitmap into another of the same size, pixel by pixel and channel by channel. The
 * result is built in a copy and assigned to the target at the end; a size mismatch returns false
 * before that.
 */
#include "display/blend.h"

namespace zimo {

namespace {

// Ratio 0 gives a, ratio 1 gives b; fractions are cut off. Mix(100, 200, 0.25) is 75 + 50 = 125.
int Mix(int a, int b, double ratio) {
    return static_cast<int>(a * (1 - ratio) + b * ratio);
}

} // namespace

bool Blend(tbitmapex& target, const tbitmapex& overlay, double ratio) {
    // Working on a sharing copy leaves target untouched should a pixel access fail.
    tbitmapex first;
    tbitmapex second;
    first.Assign(&target);
    second.Assign(&overlay);
    if (first.GetWidth() != second.GetWidth() || first.GetHeight() != second.GetHeight()) {
        return false;
    }
    for (int y = 0; y < first.GetHeight(); ++y) {
        for (int x = 0; x < first.GetWidth(); ++x) {
            const tcolor a = first.GetPixel(x, y);
            const tcolor b = second.GetPixel(x, y);
            first.SetPixel(x, y,
                           MakeColor(Mix(RedOf(a), RedOf(b), ratio),
                                     Mix(GreenOf(a), GreenOf(b), ratio),
                                     Mix(BlueOf(a), BlueOf(b), ratio)));
        }
    }
    target.Assign(&first);
    return true;
}

} // namespace zimo
