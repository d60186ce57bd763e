// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <vector>

#include "platform/zpixmap.h"

namespace zimo {
namespace {

// Checks the conversion between raw X pixel rows and pictures in both directions. For reading,
// Rows encodes four pixels by hand in each layout and ZPixmapToImage has to decode them. For
// writing, the output of BgrToZPixmap is read back with ZPixmapToImage, so a fault in reading can
// fail that test too. The alpha test compares the bytes themselves, and layouts that cannot be
// converted have to be refused.
constexpr ZPixmapFormat kRgb565{16, 32, false, 0xF800, 0x07E0, 0x001F};

// Two rows of two pixels, each row padded to the format's scan-line pad.
std::vector<std::uint8_t> Rows(const ZPixmapFormat& format, std::vector<std::uint32_t> pixels) {
    const int bytes = format.bitsperpixel / 8;
    // Rounds the row up to whole pads, in bits, then turns it into bytes. At 24 bits with a pad of
    // 32, two pixels take 48 bits, which become 64, so the stride is 8 bytes of which 6 hold
    // pixels.
    const int stride = (2 * format.bitsperpixel + format.scanlinepad - 1) / format.scanlinepad *
                       format.scanlinepad / 8;
    // The filler stays in the padding, so a reader that ignored the stride would pick up 0xEE as
    // colour.
    std::vector<std::uint8_t> data(static_cast<std::size_t>(2 * stride), 0xEE);
    for (int i = 0; i < 4; ++i) {
        std::uint8_t* p = data.data() + (i / 2) * stride + (i % 2) * bytes;
        for (int b = 0; b < bytes; ++b) {
            // Picks the byte that belongs at place b: 0xF800 in 16 bits is stored as 00 F8 with
            // the least significant byte first, and as F8 00 with the most significant first.
            const int shift = 8 * (format.msbfirst ? bytes - 1 - b : b);
            p[b] = static_cast<std::uint8_t>(pixels[static_cast<std::size_t>(i)] >> shift);
        }
    }
    return data;
}

TEST(ZPixmap, ChannelsOfEveryLayoutBecomeEightBits) {
    struct Case {
        const char* name;
        ZPixmapFormat format;
        std::vector<std::uint32_t> pixels;
    };
    // Each case: white, black, then red 24 / green 12 / blue 4 of 31, 63 and 31 (that
    // is 197, 49, 33), then a channel each at its largest.
    const Case cases[] = {
        {"565", kRgb565, {0xFFFF, 0x0000, (24u << 11) | (12u << 5) | 4u, 0xF800}},
        {"565 most significant byte first",
         {16, 32, true, 0xF800, 0x07E0, 0x001F},
         {0xFFFF, 0x0000, (24u << 11) | (12u << 5) | 4u, 0xF800}},
        {"555",
         {16, 32, false, 0x7C00, 0x03E0, 0x001F},
         {0x7FFF, 0x0000, (24u << 10) | (6u << 5) | 4u, 0x7C00}},
        {"888 in 32 bits",
         {32, 32, false, 0xFF0000, 0x00FF00, 0x0000FF},
         {0xFFFFFF, 0x000000, 0xC53121, 0xFF0000}},
        {"888 in 24 bits, rows padded",
         {24, 32, false, 0xFF0000, 0x00FF00, 0x0000FF},
         {0xFFFFFF, 0x000000, 0xC53121, 0xFF0000}},
    };
    for (const Case& c : cases) {
        const auto data = Rows(c.format, c.pixels);
        const QImage image = ZPixmapToImage(data.data(), data.size(), 2, 2, c.format);
        ASSERT_FALSE(image.isNull()) << c.name;
        EXPECT_EQ(image.pixel(0, 0), qRgb(255, 255, 255)) << c.name;
        EXPECT_EQ(image.pixel(1, 0), qRgb(0, 0, 0)) << c.name;
        // The expected values need scaling with rounding to the nearest: 24 * 255 / 31 is 197.4,
        // 12 * 255 / 63 is 48.6 and 4 * 255 / 31 is 32.9. Cutting off would give 48 and 32, and
        // filling the low bits by repeating the high ones would give 198 for red.
        const QRgb mixed = image.pixel(0, 1);
        EXPECT_EQ(qRed(mixed), 197) << c.name;
        // Green has 5 bits in 555: 6 of 31 is 49 too.
        EXPECT_EQ(qGreen(mixed), 49) << c.name;
        EXPECT_EQ(qBlue(mixed), 33) << c.name;
        EXPECT_EQ(image.pixel(1, 1), qRgb(255, 0, 0)) << c.name;
    }
}

TEST(ZPixmap, LayoutsItCannotReadGiveNoImage) {
    const auto data = Rows(kRgb565, {0, 0, 0, 0});
    // Two rows of 4 bytes need all 8, so with 7 the last pixel is incomplete.
    EXPECT_TRUE(ZPixmapToImage(data.data(), data.size() - 1, 2, 2, kRgb565).isNull())
        << "too short";
    ZPixmapFormat indexed = kRgb565;
    // The 8 bytes would be enough for two padded rows at this size too, so the refusal comes from
    // the pixel size and not from the length.
    indexed.bitsperpixel = 8;
    EXPECT_TRUE(ZPixmapToImage(data.data(), data.size(), 2, 2, indexed).isNull());
    ZPixmapFormat maskless = kRgb565;
    // A channel without bits has no largest value to scale by.
    maskless.greenmask = 0;
    EXPECT_TRUE(ZPixmapToImage(data.data(), data.size(), 2, 2, maskless).isNull());
}

TEST(ZPixmap, PixelsBecomeTheLayoutTheServerReads) {
    QImage colours(3, 2, QImage::Format_RGB32);
    const QRgb values[] = {qRgb(255, 255, 255), qRgb(0, 0, 0),   qRgb(197, 49, 33),
                           qRgb(255, 0, 0),     qRgb(0, 255, 0), qRgb(1, 2, 254)};
    for (int i = 0; i < 6; ++i) {
        colours.setPixel(i % 3, i / 3, values[i]);
    }
    const QImage bgr = colours.convertToFormat(QImage::Format_BGR888);
    // The stride has to be passed on, as QImage aligns its lines to 4 bytes: three pixels take 9
    // bytes but a line takes 12. The pixels are only pointed to, so bgr must outlive them.
    const BgrPixels pixels{bgr.constBits(), 3, 2, static_cast<int>(bgr.bytesPerLine())};
    const ZPixmapFormat layouts[] = {{32, 32, false, 0xFF0000, 0x00FF00, 0x0000FF},
                                     {32, 32, true, 0xFF0000, 0x00FF00, 0x0000FF},
                                     {24, 32, false, 0xFF0000, 0x00FF00, 0x0000FF},
                                     {24, 32, true, 0xFF0000, 0x00FF00, 0x0000FF}};
    std::vector<std::uint8_t> out(1000, 0xEE); // a buffer kept from a bigger image
    for (const ZPixmapFormat& layout : layouts) {
        SCOPED_TRACE(std::to_string(layout.bitsperpixel) + (layout.msbfirst ? " msb" : ""));
        ASSERT_TRUE(BgrToZPixmap(pixels, layout, out));
        // The buffer has to shrink from 1000 bytes. Rows are 3 * 4 = 12 bytes at 32 bits, and 9
        // padded to 12 at 24 bits, so both sizes give 24.
        EXPECT_EQ(out.size(), 24u) << "two rows, each padded to 32 bits";
        const QImage back = ZPixmapToImage(out.data(), out.size(), 3, 2, layout);
        ASSERT_FALSE(back.isNull());
        EXPECT_EQ(back, colours);
    }
    EXPECT_FALSE(BgrToZPixmap(pixels, kRgb565, out)) << "fewer bits than the colours have";
}

// In 32 bits an opaque picture is opaque should the window's visual read the fourth byte
// as alpha; a premultiplied one keeps its alpha, in either byte order.
TEST(ZPixmap, AlphaReachesAVisualThatHasIt) {
    const std::uint8_t opaque[] = {10, 20, 30};
    std::vector<std::uint8_t> out;
    const ZPixmapFormat lsb{32, 32, false, 0xFF0000, 0x00FF00, 0x0000FF};
    ASSERT_TRUE(BgrToZPixmap(BgrPixels{opaque, 1, 1, 3}, lsb, out));
    EXPECT_EQ(out, (std::vector<std::uint8_t>{10, 20, 30, 255}));

    // One pixel wide and two rows high, with a stride of 4.
    const std::uint8_t premultiplied[] = {10, 20, 30, 40, 1, 2, 3, 4};
    ASSERT_TRUE(BgraToZPixmap(BgraPixels{premultiplied, 1, 2, 4}, lsb, out));
    EXPECT_EQ(out, (std::vector<std::uint8_t>{10, 20, 30, 40, 1, 2, 3, 4}));
    const ZPixmapFormat msb{32, 32, true, 0xFF0000, 0x00FF00, 0x0000FF};
    ASSERT_TRUE(BgraToZPixmap(BgraPixels{premultiplied, 1, 2, 4}, msb, out));
    // Each pixel is reversed as a whole, so alpha comes first; the order of the rows stays.
    EXPECT_EQ(out, (std::vector<std::uint8_t>{40, 30, 20, 10, 4, 3, 2, 1}));
    const ZPixmapFormat packed{24, 32, false, 0xFF0000, 0x00FF00, 0x0000FF};
    EXPECT_FALSE(BgraToZPixmap(BgraPixels{premultiplied, 1, 2, 4}, packed, out))
        << "no room for alpha";
}

} // namespace
} // namespace zimo
