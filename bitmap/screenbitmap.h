// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>

#include "bitmap/bitmapex.h"

namespace zimo {

// The bridge between tbitmapex and the screen's bitmaps (QImage). Deeper than 8 bits
// the pixels become 24-bit blue-green-red; 1 and 8 bits keep their indices and colour
// table. Other depths throw EtbitmapexInvalidDIBPara.
void AssignFromScreenBitmap(tbitmapex& destination, const QImage& source);
// 24 bits give Format_BGR888; 1, 4 and 8 bits an indexed image with the colour table.
void AssignToScreenBitmap(const tbitmapex& source, QImage& destination);
// Blend of two screen bitmaps through tbitmapex; the target changes only on success.
bool Blend(QImage& target, const QImage& overlay, double ratio);

// An image over the very pixels of a 24-bit top-down tbitmapex (no copy). The writable
// one makes the storage private first; both stay valid until the storage changes.
QImage WrapPixels(tbitmapex& bitmap);
QImage WrapPixels(const tbitmapex& bitmap);

} // namespace zimo
