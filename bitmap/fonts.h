// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <string>
#include <string_view>

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QRect>

#include "bitmap/bitmapex.h"
#include "bitmap/glyphtext.h"

namespace zimo {

struct tfontstyle {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeout = false;
    bool operator==(const tfontstyle&) const = default;
};

// A font description: face name, size in points, style.
// The largest point size a font of ours may have; far beyond any panel, and its pixel
// size still fits an int.
inline constexpr int kMaxFontSize = 1000;

struct tfont {
    std::string name;
    int size = 8;
    tfontstyle style;
    bool operator==(const tfont&) const = default;
};

// Bold 1, italic 16, underline 256, strikeout 4096; other bits mean nothing.
int FontStyleToCode(const tfontstyle& style);
tfontstyle CodeToFontStyle(int code);

// Gives "Arial" and "ＭＳ Ｐゴシック" their metric-compatible faces while the names the
// program uses stay as they are. Called once at start-up, before any text is measured.
void InstallFontSubstitutions();

// Sizes are as at 96 dots per inch, whatever the screen says, so layouts keep their
// pixel sizes. styled = false gives only face name and size. At a scale the pixel size is
// scaled: a text drawn at the device pixel ratio.
QFont ToQFont(const tfont& font, bool styled = true, double scale = 1);

// Extent of text in a font with only the face name and size of font. The height is the
// cell's: the ascent, and a descent down to the bottom of the font's bounding box.
int TextWidthOf(const std::string& text, const tfont& font);
int TextHeightOf(const std::string& text, const tfont& font);

// Draws text (UTF-8) with its cell's top-left corner at (x, y), background untouched.
// The bitmap must be 24-bit top-down.
void DrawText(tbitmapex& bitmap, int x, int y, const std::string& text, const tfont& font,
              tcolor color);

// A font made ready for measuring and drawing, kept while its description stays the same.
// It keeps the ink of the last few texts it drew, so that a text shown again (a blinking
// separator, an unchanged title) is blended in without being laid out again, and lays a
// new text out once for both its width and its ink.
class tfontface {
public:
    // Refreshes the face when the description or the scale changed.
    void Use(const tfont& font, double scale = 1);
    int TextWidthOf(const std::string& text);
    int TextHeight() const { return height_; }
    // As DrawText, in this face.
    void Draw(tbitmapex& bitmap, int x, int y, const std::string& text, tcolor color);
    // The glyphs of the characters for composing their texts as Draw draws them; false
    // when this face lays such texts out otherwise.
    bool Strip(std::string_view characters, tglyphstrip& strip);

private:
    // One text's width and 8-bit ink coverage, origin at (x - margin_, y).
    struct Ink {
        std::string text;
        int width = 0; // measured without the style
        QImage coverage;
        QRect inked;          // the part of coverage that holds any ink
        unsigned lastuse = 0; // 0: holds nothing
    };
    static constexpr int kKept = 4;

    const Ink& Prepare(const std::string& text);
    void Lay(Ink& ink, const std::string& text);

    bool ready_ = false;
    tfont font_;
    double scale_ = 1;
    QFont styled_;
    QFont plain_;
    bool plainwidths_ = true;           // the style leaves the advances as they are
    QFontMetrics plainmetrics_{plain_}; // made once per font: they are not cheap
    int ascent_ = 0;
    int height_ = 0;
    int margin_ = 0;
    std::array<Ink, kKept> inks_;
    bool plainglyphs_ = false; // no style: texts may be composed from single glyphs
    tglyphtext glyphs_;
    unsigned uses_ = 0;
};

} // namespace zimo
