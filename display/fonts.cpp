/*
 * Converts font descriptions to Qt fonts and back-end style codes, and measures and draws text
 * with them. Measuring leaves the style out while drawing applies it, so bold text may run wider
 * than its measured width.
 */
#include "display/fonts.h"

#include <QFontMetrics>
#include <QPainter>

#include "display/screenbitmap.h"

namespace zimo {

// Each flag has a bit of its own, so bold with underline is 1 + 256 = 257, and CodeToFontStyle
// gets both back.
int FontStyleToCode(const tfontstyle& style) {
    return (style.bold ? 1 : 0) + (style.italic ? 16 : 0) + (style.underline ? 256 : 0) +
           (style.strikeout ? 4096 : 0);
}

tfontstyle CodeToFontStyle(int code) {
    return {(code & 1) != 0, (code & 16) != 0, (code & 256) != 0, (code & 4096) != 0};
}

void InstallFontSubstitutions() {
    QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QString::fromUtf8("ＭＳ Ｐゴシック"), QStringLiteral("IPAPGothic"));
}

// Adding 36, half the divisor, rounds to the nearest pixel: 8 points give (768 + 36) / 72 = 11.
// The minimum of 1 is there because Qt wants a pixel size above zero.
QFont ToQFont(const tfont& font, bool styled) {
    QFont result(QString::fromStdString(font.name));
    // Points at 96 dpi, rounded as the layout's font heights were.
    result.setPixelSize(std::max(1, (font.size * 96 + 36) / 72));
    if (styled) {
        result.setBold(font.style.bold);
        result.setItalic(font.style.italic);
        result.setUnderline(font.style.underline);
        result.setStrikeOut(font.style.strikeout);
    }
    return result;
}

int TextWidthOf(const std::string& text, const tfont& font) {
    return QFontMetrics(ToQFont(font, false)).horizontalAdvance(QString::fromStdString(text));
}

int TextHeightOf(const std::string&, const tfont& font) {
    return QFontMetrics(ToQFont(font, false)).height();
}

void DrawText(tbitmapex& bitmap, int x, int y, const std::string& text, const tfont& font,
              tcolor color) {
    QImage image = WrapPixels(bitmap);
    QPainter painter(&image);
    const QFont qfont = ToQFont(font);
    painter.setFont(qfont);
    painter.setPen(QColor(RedOf(color), GreenOf(color), BlueOf(color)));
    // Qt places text by its baseline, so the ascent is added to bring the cell's top to y.
    painter.drawText(x, y + QFontMetrics(qfont).ascent(), QString::fromStdString(text));
}

} // namespace zimo
