// SPDX-License-Identifier: GPL-3.0-or-later
#include "bitmap/internaldib.h"

#include <cstring>
#include <new>

#include "bitmap/bitmapexerrors.h"

namespace zimo {

namespace {

// Above this the image cannot be a gauge or a wallpaper; refusing it keeps the size
// arithmetic far from overflow.
constexpr std::int64_t kMaxImageBytes = std::int64_t{1} << 31;

} // namespace

// Creates and duplicates the pixel memory of a bitmap. The constructor checks its arguments, works
// out the row and image sizes, and throws before any object exists if something does not fit.
// Clone goes through the same constructor and then overwrites the header, colour table and pixels.
tinternaldib::tinternaldib(int width_, int height_, int colorsused, int bitcount) {
    if (width_ <= 0 || height_ == 0 || colorsused < 0 || colorsused > 256 ||
        (bitcount != 1 && bitcount != 4 && bitcount != 8 && bitcount != 24)) {
        throw EtbitmapexInvalidDIBPara();
    }
    const std::int64_t rows = height_ < 0 ? -static_cast<std::int64_t>(height_) : height_;
    // Rows are padded to a multiple of four bytes: 5 pixels at 24 bits are 120 bits, (120 + 31) /
    // 32 = 4 words, so 16 bytes.
    const std::int64_t stride = (static_cast<std::int64_t>(width_) * bitcount + 31) / 32 * 4;
    if (stride * rows > kMaxImageBytes) {
        throw EOutOfResources();
    }
    width = width_;
    height = static_cast<int>(rows);
    stride_ = static_cast<int>(stride);
    imagesize_ = static_cast<std::size_t>(stride * rows);
    header.width = width_;
    header.height = height_;
    header.bitcount = static_cast<std::uint16_t>(bitcount);
    header.clrused = static_cast<std::uint32_t>(colorsused);
    // The trailing () zeroes the pixels; nothrow turns a failed allocation into the null tested
    // next.
    bits_.reset(new (std::nothrow) std::uint8_t[imagesize_]());
    if (!bits_) {
        throw EOutOfResources();
    }
}

std::unique_ptr<tinternaldib> tinternaldib::Clone() const {
    auto copy = std::make_unique<tinternaldib>(header.width, header.height,
                                               static_cast<int>(header.clrused), header.bitcount);
    // The copy's refcount stays at 1, since it starts with a single owner.
    copy->header = header;
    copy->colortable = colortable;
    std::memcpy(copy->Bits(), Bits(), imagesize_);
    return copy;
}

} // namespace zimo
