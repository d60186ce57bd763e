// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "bitmap/blend.h"
#include "bitmap/screenbitmap.h"

namespace zimo {
namespace {

// Checks the bitmap class, the blending of two bitmaps and the exchange with Qt images. The bitmap
// tests look at raw bytes as well as pixels, so that the row layout, the packing of indices and
// the copying of shared storage are fixed, not just what is read back. The blend tests compare
// each channel with a truncated weighted mean, and the image tests go from a QImage to a bitmap
// and, for a palette, back again. This helper gives many of them a 24-bit bitmap of one colour.
tbitmapex Filled(int w, int h, tcolor color) {
    tbitmapex b;
    b.Allocate(w, h, 24);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            b.SetPixel(x, y, color);
        }
    }
    return b;
}

TEST(Bitmapex, NewBitmapIsOnePixelOfEightBits) {
    tbitmapex b;
    EXPECT_EQ(b.GetWidth(), 1);
    EXPECT_EQ(b.GetHeight(), 1);
    EXPECT_EQ(b.BitCount(), 8);
    EXPECT_EQ(b.Header().clrused, 2u);
    EXPECT_EQ(b.Header().size, 40u);
}

TEST(Bitmapex, StorageParametersAreChecked) {
    tbitmapex b;
    EXPECT_THROW(b.Allocate(0, 5, 24), EtbitmapexInvalidDIBPara);
    EXPECT_THROW(b.Allocate(5, 0, 24), EtbitmapexInvalidDIBPara);
    EXPECT_THROW(b.Allocate(5, 5, 16), EtbitmapexInvalidDIBPara);
    // An eight-bit index reaches 256 entries at most, so 257 is the first count to refuse.
    EXPECT_THROW(b.Allocate(5, 5, 8, 257), EtbitmapexInvalidDIBPara);
    EXPECT_EQ(b.GetWidth(), 1) << "a refused request keeps the old storage";
}

TEST(Bitmapex, RowsAreFourByteAlignedBlueGreenRed) {
    for (RowOrder order : {RowOrder::TopDown, RowOrder::BottomUp}) {
        tbitmapex b;
        b.Allocate(5, 3, 24, 0, order);
        // Five pixels of three bytes make 15, rounded up to the next multiple of four.
        EXPECT_EQ(b.Stride(), 16);
        b.SetPixel(1, 0, MakeColor(0x11, 0x22, 0x33));
        // Bottom-up storage puts the top row last: with three rows it starts at byte 2 * 16 = 32.
        const std::size_t row = order == RowOrder::TopDown ? 0 : 2 * 16;
        // Pixel 1 starts at byte 3 of its row, with blue first and red last.
        EXPECT_EQ(b.Bits()[row + 3], 0x33);
        EXPECT_EQ(b.Bits()[row + 4], 0x22);
        EXPECT_EQ(b.Bits()[row + 5], 0x11);
        EXPECT_EQ(b.GetPixel(1, 0), MakeColor(0x11, 0x22, 0x33));
    }
}

TEST(Bitmapex, IndexedPixelsPackAsTheLayoutSays) {
    tbitmapex four;
    four.Allocate(3, 1, 4);
    four.SetPixel(0, 0, 0xA);
    four.SetPixel(1, 0, 0x5);
    four.SetPixel(2, 0, 0xF);
    // The left pixel takes the high half of a byte: 0xA and 0x5 give 0xA5, and the third pixel
    // leaves the low half of the next byte zero.
    EXPECT_EQ(four.Bits()[0], 0xA5);
    EXPECT_EQ(four.Bits()[1], 0xF0);
    EXPECT_EQ(four.GetPixel(1, 0), 5);

    tbitmapex one;
    one.Allocate(10, 1, 1);
    one.SetPixel(0, 0, 1);
    one.SetPixel(9, 0, 1);
    // The leftmost pixel is the top bit. Pixel 9 is the second of the second byte, so 0x80 shifted
    // right by one gives 0x40.
    EXPECT_EQ(one.Bits()[0], 0x80);
    EXPECT_EQ(one.Bits()[1], 0x40);
    EXPECT_EQ(one.GetPixel(9, 0), 1);
    EXPECT_EQ(one.GetPixel(8, 0), 0);

    tbitmapex eight;
    eight.Allocate(2, 2, 8, 256);
    eight.SetPixel(1, 1, 200);
    EXPECT_EQ(eight.GetPixel(1, 1), 200) << "an index, not a colour";
}

