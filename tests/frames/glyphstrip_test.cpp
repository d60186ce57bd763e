// SPDX-License-Identifier: GPL-3.0-or-later
#include <array>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <vector>

#include "frames/framepicture.h"
#include "frames/ratemotion.h"

namespace zimo {
namespace {

using Advances = std::array<int, tglyphstrip::kCount>;

// Advances in 1/64 pixel: digits and the rest as given, each digit `step` wider than the
// one before (0: all digits alike, as most faces draw them).
Advances AdvancesOf(int digit, int step, int comma, int minus, int letters) {
    Advances a{};
    for (char d = '0'; d <= '9'; ++d) {
        a[static_cast<std::size_t>(d - tglyphstrip::kFirst)] = digit + step * (d - '0');
    }
    a[',' - tglyphstrip::kFirst] = comma;
    a['-' - tglyphstrip::kFirst] = minus;
    for (const char c : std::string_view("B/sec")) {
        a[static_cast<std::size_t>(c - tglyphstrip::kFirst)] = letters + (c & 7);
    }
    return a;
}

// Values whose texts differ in every way a text can: each length, sign and grouping,
// with digits of every kind at every place.
std::vector<int> Values() {
    std::vector<int> values = {0, -2147483647 - 1, 2147483647};
    for (int v = -1200; v <= 1200; ++v) {
        values.push_back(v);
    }
    std::uint32_t seed = 12345;
    for (int i = 0; i < 20000; ++i) {
        seed = seed * 1664525u + 1013904223u;
        const int digits = 1 + static_cast<int>(seed >> 28) % 10;
        std::int64_t v = seed % 1000000007u;
        for (int d = 10; d > digits; --d) {
            v /= 10;
        }
        values.push_back(static_cast<int>((seed & 1) != 0 ? -v : v));
    }
    return values;
}

struct Face {
    const char* name;
    Advances advances;
    std::size_t most; // the most inks the strip may hold
};

// Only the offsets the values put a glyph at are kept, and every glyph of every value
// finds its ink there: whole-pixel advances need offset 0 alone, fractional ones more.
TEST(GlyphStrip, HoldsTheInkOfEveryPlaceAValuePutsAGlyph) {
    const std::size_t characters = std::string_view(kValueCharacters).size();
    const std::vector<int> values = Values();
    for (const Face& face : {
             Face{"whole pixels", AdvancesOf(7 * 64, 0, 3 * 64, 4 * 64, 6 * 64), characters},
             Face{"8 pt Arial", AdvancesOf(391, 0, 195, 234, 352), 32 * characters},
             Face{"proportional digits", AdvancesOf(380, 3, 201, 230, 350), 64 * characters},
             Face{"halves", AdvancesOf(7 * 64 + 32, 0, 3 * 64, 4 * 64, 6 * 64), 2 * characters},
         }) {
        SCOPED_TRACE(face.name);
        tglyphstrip strip;
        strip.Arrange(face.advances);
        std::size_t inks = 0;
        for (const char c : std::string_view(kValueCharacters)) {
            inks += strip.Offsets(c).size();
        }
        EXPECT_LE(inks, face.most);
        for (const int v : values) {
            std::array<char, 32> buffer;
            int x = 0;
            for (const char c : RateText(v, buffer)) {
                ASSERT_TRUE(strip.Occurs(c, x % tglyphstrip::kSubpixels))
                    << "'" << c << "' of " << v << " at " << x % tglyphstrip::kSubpixels;
                x += strip.AdvanceOf(c);
            }
        }
    }
}

// Each ink comes back as it was given, from the one buffer all of them share; the strip is
// whole once every character has its ink at each of its offsets.
TEST(GlyphStrip, GivesBackEachInkAsItWasGiven) {
    tglyphstrip strip;
    strip.Arrange(AdvancesOf(391, 3, 195, 234, 352));
    const auto alpha = [](char c, int s, int i) {
        return static_cast<std::uint8_t>(c * 7 + s * 3 + i);
    };
    const auto width = [](char c, int s) { return 1 + (c + s) % 4; };
    const std::string_view characters(kValueCharacters);
    for (const char c : characters) {
        EXPECT_FALSE(strip.Whole());
        for (const int s : strip.Offsets(c)) {
            const int w = width(c, s);
            std::vector<std::uint8_t> rows;
            for (int i = 0; i < w * 2; ++i) {
                rows.push_back(alpha(c, s, i));
            }
            strip.SetInk(c, s, -s % 3, c % 5, w, 2, rows.data());
        }
    }
    EXPECT_TRUE(strip.Whole());
    for (const char c : characters) {
        for (int s = 0; s < tglyphstrip::kSubpixels; ++s) {
            const tglyphstrip::Ink& ink = strip.InkOf(c, s);
            if (!strip.Occurs(c, s)) {
                EXPECT_EQ(ink.width * ink.height, 0) << c << " at " << s;
                continue;
            }
            ASSERT_EQ(ink.width, width(c, s)) << c << " at " << s;
            EXPECT_EQ(ink.height, 2);
            EXPECT_EQ(ink.left, -s % 3);
            EXPECT_EQ(ink.top, c % 5);
            for (int i = 0; i < ink.width * ink.height; ++i) {
                ASSERT_EQ(strip.AlphaOf(ink)[i], alpha(c, s, i)) << c << " at " << s << ", " << i;
            }
        }
    }
    EXPECT_FALSE(strip.Has('x'));
    EXPECT_EQ(strip.InkOf('x', 0).height, 0);
}

} // namespace
} // namespace zimo
