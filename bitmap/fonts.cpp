// SPDX-License-Identifier: GPL-3.0-or-later
#include "bitmap/fonts.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <QFontMetrics>
#include <QGlyphRun>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>

namespace zimo {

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

QFont ToQFont(const tfont& font, bool styled, double scale) {
    QFont result(QString::fromStdString(font.name));
    // Points at 96 dpi, rounded as the layout's font heights were.
    const int pixels = std::max(1, (font.size * 96 + 36) / 72);
    result.setPixelSize(scale == 1 ? pixels : std::max(1, static_cast<int>(pixels * scale + 0.5)));
    if (styled) {
        result.setBold(font.style.bold);
        result.setItalic(font.style.italic);
        result.setUnderline(font.style.underline);
        result.setStrikeOut(font.style.strikeout);
    }
    return result;
}

namespace {

// Bottom of the font's bounding box below the baseline in pixels, rounded up; 0 for a
// font without the table that holds it.
int BoxDescent(const QFont& font) {
    const QRawFont raw = QRawFont::fromFont(font);
    const QByteArray head = raw.fontTable("head");
    if (head.size() < 54 || raw.unitsPerEm() <= 0) {
        return 0;
    }
    const auto ymin = static_cast<std::int16_t>((static_cast<std::uint8_t>(head[38]) << 8) |
                                                static_cast<std::uint8_t>(head[39]));
    return static_cast<int>(std::ceil(-ymin * raw.pixelSize() / raw.unitsPerEm()));
}

// The cell's descent reaches the bottom of the font's bounding box. The substitutes' own
// descent ends right at the Latin descenders, a row or two short of the cells of the
// fonts the panels name, and the value row, whose cell overhangs the panel's edge, would
// lose its commas and descenders under the frame.
int CellHeight(const QFont& plain) {
    const QFontMetrics metrics(plain);
    return metrics.ascent() + std::max(metrics.descent(), BoxDescent(plain));
}

} // namespace

int TextWidthOf(const std::string& text, const tfont& font) {
    return QFontMetrics(ToQFont(font, false)).horizontalAdvance(QString::fromStdString(text));
}

int TextHeightOf(const std::string&, const tfont& font) {
    return CellHeight(ToQFont(font, false));
}

void DrawText(tbitmapex& bitmap, int x, int y, const std::string& text, const tfont& font,
              tcolor color) {
    tfontface face;
    face.Use(font);
    face.Draw(bitmap, x, y, text, color);
}

void tfontface::Use(const tfont& font, double scale) {
    if (ready_ && scale == scale_ && font == font_) {
        return;
    }
    font_ = font;
    scale_ = scale;
    styled_ = ToQFont(font, true, scale);
    plain_ = ToQFont(font, false, scale);
    // Underline and strikeout only draw lines; bold and italic change the advances.
    plainwidths_ = !font.style.bold && !font.style.italic;
    plainmetrics_ = QFontMetrics(plain_);
    height_ = CellHeight(plain_);
    ascent_ = QFontMetrics(styled_).ascent();
    // Room for glyphs that reach beyond their advance (italics, overhangs).
    margin_ = height_;
    inks_ = {};
    plainglyphs_ = font.style == tfontstyle{};
    if (plainglyphs_) {
        glyphs_.Reset(styled_, ascent_, height_, margin_);
    }
    ready_ = true;
}

const tfontface::Ink& tfontface::Prepare(const std::string& text) {
    Ink* oldest = &inks_[0];
    for (Ink& ink : inks_) {
        if (ink.lastuse != 0 && ink.text == text) {
            ink.lastuse = ++uses_;
            return ink;
        }
        if (ink.lastuse < oldest->lastuse) {
            oldest = &ink;
        }
    }
    Lay(*oldest, text);
    oldest->lastuse = ++uses_;
    return *oldest;
}

// A number or another plain text is composed from glyphs drawn before. Otherwise one
// layout gives the glyphs and their advance; the painter draws those very glyphs, as
// its own text drawing would after laying the text out again.
void tfontface::Lay(Ink& ink, const std::string& text) {
    ink.text = text;
    if (plainglyphs_ && glyphs_.Compose(text, ink.coverage, ink.width, ink.inked)) {
        return;
    }
    const QString s = QString::fromStdString(text);
    QTextLayout layout(s, styled_);
    layout.setCacheEnabled(true);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    const int styledwidth = line.isValid() ? qRound(line.horizontalAdvance()) : 0;
    ink.width = plainwidths_ ? styledwidth : plainmetrics_.horizontalAdvance(s);
    const QSize size(styledwidth + 2 * margin_, height_ + margin_);
    if (ink.coverage.size() != size) {
        ink.coverage = QImage(size, QImage::Format_Alpha8);
    }
    ink.coverage.fill(0);
    ink.inked = QRect();
    if (!line.isValid()) {
        return;
    }
    QPainter painter(&ink.coverage);
    painter.setPen(Qt::black);
    if (font_.style.underline || font_.style.strikeout) {
        // The glyph runs' lines end a pixel short of the text's own.
        painter.setFont(styled_);
        painter.drawText(margin_, ascent_, s);
        painter.end();
        ink.inked = InkedPart(ink.coverage);
        return;
    }
    // Cells are placed by their top; glyph runs by the line's top, from its baseline.
    const QPointF origin(margin_, ascent_ - line.ascent());
    for (const QGlyphRun& run : layout.glyphRuns()) {
        painter.drawGlyphRun(origin, run);
    }
    painter.end();
    ink.inked = InkedPart(ink.coverage);
}

bool tfontface::Strip(std::string_view characters, tglyphstrip& strip) {
    return plainglyphs_ && glyphs_.Strip(characters, strip);
}

int tfontface::TextWidthOf(const std::string& text) {
    return Prepare(text).width;
}

void tfontface::Draw(tbitmapex& bitmap, int x, int y, const std::string& text, tcolor color) {
    if (bitmap.BitCount() != 24) {
        throw EtbitmapexInvalidDIB();
    }
    const Ink& prepared = Prepare(text);
    const QImage& coverage = prepared.coverage;
    const int ink[3] = {BlueOf(color), GreenOf(color), RedOf(color)};
    std::uint8_t* bits = bitmap.MutableBits();
    const int left = x - margin_;
    const QRect inked = prepared.inked;
    const int from = std::max(inked.left(), -left);
    const int to = std::min(inked.right() + 1, bitmap.GetWidth() - left);
    for (int row = inked.top(); row <= inked.bottom(); ++row) {
        const int ty = y + row;
        if (ty < 0 || ty >= bitmap.GetHeight()) {
            continue;
        }
        const uchar* cover = coverage.constScanLine(row);
        std::uint8_t* line = bits + bitmap.RowOffset(ty);
        for (int i = from; i < to; ++i) {
            const int a = cover[i];
            if (a == 0) {
                continue;
            }
            std::uint8_t* p = line + 3 * (left + i);
            for (int c = 0; c < 3; ++c) {
                p[c] = static_cast<std::uint8_t>((p[c] * (255 - a) + ink[c] * a + 127) / 255);
            }
        }
    }
}

} // namespace zimo
