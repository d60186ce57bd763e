// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "bitmap/graphicops.h"
#include "bitmap/premultiplied.h"

namespace zimo {
namespace {

// One pixel drawn over black and over white, and the premultiplied pixel that, blended
// over anything, gives what the drawing would.
TEST(Premultiplied, AlphaIsWhatDoesNotShowThrough) {
    struct tcase {
        const char* name;
        tcolor overblack;
        tcolor overwhite;
        QRgb expected;
    } cases[] = {
        {"opaque", MakeColor(10, 200, 30), MakeColor(10, 200, 30), qRgba(10, 200, 30, 255)},
        {"clear", MakeColor(0, 0, 0), MakeColor(255, 255, 255), qRgba(0, 0, 0, 0)},
        {"half white wash", MakeColor(127, 127, 127), MakeColor(255, 255, 255),
         qRgba(127, 127, 127, 127)},
        // Channels whose shares of the beneath part by truncation: the middle share is
        // the pixel's, the larger one starts one higher.
        {"channels apart", MakeColor(50, 60, 70), MakeColor(177, 188, 197), qRgba(50, 61, 70, 128)},
    };
    for (const tcase& c : cases) {
        tbitmapex black;
        tbitmapex white;
        black.Allocate(1, 1, 24);
        white.Allocate(1, 1, 24);
        black.SetPixel(0, 0, c.overblack);
        white.SetPixel(0, 0, c.overwhite);
        QImage out;
        PremultipliedFrom(black, white, out);
        ASSERT_EQ(out.format(), QImage::Format_ARGB32_Premultiplied) << c.name;
        // The stored value, not the unpremultiplied one pixel() gives.
        EXPECT_EQ(reinterpret_cast<const QRgb*>(out.constScanLine(0))[0], c.expected) << c.name;
    }
    tbitmapex wider;
    wider.Allocate(2, 1, 24);
    tbitmapex one;
    one.Allocate(1, 1, 24);
    QImage out(1, 1, QImage::Format_ARGB32_Premultiplied);
    PremultipliedFrom(one, wider, out);
    EXPECT_TRUE(out.isNull()) << "pictures of two sizes";
}

} // namespace
} // namespace zimo
