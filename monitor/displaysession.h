// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace zimo {

// Whether the session is a Wayland one: WAYLAND_DISPLAY names a compositor and
// XDG_SESSION_TYPE says "wayland". Either may be null.
bool IsWaylandSession(const char* waylanddisplay, const char* sessiontype);

// Under a Wayland session the monitor runs through XWayland: a native Wayland client may
// neither place its own window nor keep it above the others. Makes Qt take its xcb platform
// there, whatever QT_QPA_PLATFORM says; true when it did. Call it before the application
// object exists.
bool RunThroughXWayland();

} // namespace zimo
