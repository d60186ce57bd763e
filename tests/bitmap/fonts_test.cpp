// SPDX-License-Identifier: GPL-3.0-or-later
#include <QFontInfo>
#include <QFontMetrics>
#include <QPainter>
#include <gtest/gtest.h>

#include "bitmap/fonts.h"
#include "bitmap/graphicops.h"
#include "core/text.h"

namespace zimo {
namespace {

// Checks how font descriptions become Qt fonts and how text is measured and drawn. Style codes
// must survive the trip both ways, sizes must come out in the expected pixels, and ink must stay
// in its cell. The larger tests hold a font face against QPainter and QFontMetrics, pixel by pixel
// and width by width. They reuse one face for many texts, so that what it keeps from earlier ones
// is tested as well.
TEST(FontStyle, CodesSumTheirBitValues) {
    struct Case {
        tfontstyle style;
        int code;
    };
    for (const Case& c :
         {Case{{}, 0}, Case{{true, false, false, false}, 1}, Case{{true, true, false, false}, 17},
          Case{{false, false, true, true}, 4352}, Case{{true, true, true, true}, 4369}}) {
        EXPECT_EQ(FontStyleToCode(c.style), c.code);
        EXPECT_EQ(CodeToFontStyle(c.code), c.style);
    }
    EXPECT_EQ(CodeToFontStyle(2), tfontstyle{}) << "bit value 2 means nothing";
    EXPECT_EQ(CodeToFontStyle(17 | 2 | 32), (tfontstyle{true, true, false, false}));
}

TEST(Fonts, SubstitutesKeepTheProgramsNames) {
    const QFont arial = ToQFont({"Arial", 8, {}});
    // QFont gives back the name that was asked for, while QFontInfo tells which installed font was
    // matched, so these checks need the substitute fonts on the machine.
    EXPECT_EQ(arial.family(), "Arial");
    EXPECT_EQ(QFontInfo(arial).family(), "Liberation Sans");
    const QFont gothic = ToQFont({"ＭＳ Ｐゴシック", 9, {}});
    EXPECT_EQ(QFontInfo(gothic).family(), "IPAPGothic");
}

TEST(Fonts, SizesAreInPointsAtNinetySixDotsPerInch) {
    // A point is 1/72 inch: 8 * 96 / 72 = 10.67 rounds to 11, and 9 points make exactly 12.
    EXPECT_EQ(ToQFont({"Arial", 8, {}}).pixelSize(), 11);
    EXPECT_EQ(ToQFont({"Arial", 9, {}}).pixelSize(), 12);
}

TEST(Fonts, MeasuringIgnoresTheStyle) {
    const tfont plain{"Arial", 8, {}};
    const tfont bold{"Arial", 8, {true, false, false, false}};
    EXPECT_GT(TextWidthOf("0:00:00", plain), 20);
    EXPECT_EQ(TextWidthOf("Total.Prov", bold), TextWidthOf("Total.Prov", plain));
    EXPECT_GT(TextWidthOf("Total.Prov", plain), TextWidthOf("Sent", plain));
    EXPECT_GE(TextHeightOf("Sent", plain), 11);
}

TEST(Fonts, TextInksOnlyItsCellInItsColour) {
    tbitmapex b;
    SetSize(b, 60, 20);
    FillRect(b, 0, 0, 60, 20, 16777215);
    const tfont font{"Arial", 8, {}};
    DrawText(b, 5, 3, "Sent", font, 255);
    const int w = TextWidthOf("Sent", font);
    const int h = TextHeightOf("Sent", font);
    int inked = 0;
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 60; ++x) {
            const tcolor c = b.GetPixel(x, y);
            // White is the untouched background; anything else counts as ink, however faint.
            if (c == 16777215) {
                continue;
            }
            ++inked;
            // One column more than the measured width is allowed on the right, but none on the
            // left and no row above or below.
            EXPECT_TRUE(x >= 5 && x < 5 + w + 1 && y >= 3 && y < 3 + h) << x << "," << y;
            // Smoothed edges mix red with white, which both have full red, so only green and blue
            // may vary.
            EXPECT_EQ(RedOf(c), 255) << "red ink on white keeps full red";
        }
    }
    // Without this the loop would also pass for a text that was never drawn.
    EXPECT_GT(inked, 20);
}

