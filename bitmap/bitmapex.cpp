// SPDX-License-Identifier: GPL-3.0-or-later
#include "bitmap/bitmapex.h"

namespace zimo {

namespace {

// Keeps bitmaps as handles on counted storage: copying or assigning adds a reference, and the last
// release deletes the storage. Writers go through UniqueDIB first, so a change does not show in
// other bitmaps sharing it. The pixel methods check the position, find the row through RowOffset
// and then pack or unpack by bit count.
tinternaldib* DefaultDIB() {
    return new tinternaldib(1, 1, 2, 8);
}

} // namespace

tbitmapex::tbitmapex() : dib_(DefaultDIB()) {}

tbitmapex::tbitmapex(const tbitmapex& other) : dib_(other.dib_) {
    ++dib_->refcount;
}

tbitmapex& tbitmapex::operator=(const tbitmapex& other) {
    Assign(&other);
    return *this;
}

tbitmapex::~tbitmapex() {
    ReleaseInternalDIB();
}

// Leaves dib_ null, so a caller other than the destructor must set it at once.
void tbitmapex::ReleaseInternalDIB() {
    if (--dib_->refcount == 0) {
        delete dib_;
    }
    dib_ = nullptr;
}

void tbitmapex::Assign(const tbitmapex* source) {
    if (source == this) {
        return;
    }
    if (source == nullptr) {
        // Made before the old storage is released: if the allocation throws, the bitmap keeps what
        // it had.
        tinternaldib* fresh = DefaultDIB();
        ReleaseInternalDIB();
        dib_ = fresh;
        return;
    }
    // Taking the reference first keeps the storage alive when both already share it.
    tinternaldib* shared = source->dib_;
    ++shared->refcount;
    ReleaseInternalDIB();
    dib_ = shared;
}

void tbitmapex::Allocate(int width, int height, int bitcount, int colorsused, RowOrder order) {
    // A negative height marks rows stored from the top: 30 rows top-down are passed as -30.
    auto* fresh = new tinternaldib(width, order == RowOrder::TopDown ? -height : height, colorsused,
                                   bitcount);
    ReleaseInternalDIB();
    dib_ = fresh;
}

void tbitmapex::SetColorTableEntry(int i, tcolor color) {
    UniqueDIB();
    // Looked up after UniqueDIB, as an earlier reference would point into the shared storage. A
    // bad index throws.
    auto& entry = dib_->colortable.at(i);
    entry.red = static_cast<std::uint8_t>(RedOf(color));
    entry.green = static_cast<std::uint8_t>(GreenOf(color));
    entry.blue = static_cast<std::uint8_t>(BlueOf(color));
    entry.reserved = 0;
}

// With two sharers, this one moves to a copy and the other keeps the original, so pointers taken
// from Bits() before may no longer belong to this bitmap.
void tbitmapex::UniqueDIB() {
    if (dib_->refcount <= 1) {
        return;
    }
    tinternaldib* copy = dib_->Clone().release();
    ReleaseInternalDIB();
    dib_ = copy;
}

void tbitmapex::CheckPixelAccess(int x, int y) const {
    if (dib_->header.compression != 0) {
        throw EtbitmapexBadDIBType();
    }
    if (x < 0 || x >= dib_->width || y < 0 || y >= dib_->height) {
        throw EtbitmapexPixelPositionRange();
    }
}

tcolor tbitmapex::GetPixel(int x, int y) const {
    CheckPixelAccess(x, y);
    const std::uint8_t* row = dib_->Bits() + dib_->RowOffset(y);
    switch (dib_->header.bitcount) {
    case 24: {
        const std::uint8_t* p = row + 3 * x;
        return MakeColor(p[2], p[1], p[0]);
    }
    case 8:
        return row[x];
    case 4:
        // Two pixels a byte, the even one in the high half: x = 5 is the low half of row[2].
        return x % 2 == 0 ? row[x / 2] >> 4 : row[x / 2] & 0x0F;
    case 1:
        // The leftmost pixel is the highest bit: x = 10 tests 0x20 in row[1].
        return (row[x / 8] & (0x80 >> (x % 8))) != 0 ? 1 : 0;
    default:
        throw EtbitmapexInvalidDIB();
    }
}

void tbitmapex::SetPixel(int x, int y, tcolor color) {
    // Checked before UniqueDIB, so a bad position throws without copying the storage.
    CheckPixelAccess(x, y);
    UniqueDIB();
    std::uint8_t* row = dib_->Bits() + dib_->RowOffset(y);
    // Higher bits are dropped: 0x13 written to a 4-bit bitmap stores 3.
    const auto index = static_cast<std::uint8_t>(color);
    switch (dib_->header.bitcount) {
    case 24: {
        std::uint8_t* p = row + 3 * x;
        p[0] = static_cast<std::uint8_t>(BlueOf(color));
        p[1] = static_cast<std::uint8_t>(GreenOf(color));
        p[2] = static_cast<std::uint8_t>(RedOf(color));
        return;
    }
    case 8:
        row[x] = index;
        return;
    case 4: {
        std::uint8_t& b = row[x / 2];
        b = x % 2 == 0 ? static_cast<std::uint8_t>((b & 0x0F) | ((index & 0x0F) << 4))
                       : static_cast<std::uint8_t>((b & 0xF0) | (index & 0x0F));
        return;
    }
    case 1: {
        const auto bit = static_cast<std::uint8_t>(0x80 >> (x % 8));
        std::uint8_t& b = row[x / 8];
        b = (index & 1) != 0 ? static_cast<std::uint8_t>(b | bit)
                             : static_cast<std::uint8_t>(b & ~bit);
        return;
    }
    default:
        throw EtbitmapexInvalidDIB();
    }
}

} // namespace zimo