TEST(Bitmapex, PositionsOutsideTheImageAreRefused) {
    tbitmapex b = Filled(4, 3, 0);
    // One step beyond each side of a 4 by 3 image: right, left, bottom and top.
    for (auto [x, y] : {std::pair{4, 0}, {-1, 0}, {0, 3}, {0, -1}}) {
        try {
            b.GetPixel(x, y);
            // Reached only when the read did not throw. The try block is used here because the
            // message is checked too, letter for letter.
            ADD_FAILURE() << x << "," << y;
        } catch (const EtbitmapexPixelPositionRange& e) {
            EXPECT_STREQ(e.what(), "encounted error.");
        }
        EXPECT_THROW(b.SetPixel(x, y, 0), EtbitmapexPixelPositionRange);
    }
}

TEST(Bitmapex, SharedStorageIsCopiedOnTheFirstWrite) {
    tbitmapex a = Filled(2, 2, 7);
    tbitmapex b;
    b.Assign(&a);
    EXPECT_TRUE(b.SharesStorageWith(a));
    EXPECT_EQ(a.ShareCount(), 2);
    // The write must first give b its own copy: a keeps its 7, and b's untouched pixels still hold
    // the 7 they shared.
    b.SetPixel(0, 0, 9);
    EXPECT_FALSE(b.SharesStorageWith(a));
    EXPECT_EQ(a.GetPixel(0, 0), 7);
    EXPECT_EQ(b.GetPixel(0, 0), 9);
    EXPECT_EQ(b.GetPixel(1, 1), 7);
    EXPECT_EQ(a.ShareCount(), 1);
}

TEST(Bitmapex, AssignNothingOrItself) {
    tbitmapex a = Filled(3, 3, 1);
    a.Assign(&a);
    EXPECT_EQ(a.GetWidth(), 3);
    tbitmapex b(a);
    // Assigning null brings back the one-pixel, eight-bit state of a new bitmap and lets go of the
    // shared storage, so a's count falls to 1.
    b.Assign(nullptr);
    EXPECT_EQ(b.GetWidth(), 1);
    EXPECT_EQ(b.BitCount(), 8);
    EXPECT_EQ(a.ShareCount(), 1);
    a.AssignTo(b);
    EXPECT_TRUE(b.SharesStorageWith(a));
}

TEST(Blend, AveragesEachChannelRoundingDown) {
    tbitmapex target = Filled(3, 2, MakeColor(255, 10, 3));
    const tbitmapex overlay = Filled(3, 2, MakeColor(0, 20, 0));
    // Shares the target's storage before the blend, which therefore has to write to a copy.
    tbitmapex other(target);
    ASSERT_TRUE(Blend(target, overlay, 0.5));
    // 127.5 becomes 127 and 1.5 becomes 1, while 10 and 20 meet exactly at 15.
    EXPECT_EQ(target.GetPixel(2, 1), MakeColor(127, 15, 1));
    EXPECT_EQ(other.GetPixel(2, 1), MakeColor(255, 10, 3)) << "sharers keep their pixels";
}

// Every pair of channel values, for the panels' half and half and for other ratios.
TEST(Blend, EveryPairOfValuesMixesAsTheFormulaSays) {
    for (const double ratio : {0.5, 0.25, 0.7, 1.0 / 3}) {
        tbitmapex target;
        tbitmapex overlay;
        target.Allocate(256, 256, 24);
        overlay.Allocate(256, 256, 24);
        for (int y = 0; y < 256; ++y) {
            for (int x = 0; x < 256; ++x) {
                // Red and green pair each x with each y, in opposite roles. Blue does so too,
                // since for a fixed x the value x ^ y takes all 256 values as y runs.
                target.SetPixel(x, y, MakeColor(x, y, 255 - x));
                overlay.SetPixel(x, y, MakeColor(y, x, x ^ y));
            }
        }
        ASSERT_TRUE(Blend(target, overlay, ratio));
        // The cast drops the fraction: 255 over 0 at ratio 0.25 is 191.25, so 191.
        const auto mix = [ratio](int a, int b) {
            return static_cast<int>(a * (1 - ratio) + b * ratio);
        };
        // Mismatches are counted, so a broken formula gives one failure per ratio instead of up to
        // 65536.
        int wrong = 0;
        for (int y = 0; y < 256; ++y) {
            for (int x = 0; x < 256; ++x) {
                const tcolor expected = MakeColor(mix(x, y), mix(y, x), mix(255 - x, x ^ y));
                wrong += target.GetPixel(x, y) != expected ? 1 : 0;
            }
        }
        EXPECT_EQ(wrong, 0) << "ratio " << ratio;
    }
}

