// SPDX-License-Identifier: GPL-3.0-or-later
#include "bitmap/glyphtext.h"

#include <algorithm>
#include <cmath>

#include <QGlyphRun>
#include <QPainter>
#include <QTextLayout>

namespace zimo {

namespace {

// Builds a text's coverage image by blending cached glyph inks at positions counted in 1/64 pixel.
// Reset comes first: it judges the face by its feature tables and empties the caches, and until
// then Compose and Strip refuse. GlyphOf and PairFits compare real layouts with the plain advances
// and remember the verdict, so later texts cost only lookups. Compose takes its inks from InkOf,
// which draws them on demand, while Strip draws a set of characters for use elsewhere without
// filling that cache.
constexpr int kSubpixels = 64;

// The features a table of the face holds, from its feature list.
std::vector<std::string> Features(const QRawFont& raw, const char* table) {
    const QByteArray t = raw.fontTable(table);
    // Big-endian, as font tables are. A read past the end gives 0, so a truncated table yields a
    // short or empty list instead of an overrun.
    const auto u16 = [&](int at) {
        return at + 1 < t.size()
                   ? (static_cast<std::uint8_t>(t[at]) << 8) | static_cast<std::uint8_t>(t[at + 1])
                   : 0;
    };
    std::vector<std::string> tags;
    if (t.size() < 10) {
        return tags;
    }
    const int list = u16(6);
    const int count = u16(list);
    // The list is a count followed by records of 6 bytes, a 4-byte tag and a 2-byte offset; only
    // the tag has to lie within the table.
    for (int i = 0; i < count && list + 2 + 6 * i + 4 <= t.size(); ++i) {
        tags.emplace_back(t.constData() + list + 2 + 6 * i, 4);
    }
    return tags;
}

// Faces whose substitutions and positions depend on no more than a glyph and its
// neighbour: those are seen when each pair is laid out.
bool SubstitutesOnlyByPairs(const QRawFont& raw) {
    const auto only = [](const std::vector<std::string>& tags,
                         std::initializer_list<const char*> allowed) {
        return std::all_of(tags.begin(), tags.end(), [&](const std::string& tag) {
            return std::any_of(allowed.begin(), allowed.end(),
                               [&](const char* a) { return tag == a; });
        });
    };
    // An empty list passes, so a face without these tables is accepted. One tag outside the lists,
    // such as "liga", refuses the whole face, even for texts it would not affect. "kern" may stay
    // because PairFits catches the pairs it moves.
    return only(Features(raw, "GSUB"), {"ccmp", "locl", "vert", "vrt2"}) &&
           only(Features(raw, "GPOS"), {"kern", "mark", "mkmk"});
}

// The glyphs of a short text as one layout places them: index and x of each.
struct Placed {
    quint32 index;
    qreal x;
};
std::vector<Placed> LaidOut(const QString& text, const QFont& font) {
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    std::vector<Placed> placed;
    for (const QGlyphRun& run : layout.glyphRuns()) {
        const auto indexes = run.glyphIndexes();
        const auto positions = run.positions();
        for (qsizetype i = 0; i < indexes.size(); ++i) {
            placed.push_back({indexes[i], positions[i].x()});
        }
    }
    return placed;
}

} // namespace

QRect InkedPart(const QImage& coverage) {
    // The bounds start inside out, so right is still -1 when no pixel has ink. Rows are visited
    // downwards, which is why bottom needs no max.
    int left = coverage.width();
    int right = -1;
    int top = coverage.height();
    int bottom = -1;
    for (int y = 0; y < coverage.height(); ++y) {
        const uchar* row = coverage.constScanLine(y);
        for (int x = 0; x < coverage.width(); ++x) {
            if (row[x] != 0) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = y;
            }
        }
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

void tglyphtext::Reset(const QFont& font, int ascent, int cellheight, int margin) {
    font_ = font;
    raw_ = QRawFont::fromFont(font);
    usable_ = raw_.isValid() && SubstitutesOnlyByPairs(raw_);
    ascent_ = ascent;
    cellheight_ = cellheight;
    margin_ = margin;
    // Glyphs hold places in inks_, so the two must be emptied together; a leftover place would
    // point at another face's ink or past the end.
    glyphs_ = {};
    pairs_.assign(static_cast<std::size_t>(kCount) * kCount, 0);
    inks_.clear();
}

// Looks a character up once and keeps the verdict. The index is not checked here, so callers must
// first make sure that c is within kFirst and kCount.
const tglyphtext::Glyph& tglyphtext::GlyphOf(char c) {
    Glyph& g = glyphs_[static_cast<std::size_t>(c - kFirst)];
    if (g.state != 0) {
        return g;
    }
    // Refused until proven usable, so that each early return below leaves a final verdict.
    g.state = 2;
    const QString s(QChar::fromLatin1(c));
    const auto indexes = raw_.glyphIndexesForString(s);
    const auto placed = LaidOut(s, font_);
    // The layout must give exactly the glyph the face maps the character to, at x = 0. Index 0 is
    // the face's missing glyph; the layout might take such a character from another font.
    if (indexes.size() != 1 || indexes[0] == 0 || placed.size() != 1 ||
        placed[0].index != indexes[0] || placed[0].x != 0) {
        return g;
    }
    const auto advances = raw_.advancesForGlyphIndexes(indexes);
    const double advance = advances.value(0).x() * kSubpixels;
    // Positions are summed as whole 64ths, so an advance that is not one would drift: 7.25 pixels
    // is 464 and passes, 7.3 is 467.2 and is refused.
    if (advances.size() != 1 || advance != std::round(advance)) {
        return g;
    }
    g.state = 1;
    g.index = indexes[0];
    g.advance = static_cast<int>(advance);
    return g;
}

bool tglyphtext::PairFits(char a, char b) {
    // Order counts: "AV" and "VA" have separate entries, as kerning may differ between them.
    std::uint8_t& state = pairs_[static_cast<std::size_t>((a - kFirst) * kCount + (b - kFirst))];
    if (state == 0) {
        const Glyph& ga = GlyphOf(a);
        const Glyph& gb = GlyphOf(b);
        const QChar pair[] = {QChar::fromLatin1(a), QChar::fromLatin1(b)};
        const auto placed = LaidOut(QString(pair, 2), font_);
        // The pair fits when both glyphs keep their own index, so nothing was substituted, and the
        // second stands exactly one advance after the first, so nothing was kerned.
        const bool fits = ga.state == 1 && gb.state == 1 && placed.size() == 2 &&
                          placed[0].index == ga.index && placed[1].index == gb.index &&
                          placed[0].x == 0 && placed[1].x * kSubpixels == ga.advance;
        state = fits ? 1 : 2;
    }
    return state == 1;
}

const tglyphtext::Ink& tglyphtext::InkOf(char c, int subpixel) {
    Glyph& g = glyphs_[static_cast<std::size_t>(c - kFirst)];
    if (g.inks.empty()) {
        g.inks.assign(kSubpixels, -1);
    }
    if (g.inks[subpixel] < 0) {
        g.inks[subpixel] = static_cast<int>(inks_.size());
        // The place was taken from the size just before this push. inks_ is a deque, so growing it
        // leaves references handed out earlier valid.
        inks_.push_back(DrawInk(g, subpixel));
    }
    return inks_[static_cast<std::size_t>(g.inks[subpixel])];
}

// Drawn by the painter at its offset in an image as tall as the text's, so that it is cut
// where the text's would be.
tglyphtext::Ink tglyphtext::DrawInk(const Glyph& g, int subpixel) const {
    // The 2 extra pixels cover the fraction of the advance lost in the division and the shift by
    // subpixel, each less than one pixel.
    const int reach = g.advance / kSubpixels + 2 * margin_ + 2;
    QImage drawn(reach, cellheight_ + margin_, QImage::Format_Alpha8);
    drawn.fill(0);
    {
        // The inner block ends the painter before the pixels are read.
        QPainter painter(&drawn);
        painter.setPen(Qt::black);
        QGlyphRun run;
        run.setRawFont(raw_);
        run.setGlyphIndexes({g.index});
        run.setPositions({QPointF(0, 0)});
        painter.drawGlyphRun(QPointF(margin_ + static_cast<qreal>(subpixel) / kSubpixels, ascent_),
                             run);
    }
    const QRect part = InkedPart(drawn);
    Ink ink;
    if (!part.isEmpty()) {
        // left is negative for a glyph that reaches left of its origin. A glyph without ink, such
        // as a space, keeps the zero-sized default.
        ink = {part.left() - margin_, part.top(), part.width(), part.height(), {}};
        for (int y = part.top(); y <= part.bottom(); ++y) {
            const uchar* row = drawn.constScanLine(y);
            // Rows are packed without the image's line padding, so row r starts at r * width in
            // alpha.
            ink.alpha.insert(ink.alpha.end(), row + part.left(), row + part.right() + 1);
        }
    }
    return ink;
}

bool tglyphtext::Strip(std::string_view characters, tglyphstrip& strip) {
    static_assert(tglyphstrip::kSubpixels == kSubpixels && tglyphstrip::kFirst == kFirst &&
                  tglyphstrip::kCount == kCount);
    if (!usable_) {
        return false;
    }
    for (const char a : characters) {
        for (const char b : characters) {
            // A value may put the characters in any order, so every ordered pair is tried, a
            // character with itself included. The range checks come first because GlyphOf and
            // PairFits index by the character.
            if (a < kFirst || a >= kFirst + kCount || b < kFirst || b >= kFirst + kCount ||
                GlyphOf(a).state != 1 || !PairFits(a, b)) {
                return false;
            }
        }
    }
    strip.margin = margin_;
    strip.cellheight = cellheight_;
    std::array<int, kCount> advances{};
    for (const char c : characters) {
        advances[static_cast<std::size_t>(c - kFirst)] = GlyphOf(c).advance;
    }
    strip.Arrange(advances);
    // Drawn for the strip alone: the face keeps only the inks its own texts use.
    for (const char c : characters) {
        const Glyph& g = GlyphOf(c);
        for (const int s : strip.Offsets(c)) {
            const Ink ink = DrawInk(g, s);
            strip.SetInk(c, s, ink.left, ink.top, ink.width, ink.height, ink.alpha.data());
        }
    }
    return strip.Whole();
}

bool tglyphtext::Compose(const std::string& text, QImage& coverage, int& width, QRect& inked) {
    if (!usable_) {
        return false;
    }
    int advance = 0;
    // The whole text is checked before any output is touched, so a refusal leaves coverage, width
    // and inked as they were. Bytes of multi-byte UTF-8 characters fall outside the range and
    // refuse the text. An empty text passes with width 0.
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c < kFirst || c >= kFirst + kCount || GlyphOf(c).state != 1 ||
            (i > 0 && !PairFits(text[i - 1], c))) {
            return false;
        }
        advance += GlyphOf(c).advance;
    }
    // Rounds to the nearest pixel, halves up: 467 gives 7 and 480, which is 7.5 pixels, gives 8.
    width = (advance + kSubpixels / 2) / kSubpixels;
    const QSize size(width + 2 * margin_, cellheight_ + margin_);
    if (coverage.size() != size || coverage.format() != QImage::Format_Alpha8) {
        coverage = QImage(size, QImage::Format_Alpha8);
    }
    coverage.fill(0);
    inked = QRect();
    int x = 0;
    for (const char c : text) {
        // x is the pen position in 64ths: at 467 the glyph is drawn at offset 19 and placed 7
        // whole pixels along.
        const Ink& ink = InkOf(c, x % kSubpixels);
        const int left = margin_ + x / kSubpixels + ink.left;
        x += GlyphOf(c).advance;
        inked |= QRect(left, ink.top, ink.width, ink.height) & QRect(QPoint(), size);
        for (int row = 0; row < ink.height; ++row) {
            // Rows need no clipping, since DrawInk used an image of this same height; columns do,
            // as an overhang may pass either side.
            uchar* to = coverage.scanLine(ink.top + row);
            const std::uint8_t* from = ink.alpha.data() + row * ink.width;
            for (int i = std::max(0, -left); i < ink.width && left + i < size.width(); ++i) {
                // As the painter blends a glyph over what the ones before it left.
                const int a = from[i];
                uchar& d = to[left + i];
                if (a != 0) {
                    // Overlapping inks add up without exceeding 255: 128 over 100 gives 128 + 50 =
                    // 178. For d = 0 the formula gives a as well, so the short cut changes
                    // nothing.
                    d = d == 0 ? static_cast<uchar>(a)
                               : static_cast<uchar>(a + (d * (255 - a) + 127) / 255);
                }
            }
        }
    }
    return true;
}

} // namespace zimo
