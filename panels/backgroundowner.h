// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "bitmap/bitmapex.h"

class QImage;
class QRect;
class QWidget;

namespace zimo {

// What a see-through window offers the gauge panels on it: the background capture, a
// bitmap of the window's size holding its client area with every control hidden (the
// wallpaper beneath the window). A panel whose owner implements this cuts its own
// background out of the capture; any other owner gives silver shading.
class tbackgroundowner {
public:
    virtual ~tbackgroundowner() = default;
    // nullptr while there is no capture yet.
    virtual const tbitmapex* BackgroundCapture() const = 0;
    // Puts the part (device pixels) of a panel's finished picture straight on the screen
    // at the panel's place, past the toolkit's repaint; false when it cannot, and the panel is then
    // repainted the toolkit's way. What the toolkit keeps of the window lacks the picture
    // until the panel's next paint event, which the window asks for when it is exposed.
    virtual bool PutPanelPicture(const QWidget& /*panel*/, const tbitmapex& /*picture*/,
                                 const QRect& /*part*/) {
        return false;
    }
    // Whether the window system blends the window over the desktop: a see-through panel
    // then gives its picture as premultiplied alpha over nothing, not cut from the capture.
    virtual bool Composited() const { return false; }
    // The same put for such a picture (Format_ARGB32_Premultiplied).
    virtual bool PutPanelPicture(const QWidget& /*panel*/, const QImage& /*premultiplied*/,
                                 const QRect& /*part*/) {
        return false;
    }
};

} // namespace zimo
