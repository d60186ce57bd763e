// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QUrl>
#include <functional>

#include "platform/zpixmap.h"

class QWidget;

namespace zimo {

// What the window framework needs from the desktop beyond what Qt offers: window-manager
// hints of a top-level window and the wallpaper beneath it.
class DesktopServices {
public:
    virtual ~DesktopServices() = default;

    virtual void SetStayOnTop(QWidget& window, bool on) = 0;
    virtual void SetSkipTaskbar(QWidget& window, bool skip) = 0;
    // Whether the window manager lets the user move and size the window.
    virtual void SetUserMoveSize(QWidget& window, bool allowed) = 0;
    // Whether a tray host runs that can show a tray icon.
    virtual bool TrayAvailable() = 0;

    // The wallpaper under rect (root coordinates); what lies outside the wallpaper is fill,
    // and so is all of it when the desktop names no wallpaper picture.
    virtual QImage Wallpaper(const QRect& rect, QColor fill) = 0;

    // Where no picture of the wallpaper is kept (no root pixmap) but a desktop window draws
    // it and no compositing manager runs: that window's picture under rect (root
    // coordinates), also where windows cover it, fill outside it. A null image elsewhere.
    virtual QImage DesktopPicture(const QRect& /*rect*/, QColor /*fill*/) { return {}; }

    // Puts the pixels into the window's client area at `at` (device pixels) straight away,
    // past the toolkit's own buffer of the window; false when it cannot (the window is not
    // on the screen, or its pixels are not laid out as the colours need).
    virtual bool PutPixels(QWidget& /*window*/, QPoint /*at*/, const BgrPixels& /*pixels*/) {
        return false;
    }
    // The same with premultiplied alpha, into a window whose visual has it.
    virtual bool PutPixels(QWidget& /*window*/, QPoint /*at*/, const BgraPixels& /*pixels*/) {
        return false;
    }

    // Whether the window system blends every window's pixels over what lies beneath it:
    // a compositing manager runs, or the server is XWayland, whose Wayland compositor
    // composites every window whether or not its window manager says so. A window with an
    // alpha visual is then see-through by itself.
    virtual bool Composited() { return false; }
    // Whether the window's visual has an alpha channel (a toolkit asked for one may not
    // have got it, on a screen without such a visual).
    virtual bool HasAlpha(QWidget& /*window*/) { return false; }
    // Runs changed whenever that answer changes, until Unwatch(the id).
    virtual int WatchComposited(std::function<void()> /*changed*/) { return 0; }

    // Hands the address to the user's web browser; false when none could take it.
    virtual bool OpenUrl(const QUrl& /*url*/) { return false; }

    // Runs changed whenever the desktop's wallpaper changes, until Unwatch(the id).
    virtual int WatchWallpaper(std::function<void()> changed) = 0;
    virtual void Unwatch(int id) = 0;
};

} // namespace zimo
