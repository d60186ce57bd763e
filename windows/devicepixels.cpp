// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/devicepixels.h"

#include <QScreen>
#include <QWidget>

namespace zimo {

QRect DeviceRect(const QWidget& window) {
    const QRect logical(window.mapToGlobal(QPoint(0, 0)), window.size());
    const qreal ratio = window.devicePixelRatioF();
    const QScreen* screen = window.screen();
    if (ratio == 1.0 || screen == nullptr) {
        return logical;
    }
    // A screen's logical origin is its device origin.
    const QPoint origin = screen->geometry().topLeft();
    return QRect((logical.topLeft() - origin) * ratio + origin, logical.size() * ratio);
}

} // namespace zimo
