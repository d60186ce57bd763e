#include <QFontInfo>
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
    EXPECT_EQ(CodeToFontStyle(17 | 2 | 32), (tfontstyle{true, true, false, false}));
}

TEST(Fonts, SubstitutesKeepTheProgramsNames) {
    const QFont arial = ToQFont({"Arial", 8, {}});
    EXPECT_EQ(arial.family(), "Arial");
    EXPECT_EQ(QFontInfo(arial).family(), "Liberation Sans");
    const QFont gothic = ToQFont({"ＭＳ Ｐゴシック", 9, {}});
    EXPECT_EQ(QFontInfo(gothic).family(), "IPAPGothic");
}

TEST(Fonts, SizesAreInPointsAtNinetySixDotsPerInch) {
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
            EXPECT_TRUE(x >= 5 && x < 5 + w + 1 && y >= 3 && y < 3 + h) << x << "," << y;
            EXPECT_EQ(RedOf(c), 255) << "red ink on white keeps full red";
        }
    }
    EXPECT_GT(inked, 20);
}

} // namespace
} // namespace zimo
