// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>

// What a rate panel's animation computes at each frame, without the toolkit: shared by the
// panel and the frame engine, so both show the same pictures.
namespace zimo {

// The shown value one step nearer its target: a part of the gap (at least 1) that the
// divisor gives. A target beyond 32 bits shows as the largest value a position holds.
inline int StepTowards(int position, std::int64_t target, int divisor) {
    target = std::min<std::int64_t>(target, std::numeric_limits<int>::max());
    const std::int64_t gap = target - position;
    const std::int64_t step = std::max<std::int64_t>((gap < 0 ? -gap : gap) / divisor, 1);
    if (target > position) {
        return static_cast<int>(position + step);
    }
    if (target < position) {
        return static_cast<int>(position - step);
    }
    return position;
}

// "1,234B/sec" for 1234, written into a buffer of the caller's: the value is made at every
// frame.
inline std::string_view RateText(int n, std::array<char, 32>& buffer) {
    char digits[16];
    std::int64_t v = n < 0 ? -static_cast<std::int64_t>(n) : n;
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v != 0);
    std::size_t at = 0;
    if (n < 0) {
        buffer[at++] = '-';
    }
    for (int i = count - 1; i >= 0; --i) {
        buffer[at++] = digits[i];
        if (i > 0 && i % 3 == 0) {
            buffer[at++] = ',';
        }
    }
    for (const char c : {'B', '/', 's', 'e', 'c'}) {
        buffer[at++] = c;
    }
    return {buffer.data(), at};
}

// Where rate texts put each of their characters: for a character c, bit s of
// offsets[c - 0x20] is set when some text RateText writes puts c at s/64 of a pixel past a
// whole pixel, each character advancing by advances[c - 0x20] in 1/64 pixel. Any digit
// may stand at any digit's place, so this holds the texts of every int and a few more.
inline std::array<std::uint64_t, 0x5F> RateTextOffsets(const std::array<int, 0x5F>& advances) {
    std::array<std::uint64_t, 0x5F> offsets{};
    for (const bool negative : {false, true}) {
        for (int count = 1; count <= std::numeric_limits<int>::digits10 + 1; ++count) {
            std::uint64_t at = 1; // offset 0
            // Marks c at the offsets reached; the offsets after it.
            const auto put = [&](char c) {
                const auto i = static_cast<std::size_t>(c - 0x20);
                offsets[i] |= at;
                return std::rotl(at, advances[i] % 64);
            };
            if (negative) {
                at = put('-');
            }
            for (int i = count - 1; i >= 0; --i) {
                std::uint64_t next = 0;
                for (char d = '0'; d <= '9'; ++d) {
                    next |= put(d);
                }
                at = next;
                if (i > 0 && i % 3 == 0) {
                    at = put(',');
                }
            }
            for (const char c : {'B', '/', 's', 'e', 'c'}) {
                at = put(c);
            }
        }
    }
    return offsets;
}

// Left edge of the bar's slanted right border: the bar covers x < t - 19 + 20 y / height.
// Clipped so that positions far beyond Max do no overflowing arithmetic.
inline int GaugeCutOffset(int position, int max, int width) {
    const double t = std::trunc(static_cast<double>(position) / max * (width + 20));
    // Beyond these the polygon lies wholly outside the panel, so nothing changes.
    return static_cast<int>(std::clamp(t, -2.0 * (width + 40), 2.0 * (width + 40)));
}

} // namespace zimo
