#pragma once

#include <string>

#include <QFont>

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

// Extent of text in a font with only the face name and size of font.
int TextWidthOf(const std::string& text, const tfont& font);
int TextHeightOf(const std::string& text, const tfont& font);

// Draws text (UTF-8) with its cell's top-left corner at (x, y), background untouched.
// The bitmap must be 24-bit top-down.
void DrawText(tbitmapex& bitmap, int x, int y, const std::string& text, const tfont& font,
              tcolor color);

} // namespace zimo