TEST(Blend, IdenticalBitmapsLeaveTheTargetAsItWas) {
    tbitmapex target = Filled(4, 4, MakeColor(1, 128, 255));
    // The same object is source and destination, so no pixel may be read after it was changed by
    // more than its own mix.
    ASSERT_TRUE(Blend(target, target, 0.5));
    EXPECT_EQ(target.GetPixel(3, 3), MakeColor(1, 128, 255));
}

TEST(Blend, UnequalSizesDoNothing) {
    tbitmapex target = Filled(73, 30, MakeColor(200, 0, 0));
    // One row short is enough to refuse, and the target must then be untouched.
    const tbitmapex overlay = Filled(73, 29, 0);
    EXPECT_FALSE(Blend(target, overlay, 0.5));
    EXPECT_EQ(target.GetPixel(0, 0), MakeColor(200, 0, 0));
}

TEST(ScreenBitmap, DeepDisplaysGiveTwentyFourBits) {
    for (QImage::Format format : {QImage::Format_RGB16, QImage::Format_RGB32, QImage::Format_ARGB32,
                                  QImage::Format_RGB888}) {
        QImage image(5, 2, format);
        image.fill(QColor(255, 0, 0));
        image.setPixelColor(4, 1, QColor(0, 0, 255));
        tbitmapex b;
        AssignFromScreenBitmap(b, image);
        EXPECT_EQ(b.BitCount(), 24) << format;
        // Red is the low byte of a colour, so full red is plain 255.
        EXPECT_EQ(b.GetPixel(0, 0), 255);
        EXPECT_EQ(b.GetPixel(4, 1), MakeColor(0, 0, 255));
    }
}

TEST(ScreenBitmap, PaletteImagesKeepIndicesAndTable) {
    QImage image(3, 1, QImage::Format_Indexed8);
    image.setColorTable({qRgb(0, 0, 0), qRgb(166, 202, 240)});
    image.fill(1);
    tbitmapex b;
    AssignFromScreenBitmap(b, image);
    EXPECT_EQ(b.BitCount(), 8);
    // The pixel stays an index into the table; the colour itself is found in entry 1.
    EXPECT_EQ(b.GetPixel(2, 0), 1);
    EXPECT_EQ(b.ColorTableEntry(1).blue, 240);
    EXPECT_EQ(b.Header().clrused, 256u) << "a palette depth counts all its entries";

    QImage back;
    AssignToScreenBitmap(b, back);
    // Going back, the index is resolved through the table again, which shows that both survived.
    EXPECT_EQ(back.pixel(2, 0), qRgb(166, 202, 240));
}

TEST(ScreenBitmap, UnknownDepthIsRefused) {
    QImage image(2, 2, QImage::Format_RGBA64);
    tbitmapex b;
    EXPECT_THROW(AssignFromScreenBitmap(b, image), EtbitmapexInvalidDIBPara);
}

TEST(ScreenBitmap, BlendOfScreenBitmaps) {
    QImage target(2, 2, QImage::Format_RGB32);
    target.fill(QColor(255, 100, 0));
    QImage overlay(2, 2, QImage::Format_RGB32);
    overlay.fill(QColor(0, 51, 255));
    ASSERT_TRUE(Blend(target, overlay, 0.5));
    // Per channel: 255 and 0 give 127, 100 and 51 give 75.5 and so 75, 0 and 255 give 127.
    EXPECT_EQ(target.pixelColor(1, 1), QColor(127, 75, 127));

    QImage small(2, 1, QImage::Format_RGB32);
    small.fill(Qt::black);
    EXPECT_FALSE(Blend(target, small, 0.5));
    EXPECT_EQ(target.pixelColor(1, 1), QColor(127, 75, 127));
}

} // namespace
} // namespace zimo
