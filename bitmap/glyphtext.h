// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include <QFont>
#include <QImage>
#include <QRawFont>
#include <QRect>

#include "frames/framepicture.h"

namespace zimo {

// The rows and columns of an 8-bit coverage image that hold any ink; empty when none.
QRect InkedPart(const QImage& coverage);

// The ink of a plain text composed from glyphs drawn once each, without laying the text
// out: for texts whose glyphs stand where their advances put them, as the numbers the
// panels animate do. Each character and each pair of neighbours is laid out once, the
// first time it appears, to see that it is such a text; a text with anything else (other
// characters, kerning, ligatures, a face that substitutes by context) is refused, and the
// caller lays it out itself. The ink is what the painter draws for the text.
class tglyphtext {
public:
    // For a face without style: glyphs with their baseline at ascent, the ink `margin`
    // pixels right of the text's origin in an image of height cellheight + margin.
    void Reset(const QFont& font, int ascent, int cellheight, int margin);

    // The text's advance, its ink into coverage (reused when its size fits) and the part
    // of it that holds any; false when the text is not one this can compose.
    bool Compose(const std::string& text, QImage& coverage, int& width, QRect& inked);
    // The ink of a value's characters at every sub-pixel offset a value puts them at, for
    // composing the values elsewhere as Compose would; false when some text of them is not
    // one this can compose.
    bool Strip(std::string_view characters, tglyphstrip& strip);

private:
    static constexpr int kFirst = 0x20; // printable ASCII only
    static constexpr int kCount = 0x7F - kFirst;

    struct Glyph {
        std::uint8_t state = 0; // 0 not looked at, 1 usable, 2 not
        quint32 index = 0;
        int advance = 0;       // in 1/64 pixel
        std::vector<int> inks; // per sub-pixel offset, the place of its ink; -1 none yet
    };
    // A glyph's ink at one sub-pixel offset, cut to where it has any.
    struct Ink {
        int left = 0; // relative to the pixel the glyph's origin falls in
        int top = 0;
        int width = 0;
        int height = 0;
        std::vector<std::uint8_t> alpha;
    };

    const Glyph& GlyphOf(char c);
    bool PairFits(char a, char b);
    const Ink& InkOf(char c, int subpixel);
    Ink DrawInk(const Glyph& g, int subpixel) const;

    QFont font_;
    QRawFont raw_;
    bool usable_ = false;
    int ascent_ = 0;
    int cellheight_ = 0;
    int margin_ = 0;
    std::array<Glyph, kCount> glyphs_{};
    std::vector<std::uint8_t> pairs_; // kCount * kCount, states as for glyphs
    std::deque<Ink> inks_;
};

} // namespace zimo
