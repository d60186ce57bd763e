// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractNativeEventFilter>
#include <QMargins>
#include <QObject>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <vector>
#include <xcb/xcb.h>

#include "platform/desktopservices.h"
#include "platform/x11desktoppicture.h"
#include "platform/zpixmap.h"

namespace zimo {

// Asks the window manager for a dialog's frame: a border, a title with the window menu, a
// close button only when closable, a sizing border only when sizable, never minimise or
// maximise (Qt offers them, and sizing, whatever the flags). Call it when the window is
// shown, after Qt has written its own hints; nothing without an X11 connection.
void SetDialogFrame(QWidget& window, bool closable, bool sizable);

// The margins the window manager's frame will add to the window, asked of it before the
// window is mapped (_NET_REQUEST_FRAME_EXTENTS), so that the frame can be placed at once.
// None without an X11 connection or a window manager that answers; the answer is waited
// for a moment at most.
QMargins RequestFrameExtents(QWidget& window);

// Waits until the X server has handled every request the toolkit sent so far, so that
// what another connection sends next lands over it. Nothing without an X11 connection.
void SyncToolkitRequests();

// The desktop services over Qt's own X11 connection. Needs a QGuiApplication on the
// xcb platform; Create gives nothing on any other.
class X11DesktopServices final : public DesktopServices, public QAbstractNativeEventFilter {
public:
    static std::unique_ptr<X11DesktopServices> Create();
    ~X11DesktopServices() override;

    void SetStayOnTop(QWidget& window, bool on) override;
    void SetSkipTaskbar(QWidget& window, bool skip) override;
    void SetUserMoveSize(QWidget& window, bool allowed) override;
    bool TrayAvailable() override;
    QImage Wallpaper(const QRect& rect, QColor fill) override;
    QImage DesktopPicture(const QRect& rect, QColor fill) override;
    bool PutPixels(QWidget& window, QPoint at, const BgrPixels& pixels) override;
    bool PutPixels(QWidget& window, QPoint at, const BgraPixels& pixels) override;
    bool Composited() override { return xwayland_ || compositormanaged_; }
    bool HasAlpha(QWidget& window) override;
    int WatchComposited(std::function<void()> changed) override;
    bool OpenUrl(const QUrl& url) override;
    int WatchWallpaper(std::function<void()> changed) override;
    void Unwatch(int id) override;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

    // The pixmap the desktop's wallpaper is in (_XROOTPMAP_ID, else ESETROOT_PMAP_ID);
    // XCB_NONE when no wallpaper tool has set one.
    xcb_pixmap_t WallpaperPixmap();
    // How the server lays out an image of that depth on this screen; no masks when the
    // screen has no true-colour visual of that depth.
    ZPixmapFormat FormatOf(int depth);

private:
    X11DesktopServices(xcb_connection_t* connection, xcb_window_t root);
    using MotifHints = std::array<std::uint32_t, 5>;
    MotifHints ReadMotifHints(xcb_window_t window);
    void WriteMotifHints(xcb_window_t window, const MotifHints& hints);
    void Lock(xcb_window_t window);
    void NotifyWallpaperChanged();
    static void Notify(const std::map<int, std::function<void()>>& watchers);
    // Asks for the events of the compositing manager's selection and who owns it now.
    void WatchCompositingManager();
    bool CompositingManagerOwned();
    struct Target {
        int depth;
        ZPixmapFormat format;
    };
    // The window's depth and layout; nullptr when the server does not know it.
    const Target* Known(xcb_window_t window);
    // The same for a window on the screen.
    const Target* TargetOf(QWidget& window);
    // Puts pixels_, laid out for the window's depth, at `at`.
    void PutImage(xcb_window_t window, const Target& target, QPoint at, int width, int height);
    // A graphics context for windows of that depth, made on the first such window.
    xcb_gcontext_t ContextFor(xcb_window_t window, int depth);

    xcb_connection_t* connection_;
    xcb_window_t root_;
    xcb_atom_t rootPixmap_ = XCB_ATOM_NONE;
    xcb_atom_t setRootPixmap_ = XCB_ATOM_NONE;
    xcb_atom_t wmState_ = XCB_ATOM_NONE;
    xcb_atom_t skipTaskbar_ = XCB_ATOM_NONE;
    xcb_atom_t motifHints_ = XCB_ATOM_NONE;
    // The hints of each locked window as they were before the lock.
    std::map<xcb_window_t, MotifHints> unlocked_;
    std::map<int, std::function<void()>> watchers_;
    std::map<int, std::function<void()>> compositingwatchers_;
    xcb_atom_t compositingManager_ = XCB_ATOM_NONE; // _NET_WM_CM_S<screen>
    int xfixesEvents_ = -1;                         // the first event of XFixes; none: -1
    bool xwayland_ = false;
    bool compositormanaged_ = false;
    X11DesktopPicture desktoppicture_;
    std::map<xcb_window_t, Target> targets_; // windows images were put into
    std::map<int, xcb_gcontext_t> contexts_;
    std::vector<std::uint8_t> pixels_; // the last image put, as the server lays it out
    bool imagespending_ = false;       // put, and not flushed yet
    bool flushbeforewait_ = false;     // else every image is flushed at once
    std::size_t maxrequestbytes_ = 0;
    int nextWatcher_ = 1;
    bool changePending_ = false;
    QObject context_; // ends a pending notification with the services
};

} // namespace zimo
