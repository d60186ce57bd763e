// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <optional>

#include "bitmap/bitmapex.h"
#include "platform/desktopservices.h"

class QPainter;
class QWidget;

namespace zimo {

// The see-through look of a window: its erase paints the wallpaper beneath it, and the
// background capture holds the erased client area for the gauge panels to cut from, both
// in device pixels.
class tseethrough {
public:
    enum class terase {
        windowthenwallpaper, // fill with the window's colour, then the wallpaper; skipped
                             // while the peer desktop's window is open
        wallpaperonly,
    };

    tseethrough(QWidget& window, DesktopServices* desktop, terase mode);
    ~tseethrough();
    tseethrough(const tseethrough&) = delete;
    tseethrough& operator=(const tseethrough&) = delete;

    // Whether the window system blends the window over the desktop now: it composites,
    // and the window's visual has alpha. The erase is then transparent, the capture
    // unused, and each see-through panel gives premultiplied alpha.
    bool Composited() const;

    // nullptr until the first capture.
    const tbitmapex* Capture() const { return captured_ ? &capture_ : nullptr; }

    // The whole window is to be repainted, erase first.
    void InvalidateWithErase();
    // Hides every control, repaints at once, copies the client area, shows the controls
    // that were visible again (each gauge panel rebuilds from the new capture).
    void CaptureBackground();
    void RefreshBackground();

    // The start of the window's paint: a pending erase, then the erased background
    // (nothing at all while the erase is skipped).
    void PaintBackground(QPainter& painter);
    // That part of the panel's picture put into the window at once; false when it cannot
    // be.
    bool PutPicture(const QWidget& panel, const tbitmapex& picture, const QRect& part);
    bool PutPicture(const QWidget& panel, const QImage& premultiplied, const QRect& part);
    // The window came into view again: the toolkit shows it from its own buffer, so every
    // panel whose last picture went straight to the screen paints it there first.
    void Exposed();

    // The first paint takes the capture without hiding anything and builds every gauge
    // panel; true only then.
    bool FirstPaint();

private:
    // Whether the erase paints nothing now (the peer desktop paints beneath us).
    bool EraseSkipped() const;
    // Where a desktop window draws the wallpaper, its picture beneath the window, for the
    // erase that follows.
    void TakeDesktopPicture();
    // What lies outside the wallpaper.
    QColor EraseFill() const;
    void Erase();
    void CopyClientArea();
    // Where the part of a panel's picture of that size goes in the window, in device
    // pixels; false when it cannot go straight there.
    bool PutPlace(const QWidget& panel, QSize picture, const QRect& part, QPoint& at) const;
    // The window system began or stopped blending: every panel anew, at once.
    void CompositingChanged();
    void RebuildPanels(bool hiddentoo);

    QWidget& window_;
    DesktopServices* desktop_;
    terase mode_;
    QImage erased_;         // what the last erase put into the client area
    QImage desktoppicture_; // beneath pictureat_; null where the wallpaper is read
    QRect pictureat_;
    // Whether the picture just taken found the peer desktop, for the erase that follows
    // it in the same capture: asking again would cost the window list's round trips twice.
    std::optional<bool> pictureskipped_;
    bool shown_ = false; // whether the last erase painted
    bool erasepending_ = false;
    bool firstpaint_ = true;
    bool captured_ = false;
    tbitmapex capture_;
    int compositingwatch_ = 0;
};

} // namespace zimo
