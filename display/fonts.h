#pragma once

#include <string>

#include <QFont>
#include <QFontMetrics>
#include <QImage>

#include "display/bitmapex.h"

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
// pixel sizes. styled = false gives only face name and size.
QFont ToQFont(const tfont& font, bool styled = true);

// Extent of text in a font with only the face name and size of font. The height is the
// cell's: the ascent, and a descent down to the bottom of the font's bounding box.
int TextWidthOf(const std::string& text, const tfont& font);
int TextHeightOf(const std::string& text, const tfont& font);

// Draws text (UTF-8) with its cell's top-left corner at (x, y), background untouched.
// The bitmap must be 24-bit top-down.
void DrawText(tbitmapex& bitmap, int x, int y, const std::string& text, const tfont& font,
              tcolor color);

// A font made ready for measuring and drawing, kept while its description stays the same.
// It also keeps the coverage of the last text it drew, so a paint whose texts did not
// change blends them in without laying them out again.
class tfontface {
public:
    // Refreshes the face when the description changed.
    void Use(const tfont& font);
    int TextWidthOf(const std::string& text);
    int TextHeight() const { return height_; }
    // As DrawText, in this face.
    void Draw(tbitmapex& bitmap, int x, int y, const std::string& text, tcolor color);

private:
    void Prepare(const std::string& text);

    bool ready_ = false;
    tfont font_;
    QFont styled_;
    QFont plain_;
    QFontMetrics plainmetrics_{plain_}; // made once per font: they are not cheap
    QFontMetrics styledmetrics_{styled_};
    int ascent_ = 0;
    int height_ = 0;
    std::string text_; // the text of the coverage below
    int width_ = 0;    // its width, measured without the style
    QImage coverage_;  // 8-bit ink coverage, origin at (x - margin_, y)
    int margin_ = 0;
};

} // namespace zimo