// How many pixels of the text drawn black on white by the face differ from the painter's
// own drawing of it.
int DifferingFromThePainter(tfontface& face, const tfont& font, const std::string& text) {
    tbitmapex drawn;
    SetSize(drawn, 110, 24);
    FillRect(drawn, 0, 0, 110, 24, 16777215);
    face.Draw(drawn, 6, 3, text, 0);
    // The style is asked for here, while PaintersWidth leaves it out, as measuring does.
    const QFont styled = ToQFont(font, true);
    // One byte of coverage a pixel, from 0 for no ink to 255 for full ink, on a canvas as large as
    // the face's.
    QImage painted(110, 24, QImage::Format_Alpha8);
    painted.fill(0);
    {
        // The inner block ends the painter before the image is read.
        QPainter painter(&painted);
        painter.setFont(styled);
        painter.setPen(Qt::black);
        // The painter places text by its baseline, so the ascent is added to the top row 3 that
        // the face was given.
        painter.drawText(6, 3 + QFontMetrics(styled).ascent(), QString::fromUtf8(text));
    }
    int differing = 0;
    for (int y = 0; y < 24; ++y) {
        for (int x = 0; x < 110; ++x) {
            // Black ink on white: coverage 0 leaves 255, coverage 64 leaves 191 and full coverage
            // gives 0.
            const int expected = 255 - painted.constScanLine(y)[x];
            differing += drawn.GetPixel(x, y) != MakeColor(expected, expected, expected);
        }
    }
    return differing;
}

int PaintersWidth(const tfont& font, const std::string& text) {
    return QFontMetrics(ToQFont(font, false)).horizontalAdvance(QString::fromUtf8(text));
}

// The ink and width of every text are the painter's, whether the face lays the text out
// anew, composes it from glyphs or blends in what it kept of it.
TEST(Fonts, AFaceDrawsWhatThePainterDraws) {
    const tfont fonts[] = {{"Arial", 8, {}},
                           {"Arial", 8, {true, false, false, false}},
                           {"Arial", 9, {false, true, false, false}},
                           {"Arial", 8, {false, false, true, true}},
                           {"ＭＳ Ｐゴシック", 9, {}}};
    // Enough texts to push the first ones out of what a face keeps, then those again;
    // kerned pairs ("Te", "AV") and ligatures ("fi") among them.
    const char* texts[] = {"21,867B/sec", "0:00:05",  "0 00 05",   "Time Plus", "テレホーダイ",
                           "57,600bps",   "AVTe fi",  "",          "0:00:05",   "21,867B/sec",
                           "1B/sec",      "1,230Yen", "Total.Prov"};
    for (const tfont& font : fonts) {
        // One face serves the whole list of texts; a new one for each text would never draw from
        // what it kept.
        tfontface face;
        face.Use(font);
        for (const char* text : texts) {
            SCOPED_TRACE(font.name + " " + std::to_string(FontStyleToCode(font.style)) + " \"" +
                         text + "\"");
            EXPECT_EQ(face.TextWidthOf(text), PaintersWidth(font, text));
            EXPECT_EQ(DifferingFromThePainter(face, font, text), 0);
        }
    }
}

// The numbers the panels animate, at every place their digits fall.
TEST(Fonts, AnimatedNumbersAreThePaintersToo) {
    for (const tfont& font :
         {tfont{"Arial", 8, {}}, tfont{"Arial", 11, {}}, tfont{"ＭＳ Ｐゴシック", 9, {}}}) {
        tfontface face;
        face.Use(font);
        // A fixed start gives the same texts on each run, so a failure can be repeated. The
        // unsigned product wraps at 32 bits, which is well defined.
        std::uint32_t n = 12345;
        for (int i = 0; i < 300; ++i) {
            n = n * 1103515245u + 12345u;
            // The first 100 rates have up to four digits, the rest up to eight.
            const std::string rate =
                GroupDigits(std::to_string(n % (i < 100 ? 10000 : 100000000))) + "B/sec";
            // The first separator alternates between colon and space, and adding 10 keeps the
            // later fields at two digits.
            const std::string clock = std::to_string(n % 10) + (i % 2 ? ":" : " ") +
                                      std::to_string(10 + n % 50) + ":" +
                                      std::to_string(10 + n % 49);
            for (const std::string& text : {rate, clock}) {
                SCOPED_TRACE(font.name + " " + std::to_string(font.size) + " \"" + text + "\"");
                // Stops at the first mismatch, where the trace names font, size and text, instead
                // of repeating it for hundreds of others.
                ASSERT_EQ(face.TextWidthOf(text), PaintersWidth(font, text));
                ASSERT_EQ(DifferingFromThePainter(face, font, text), 0);
            }
        }
    }
}

} // namespace
} // namespace zimo
