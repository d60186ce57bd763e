/*
 * Checks font conversion, text measuring and text drawing on real Qt fonts, reading the pixels
 * back from a bitmap. The first tests pin down the style codes, the substituted families and the
 * pixel sizes. Widths are measured without the style while drawing applies it, so the last test
 * builds two QFonts for each case, one for each path. That test compares a reused face with a
 * plain QPainter pixel by pixel. The results depend on the fonts installed where the tests run.
 */
#include <QFontInfo>
#include <QFontMetrics>
#include <QPainter>
#include <gtest/gtest.h>

#include "display/fonts.h"
#include "display/graphicops.h"

namespace zimo {
namespace {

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
    // 17 | 2 | 32 is 51; bits 2 and 32 stand for no style and are dropped, which leaves 1 + 16,
    // the first two flags.
    EXPECT_EQ(CodeToFontStyle(17 | 2 | 32), (tfontstyle{true, true, false, false}));
}

TEST(Fonts, SubstitutesKeepTheProgramsNames) {
    const QFont arial = ToQFont({"Arial", 8, {}});
    EXPECT_EQ(arial.family(), "Arial");
    // QFont gives back the family that was asked for, QFontInfo the one that was matched, so this
    // holds only where the substitute font is installed.
    EXPECT_EQ(QFontInfo(arial).family(), "Liberation Sans");
    const QFont gothic = ToQFont({"ＭＳ Ｐゴシック", 9, {}});
    EXPECT_EQ(QFontInfo(gothic).family(), "IPAPGothic");
}

TEST(Fonts, SizesAreInPointsAtNinetySixDotsPerInch) {
    // 8 * 96 / 72 is 10.67, rounded to 11; 9 points give exactly 12.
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
            if (c == 16777215) {
                continue;
            }
            ++inked;
            // The cell is w by h from (5, 3), with one more column allowed on the right.
            EXPECT_TRUE(x >= 5 && x < 5 + w + 1 && y >= 3 && y < 3 + h) << x << "," << y;
            EXPECT_EQ(RedOf(c), 255) << "red ink on white keeps full red";
        }
    }
    // Without a minimum of ink, a DrawText that paints nothing would pass the loop above.
    EXPECT_GT(inked, 20);
}

// The ink of every text, drawn black on white, is the painter's own drawing of it,
// whether the face lays the text out anew or blends in what it kept of it.
TEST(Fonts, AFaceDrawsWhatThePainterDraws) {
    const tfont fonts[] = {{"Arial", 8, {}},
                           {"Arial", 8, {true, false, false, false}},
                           {"Arial", 9, {false, true, false, false}},
                           {"Arial", 8, {false, false, true, true}},
                           {"ＭＳ Ｐゴシック", 9, {}}};
    // Enough texts to push the first ones out of what a face keeps, then those again.
    const char* texts[] = {"21,867B/sec", "0:00:05", "0 00 05", "Time Plus",   "テレホーダイ",
                           "57,600bps",   "0:00:05", "",        "21,867B/sec", "1B/sec"};
    for (const tfont& font : fonts) {
        // One face serves all the texts of a font, so a repeated text can come from what the face
        // kept.
        tfontface face;
        face.Use(font);
        const QFont styled = ToQFont(font, true);
        for (const char* text : texts) {
            SCOPED_TRACE(font.name + " " + std::to_string(FontStyleToCode(font.style)) + " \"" +
                         text + "\"");
            const QString s = QString::fromUtf8(text);
            EXPECT_EQ(face.TextWidthOf(text),
                      QFontMetrics(ToQFont(font, false)).horizontalAdvance(s));
            tbitmapex drawn;
            SetSize(drawn, 90, 24);
            FillRect(drawn, 0, 0, 90, 24, 16777215);
            face.Draw(drawn, 6, 3, text, 0);
            QImage painted(90, 24, QImage::Format_Alpha8);
            painted.fill(0);
            {
                QPainter painter(&painted);
                painter.setFont(styled);
                painter.setPen(Qt::black);
                // QPainter places text by its baseline and Draw by its top, so the ascent is added
                // to 3.
                painter.drawText(6, 3 + QFontMetrics(styled).ascent(), s);
            }
            int differing = 0;
            for (int y = 0; y < 24; ++y) {
                for (int x = 0; x < 90; ++x) {
                    // The alpha image holds ink coverage, and black on white leaves 255 minus it:
                    // coverage 64 gives grey 191.
                    const int expected = 255 - painted.constScanLine(y)[x];
                    differing += drawn.GetPixel(x, y) != MakeColor(expected, expected, expected);
                }
            }
            EXPECT_EQ(differing, 0);
        }
    }
}

} // namespace
} // namespace zimo
