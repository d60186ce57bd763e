// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "bitmap/bitmapexerrors.h"
#include "bitmap/colorref.h"
#include "bitmap/internaldib.h"

namespace zimo {

enum class RowOrder { TopDown, BottomUp };

// A device-independent bitmap whose pixels can be read and written one by one. Copies
// share their storage; the first write to shared storage makes it private (UniqueDIB).
class tbitmapex {
public:
    // 1 x 1, 8 bits per pixel, two black colour entries.
    tbitmapex();
    tbitmapex(const tbitmapex& other);
    tbitmapex& operator=(const tbitmapex& other);
    ~tbitmapex();

    // Nothing (nullptr): back to the default storage. Another tbitmapex: share its storage.
    void Assign(const tbitmapex* source);
    void AssignTo(tbitmapex& destination) const { destination.Assign(this); }

    // New zeroed storage; the old one is released.
    void Allocate(int width, int height, int bitcount, int colorsused = 0,
                  RowOrder order = RowOrder::TopDown);

    int GetWidth() const { return dib_->width; }
    int GetHeight() const { return dib_->height; }
    int BitCount() const { return dib_->header.bitcount; }
    int Stride() const { return dib_->Stride(); }
    bool TopDown() const { return dib_->TopDown(); }
    const tbitmapinfoheader& Header() const { return dib_->header; }
    const trgbquad& ColorTableEntry(int i) const { return dib_->colortable.at(i); }
    void SetColorTableEntry(int i, tcolor color);
    int ShareCount() const { return dib_->refcount; }
    bool SharesStorageWith(const tbitmapex& other) const { return dib_ == other.dib_; }

    // Read-only pixel memory, and writable memory after UniqueDIB.
    const std::uint8_t* Bits() const { return dib_->Bits(); }
    std::uint8_t* MutableBits() {
        UniqueDIB();
        return dib_->Bits();
    }
    std::size_t RowOffset(int y) const { return dib_->RowOffset(y); }

    // A colour reference for 24 bits, the colour-table index for 1, 4 and 8 bits.
    tcolor GetPixel(int x, int y) const;
    void SetPixel(int x, int y, tcolor color);

    // Makes the storage private when another tbitmapex shares it.
    void UniqueDIB();

private:
    void CheckPixelAccess(int x, int y) const;
    void ReleaseInternalDIB();

    tinternaldib* dib_;
};

} // namespace zimo
