// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/zpixmap.h"

#include <bit>
#include <cstring>

namespace zimo {

namespace {

// One channel's place in a pixel and its largest value there.
struct Channel {
    std::uint32_t mask;
    int shift;
    std::uint32_t max;

    // The members are initialised in the order they are declared, so shift must stay declared
    // ahead of max, which uses it. Mask 0xF800 gives shift 11 and max 31. A zero mask has 32
    // trailing zeros, a shift too wide for 32 bits, so it takes shift 0 and is left for valid() to
    // turn down.
    explicit Channel(std::uint32_t m)
        : mask(m), shift(m != 0 ? std::countr_zero(m) : 0), max(m >> shift) {}
    // Contiguous bits, at most 16 of them.
    bool valid() const { return mask != 0 && max <= 0xFFFF && (max & (max + 1)) == 0; }
    // Scaled to the nearest of 0..255: nought stays nought, the largest value is 255.
    int Of(std::uint32_t pixel) const {
        const std::uint32_t v = (pixel & mask) >> shift;
        // Adding half of max before dividing rounds to the nearest: 16 of 31 gives (4080 + 15) /
        // 31 = 132. The division needs a mask that passed valid(), whose limit of 16 bits also
        // keeps v * 255 within 32 bits.
        return static_cast<int>((v * 255 + max / 2) / max);
    }
};

// Takes the bytes from the most significant down, whichever end of the pixel that is, so the
// result doesn't depend on this machine's own byte order. The bytes 34 12 read as 0x1234 with
// msbfirst false and as 0x3412 with it true.
std::uint32_t ReadPixel(const std::uint8_t* p, int bytes, bool msbfirst) {
    std::uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) {
        const int byte = msbfirst ? i : bytes - 1 - i;
        v = (v << 8) | p[byte];
    }
    return v;
}

} // namespace

QImage ZPixmapToImage(const std::uint8_t* data, std::size_t length, int width, int height,
                      const ZPixmapFormat& format) {
    const Channel red(format.redmask);
    const Channel green(format.greenmask);
    const Channel blue(format.bluemask);
    const int bpp = format.bitsperpixel;
    // Checked before any arithmetic: a padding of whole bytes keeps the stride exact, and positive
    // sizes keep the casts to size_t from wrapping.
    if ((bpp != 16 && bpp != 24 && bpp != 32) || format.scanlinepad <= 0 ||
        format.scanlinepad % 8 != 0 || !red.valid() || !green.valid() || !blue.valid() ||
        width <= 0 || height <= 0) {
        return {};
    }
    const std::size_t pad = static_cast<std::size_t>(format.scanlinepad);
    // Rounds the row's bits up to a multiple of the padding, then turns them into bytes: 3 pixels
    // of 24 bits padded to 32 are 72 bits, rounded to 96, so 12 bytes.
    const std::size_t stride = (static_cast<std::size_t>(width) * bpp + pad - 1) / pad * pad / 8;
    if (data == nullptr || length < stride * static_cast<std::size_t>(height)) {
        return {};
    }
    const int bytes = bpp / 8;
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = data + stride * static_cast<std::size_t>(y);
        // QImage has a row length of its own, so each output row is asked for by number and not
        // reckoned from the server's stride.
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const std::uint32_t pixel = ReadPixel(row + x * bytes, bytes, format.msbfirst);
            out[x] = qRgb(red.Of(pixel), green.Of(pixel), blue.Of(pixel));
        }
    }
    return image;
}

namespace {

// 8 bits a channel, blue lowest, in 24 or 32 bits a pixel; the row length the server wants.
bool EightBitLayout(const ZPixmapFormat& format, int width, int height, const void* bits,
                    std::size_t& stride) {
    const int bpp = format.bitsperpixel;
    // The masks must match exactly because the callers copy colour bytes without scaling or
    // reordering channels by mask.
    const bool eightbits =
        format.redmask == 0xFF0000 && format.greenmask == 0x00FF00 && format.bluemask == 0x0000FF;
    if ((bpp != 24 && bpp != 32) || !eightbits || format.scanlinepad <= 0 ||
        format.scanlinepad % 8 != 0 || bits == nullptr || width <= 0 || height <= 0) {
        return false;
    }
    const std::size_t pad = static_cast<std::size_t>(format.scanlinepad);
    // Set only on success, by the same rounding as in ZPixmapToImage; the callers size their
    // buffer and step through its rows with it.
    stride = (static_cast<std::size_t>(width) * bpp + pad - 1) / pad * pad / 8;
    return true;
}

} // namespace

bool BgrToZPixmap(const BgrPixels& pixels, const ZPixmapFormat& format,
                  std::vector<std::uint8_t>& out) {
    std::size_t stride = 0;
    if (!EightBitLayout(format, pixels.width, pixels.height, pixels.bits, stride)) {
        return false;
    }
    // In 32 bits the fourth byte is opaque, should the window's visual read it as alpha.
    out.assign(stride * static_cast<std::size_t>(pixels.height), 0xFF);
    const int bytes = format.bitsperpixel / 8;
    // Blue in the lowest byte of the pixel's value.
    const int blue = format.msbfirst ? bytes - 1 : 0;
    // With msbfirst the colours run backwards from the pixel's last byte: in 32 bits blue goes to
    // byte 3, green to 2 and red to 1, which leaves byte 0 at 0xFF; in 24 bits they fill bytes 2,
    // 1 and 0.
    const int step = format.msbfirst ? -1 : 1;
    for (int y = 0; y < pixels.height; ++y) {
        const std::uint8_t* from = pixels.bits + static_cast<std::size_t>(pixels.stride) * y;
        std::uint8_t* to = out.data() + stride * static_cast<std::size_t>(y);
        if (!format.msbfirst) { // the bytes as they are
            // The target moves on by 3 or 4 bytes but only 3 are written, so a fourth byte keeps
            // the 0xFF it was filled with.
            for (int x = 0; x < pixels.width; ++x, to += bytes, from += 3) {
                std::memcpy(to, from, 3);
            }
            continue;
        }
        for (int x = 0; x < pixels.width; ++x, to += bytes, from += 3) {
            for (int c = 0; c < 3; ++c) {
                to[blue + step * c] = from[c];
            }
        }
    }
    return true;
}

bool BgraToZPixmap(const BgraPixels& pixels, const ZPixmapFormat& format,
                   std::vector<std::uint8_t>& out) {
    std::size_t stride = 0;
    if (format.bitsperpixel != 32 ||
        !EightBitLayout(format, pixels.width, pixels.height, pixels.bits, stride)) {
        return false;
    }
    // No fill value is needed here, unlike in BgrToZPixmap: the source brings its own alpha, so
    // all four bytes of each pixel are overwritten below.
    out.resize(stride * static_cast<std::size_t>(pixels.height));
    const std::size_t row = static_cast<std::size_t>(pixels.width) * 4;
    for (int y = 0; y < pixels.height; ++y) {
        const std::uint8_t* from = pixels.bits + static_cast<std::size_t>(pixels.stride) * y;
        std::uint8_t* to = out.data() + stride * static_cast<std::size_t>(y);
        if (!format.msbfirst) {
            std::memcpy(to, from, row);
            continue;
        }
        // Reverses each group of four bytes, so blue, green, red, alpha becomes alpha, red, green,
        // blue.
        for (std::size_t x = 0; x < row; x += 4) {
            for (std::size_t c = 0; c < 4; ++c) {
                to[x + 3 - c] = from[x + c];
            }
        }
    }
    return true;
}

} // namespace zimo
