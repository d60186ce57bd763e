// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <memory>

namespace zimo {

// The image header in the Windows device-independent bitmap layout.
struct tbitmapinfoheader {
    std::uint32_t size = 40;
    std::int32_t width = 0;
    std::int32_t height = 0; // positive: rows stored bottom-up
    std::uint16_t planes = 1;
    std::uint16_t bitcount = 0;
    std::uint32_t compression = 0;
    std::uint32_t sizeimage = 0;
    std::int32_t xpelspermeter = 0;
    std::int32_t ypelspermeter = 0;
    std::uint32_t clrused = 0;
    std::uint32_t clrimportant = 0;
};
static_assert(sizeof(tbitmapinfoheader) == 40);

struct trgbquad {
    std::uint8_t blue = 0;
    std::uint8_t green = 0;
    std::uint8_t red = 0;
    std::uint8_t reserved = 0;
};

// The shared pixel storage of one device-independent bitmap. tbitmapex counts the
// references and takes a private copy before it writes to shared storage.
class tinternaldib {
public:
    // height < 0 stores rows top-down. Throws EtbitmapexInvalidDIBPara for width <= 0,
    // height 0, colorsused outside 0..256 or a bit count other than 1, 4, 8, 24, and
    // EOutOfResources when the pixel memory cannot be had. The pixels start zero.
    tinternaldib(int width, int height, int colorsused, int bitcount);
    tinternaldib(const tinternaldib&) = delete;
    tinternaldib& operator=(const tinternaldib&) = delete;

    // Same header, colour table and pixels.
    std::unique_ptr<tinternaldib> Clone() const;

    int refcount = 1;
    int width;
    int height; // absolute value
    tbitmapinfoheader header;
    std::array<trgbquad, 256> colortable{};

    int Stride() const { return stride_; }
    std::size_t ImageSize() const { return imagesize_; }
    bool TopDown() const { return header.height <= 0; }
    std::uint8_t* Bits() { return bits_.get(); }
    const std::uint8_t* Bits() const { return bits_.get(); }
    // Offset of row y in the pixel memory.
    std::size_t RowOffset(int y) const {
        return static_cast<std::size_t>(TopDown() ? y : height - 1 - y) * stride_;
    }

private:
    int stride_;
    std::size_t imagesize_;
    std::unique_ptr<std::uint8_t[]> bits_;
};

} // namespace zimo
