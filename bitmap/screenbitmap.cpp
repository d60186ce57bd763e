// SPDX-License-Identifier: GPL-3.0-or-later
#include "bitmap/screenbitmap.h"

#include <algorithm>
#include <cstring>

#include "bitmap/blend.h"

namespace zimo {

namespace {

// Carries pixels between QImage and tbitmapex, by copying rows or by wrapping the storage in
// place. Format_BGR888 has the byte order of a 24-bit bitmap, so those rows copy without swapping
// channels. Blend converts both images, blends them as tbitmapex and converts the result back.
// WrapPixels copies nothing, so its image depends on the bitmap's memory.
void CopyRows(const QImage& image, tbitmapex& bitmap) {
    std::uint8_t* bits = bitmap.MutableBits();
    const auto rowBytes = std::min<std::size_t>(static_cast<std::size_t>(bitmap.Stride()),
                                                static_cast<std::size_t>(image.bytesPerLine()));
    for (int y = 0; y < image.height(); ++y) {
        std::memcpy(bits + bitmap.RowOffset(y), image.constScanLine(y), rowBytes);
    }
}

void CopyColorTable(const QImage& image, tbitmapex& bitmap) {
    const auto table = image.colorTable();
    // Stops at 256, the size of a bitmap's colour table.
    for (int i = 0; i < std::min<int>(static_cast<int>(table.size()), 256); ++i) {
        const QRgb c = table[i];
        bitmap.SetColorTableEntry(i, MakeColor(qRed(c), qGreen(c), qBlue(c)));
    }
}

// A QImage over foreign memory reads its rows forwards from the first byte, so bottom-up storage
// would appear upside down.
void CheckWrappable(const tbitmapex& bitmap) {
    if (bitmap.BitCount() != 24 || !bitmap.TopDown()) {
        throw EtbitmapexInvalidDIB();
    }
}

} // namespace

void AssignFromScreenBitmap(tbitmapex& destination, const QImage& source) {
    int depth = source.depth();
    // 16- and 32-bit images are stored as 24-bit, which drops any alpha channel.
    if (depth == 16 || depth == 32) {
        depth = 24;
    }
    tbitmapex fresh;
    // Palette depths count every entry of their table as used.
    fresh.Allocate(source.width(), source.height(), depth, depth <= 8 ? 1 << depth : 0);
    if (depth == 24) {
        CopyRows(source.convertToFormat(QImage::Format_BGR888), fresh);
    } else if (depth == 1) {
        // One-bit images may have their bits in either order; Format_Mono puts the leftmost pixel
        // in the highest bit, as a device-independent bitmap does.
        const QImage mono = source.convertToFormat(QImage::Format_Mono);
        CopyRows(mono, fresh);
        CopyColorTable(mono, fresh);
    } else {
        CopyRows(source, fresh);
        CopyColorTable(source, fresh);
    }
    // Handed over last, so an exception above leaves the destination as it was.
    destination.Assign(&fresh);
}

void AssignToScreenBitmap(const tbitmapex& source, QImage& destination) {
    const int w = source.GetWidth();
    const int h = source.GetHeight();
    if (source.BitCount() == 24) {
        QImage image(w, h, QImage::Format_BGR888);
        for (int y = 0; y < h; ++y) {
            std::memcpy(image.scanLine(y), source.Bits() + source.RowOffset(y),
                        static_cast<std::size_t>(w) * 3);
        }
        destination = image;
        return;
    }
    // The result has one byte per pixel even for 1- and 4-bit sources, so pixels are unpacked one
    // at a time through GetPixel. The table has 2, 16 or 256 entries.
    QImage image(w, h, QImage::Format_Indexed8);
    QList<QRgb> table;
    for (int i = 0; i < (1 << source.BitCount()); ++i) {
        const trgbquad& q = source.ColorTableEntry(i);
        table.append(qRgb(q.red, q.green, q.blue));
    }
    image.setColorTable(table);
    for (int y = 0; y < h; ++y) {
        uchar* row = image.scanLine(y);
        for (int x = 0; x < w; ++x) {
            row[x] = static_cast<uchar>(source.GetPixel(x, y));
        }
    }
    destination = image;
}

// Works on converted copies. On success the target takes the format AssignToScreenBitmap gives,
// which may differ from the one it came with.
bool Blend(QImage& target, const QImage& overlay, double ratio) {
    tbitmapex first;
    tbitmapex second;
    AssignFromScreenBitmap(first, target);
    AssignFromScreenBitmap(second, overlay);
    if (!Blend(first, second, ratio)) {
        return false;
    }
    AssignToScreenBitmap(first, target);
    return true;
}

QImage WrapPixels(tbitmapex& bitmap) {
    CheckWrappable(bitmap);
    return QImage(bitmap.MutableBits(), bitmap.GetWidth(), bitmap.GetHeight(), bitmap.Stride(),
                  QImage::Format_BGR888);
}

// The const pointer selects QImage's read-only constructor: writing to that image makes it detach
// to its own copy instead of changing the bitmap.
QImage WrapPixels(const tbitmapex& bitmap) {
    CheckWrappable(bitmap);
    return QImage(bitmap.Bits(), bitmap.GetWidth(), bitmap.GetHeight(), bitmap.Stride(),
                  QImage::Format_BGR888);
}

} // namespace zimo
