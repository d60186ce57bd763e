// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace zimo {

// How an X server lays out the pixels of a true-colour image in Z format: bits per pixel
// and row padding from its pixmap formats, byte order from its set-up, and the colour
// masks of a visual of that depth.
struct ZPixmapFormat {
    int bitsperpixel = 32;
    int scanlinepad = 32;
    bool msbfirst = false;
    std::uint32_t redmask = 0xFF0000;
    std::uint32_t greenmask = 0x00FF00;
    std::uint32_t bluemask = 0x0000FF;
};

// The pixels as 8 bits a channel; channels of fewer bits are scaled to the full range.
// A null image when the data is too short or the layout is not one of 16, 24 or 32 bits
// a pixel with a mask for each channel.
QImage ZPixmapToImage(const std::uint8_t* data, std::size_t length, int width, int height,
                      const ZPixmapFormat& format);

// Rows of 24-bit pixels, each blue, green, red, as a device-independent bitmap keeps them.
struct BgrPixels {
    const std::uint8_t* bits = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0; // bytes from one row to the next
};

// The pixels laid out for the server in out (resized to fit, so a buffer kept between
// calls is reused). Only layouts of 8 bits a channel in 24 or 32 bits a pixel, which
// take the colours as they are; false for any other.
bool BgrToZPixmap(const BgrPixels& pixels, const ZPixmapFormat& format,
                  std::vector<std::uint8_t>& out);

// Rows of 32-bit premultiplied pixels, each blue, green, red, alpha.
struct BgraPixels {
    const std::uint8_t* bits = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;
};

// The same for a visual with alpha: 32 bits a pixel, 8 bits a channel, the alpha in the
// byte the colour masks leave; false for any other layout.
bool BgraToZPixmap(const BgraPixels& pixels, const ZPixmapFormat& format,
                   std::vector<std::uint8_t>& out);

} // namespace zimo
