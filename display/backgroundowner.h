#pragma once

#include "display/bitmapex.h"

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
};

} // namespace zimo
