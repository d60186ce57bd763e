// SPDX-License-Identifier: GPL-3.0-or-later
#include "monitor/displaysession.h"

#include <QByteArray>
#include <cstdlib>
#include <cstring>

namespace zimo {

bool IsWaylandSession(const char* waylanddisplay, const char* sessiontype) {
    // Null is tested before either string is read. An empty WAYLAND_DISPLAY counts as unset.
    return waylanddisplay != nullptr && *waylanddisplay != '\0' && sessiontype != nullptr &&
           std::strcmp(sessiontype, "wayland") == 0;
}

bool RunThroughXWayland() {
    // getenv gives null for an unset variable, which the test takes as no Wayland session.
    if (!IsWaylandSession(std::getenv("WAYLAND_DISPLAY"), std::getenv("XDG_SESSION_TYPE"))) {
        return false;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    return true;
}

} // namespace zimo
