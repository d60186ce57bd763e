// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <functional>
#include <xcb/xcb.h>

#include "platform/zpixmap.h"

namespace zimo {

// The viewable window of type _NET_WM_WINDOW_TYPE_DESKTOP that draws the wallpaper, at the
// top level or inside a window manager's frame; XCB_NONE when there is none.
xcb_window_t FindDesktopWindow(xcb_connection_t* c, xcb_window_t root);

// The whole picture a desktop window draws, also where other windows (ours) cover it: the
// window is redirected automatically, so the screen shows it as before while the server
// keeps all its pixels off the screen. The redirection lasts as long as the connection.
class X11DesktopPicture {
public:
    X11DesktopPicture(xcb_connection_t* c, xcb_window_t root);

    // The desktop window's pixels under rect (root coordinates), fill outside it; a null
    // image when that window's pixels cannot be kept (no Composite extension).
    QImage Beneath(xcb_window_t desktop, const QRect& rect, QColor fill,
                   const std::function<ZPixmapFormat(int)>& formatof);

private:
    // Redirects the window, then waits a moment at most for it to draw what was covered.
    bool Redirect(xcb_window_t desktop);

    xcb_connection_t* c_;
    xcb_window_t root_;
};

} // namespace zimo
