// SPDX-License-Identifier: GPL-3.0-or-later
#include "bitmap/blend.h"

#include <array>
#include <cstdint>

namespace zimo {

namespace {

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
    if (first.BitCount() == 24 && second.BitCount() == 24) {
        // The same mix, channel by channel, straight on the rows. Half and half is the
        // mean rounded down, to the bit; any other ratio adds the two products Mix adds,
        // taken from tables of them.
        const bool half = ratio == 0.5;
        std::array<double, 256> kept{};
        std::array<double, 256> added{};
        for (int v = 0; v < 256 && !half; ++v) {
            kept[v] = v * (1 - ratio);
            added[v] = v * ratio;
        }
        std::uint8_t* to = first.MutableBits();
        const std::uint8_t* from = second.Bits();
        const std::size_t bytes = static_cast<std::size_t>(first.GetWidth()) * 3;
        for (int y = 0; y < first.GetHeight(); ++y) {
            std::uint8_t* a = to + first.RowOffset(y);
            const std::uint8_t* b = from + second.RowOffset(y);
            if (half) {
                for (std::size_t i = 0; i < bytes; ++i) {
                    a[i] = static_cast<std::uint8_t>((a[i] + b[i]) >> 1);
                }
                continue;
            }
            for (std::size_t i = 0; i < bytes; ++i) {
                a[i] = static_cast<std::uint8_t>(static_cast<int>(kept[a[i]] + added[b[i]]));
            }
        }
        target.Assign(&first);
        return true;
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
