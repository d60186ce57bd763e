// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/seethrough.h"

#include <QPainter>
#include <QWidget>
#include <utility>
#include <vector>

#include "core/windowseeker.h"
#include "display/devicepixels.h"
#include "display/gaugedrawing.h"
#include "display/gaugepanel.h"
#include "display/screenbitmap.h"

namespace zimo {

// Takes no picture and paints nothing itself; window and desktop are kept by reference and
// pointer, so both must outlive this object. A null desktop is allowed: Erase then fills with a
// plain colour and PutPicture declines.
tseethrough::tseethrough(QWidget& window, DesktopServices* desktop, terase mode)
    : window_(window), desktop_(desktop), mode_(mode) {}

// Only marks the erase and queues a paint. PaintBackground does the work when that paint comes, or
// CaptureBackground does if it gets there first.
void tseethrough::InvalidateWithErase() {
    erasepending_ = true;
    window_.update();
}

// The mark has to be set first: CaptureBackground takes a new desktop picture only while an erase
// is pending.
void tseethrough::RefreshBackground() {
    InvalidateWithErase();
    CaptureBackground();
}

// Captures the window without its child controls: they are hidden, the window is repainted at
// once, the background is copied, and the controls come back before the gauge panels rebuild from
// the copy.
void tseethrough::CaptureBackground() {
    if (erasepending_) {
        TakeDesktopPicture();
    }
    std::vector<std::pair<QWidget*, bool>> controls;
    for (QObject* child : window_.children()) {
        auto* control = qobject_cast<QWidget*>(child);
        if (control != nullptr && !control->isWindow()) {
            // isHidden tells a control's own state even while the window itself is not shown, so a
            // control of an invisible window is not left hidden afterwards.
            controls.emplace_back(control, !control->isHidden());
            control->hide();
        }
    }
    window_.repaint();
    if (erasepending_) {
        // Not painted now (not exposed yet): the erase still runs before the copy.
        erasepending_ = false;
        Erase();
    }
    if (window_.isVisible()) {
        CopyClientArea();
    }
    // All controls are restored before the next loop, so each panel rebuilds and paints with its
    // own visibility already back.
    for (const auto& [control, visible] : controls) {
        control->setVisible(visible);
    }
    // The panels cut their backgrounds from the new capture.
    for (const auto& [control, visible] : controls) {
        if (auto* panel = dynamic_cast<tgaugepanel*>(control); panel != nullptr && visible) {
            panel->RebuildLayers();
            panel->Paint();
        }
    }
}

bool tseethrough::EraseSkipped() const {
    return mode_ == terase::windowthenwallpaper && PeerDesktopPresent();
}

QColor tseethrough::EraseFill() const {
    return mode_ == terase::windowthenwallpaper ? window_.palette().color(QPalette::Window)
                                                : QColor(Qt::black);
}

// The old picture is dropped first, so a skipped or unavailable one leaves a null image and Erase
// falls back to the wallpaper or the plain fill. The rectangle is kept to tell later whether the
// window has moved.
void tseethrough::TakeDesktopPicture() {
    desktoppicture_ = QImage();
    pictureat_ = DeviceRect(window_);
    if (desktop_ != nullptr && !EraseSkipped()) {
        desktoppicture_ = desktop_->DesktopPicture(pictureat_, EraseFill());
    }
}

void tseethrough::Erase() {
    if (EraseSkipped()) {
        // The peer desktop paints beneath us: no erase at all.
        shown_ = false;
        return;
    }
    // The wallpaper is in device pixels: so is the piece beneath the window.
    const QRect area = DeviceRect(window_);
    const QColor fill = EraseFill();
    // The picture fits only the rectangle it was taken for; after a move or a resize the wallpaper
    // is cut afresh for the new place.
    if (!desktoppicture_.isNull() && pictureat_ == area) {
        erased_ = desktoppicture_;
    } else if (desktop_ != nullptr) {
        erased_ = desktop_->Wallpaper(area, fill);
    } else {
        erased_ = QImage(area.size(), QImage::Format_RGB32);
        erased_.fill(fill);
    }
    // With the ratio set, one image pixel lands on one device pixel: at 1.5, an image 300 pixels
    // wide covers 200 logical units.
    erased_.setDevicePixelRatio(window_.devicePixelRatioF());
    shown_ = true;
}

void tseethrough::PaintBackground(QPainter& painter) {
    if (erasepending_) {
        erasepending_ = false;
        Erase();
    }
    if (shown_) {
        painter.drawImage(0, 0, erased_);
    }
}

// Builds the capture from the erased image rather than reading the screen; where nothing was
// erased yet it is black.
void tseethrough::CopyClientArea() {
    // In device pixels, as the panels cut their pieces.
    QImage area(DeviceRect(window_).size(), QImage::Format_RGB32);
    area.fill(Qt::black);
    if (!erased_.isNull()) {
        QImage erased = erased_;
        // Set on a copy, so the pixels go across unscaled here while erased_ keeps the ratio that
        // PaintBackground needs.
        erased.setDevicePixelRatio(1);
        QPainter(&area).drawImage(0, 0, erased);
    }
    AssignFromScreenBitmap(capture_, area);
    captured_ = true;
}

bool tseethrough::PutPicture(const QWidget& panel, const tbitmapex& picture, const QRect& part) {
    // The picture and the part are in device pixels, and so is the window on the screen.
    const double scale = window_.devicePixelRatioF();
    const QPoint at(DevicePixels(panel.x(), scale), DevicePixels(panel.y(), scale));
    if (desktop_ == nullptr || !window_.isVisible() || panel.parentWidget() != &window_ ||
        picture.BitCount() != 24 || !picture.TopDown() ||
        picture.GetWidth() != DevicePixels(panel.width(), scale) ||
        picture.GetHeight() != DevicePixels(panel.height(), scale) ||
        !QRect(0, 0, picture.GetWidth(), picture.GetHeight()).contains(part)) {
        return false;
    }
    // The part's rows as they lie in the picture.
    const BgrPixels piece{picture.Bits() + picture.RowOffset(part.y()) + 3 * part.x(), part.width(),
                          part.height(), picture.Stride()};
    return desktop_->PutPixels(window_, at + part.topLeft(), piece);
}

void tseethrough::Exposed() {
    for (QObject* child : window_.children()) {
        if (auto* panel = dynamic_cast<tgaugepanel*>(child); panel != nullptr) {
            panel->BufferPicture();
        }
    }
}

// Does its work once and returns true for that call, false afterwards. The capture comes before
// the panels, which cut their layers from it.
bool tseethrough::FirstPaint() {
    if (!firstpaint_) {
        return false;
    }
    if (window_.isVisible()) {
        CopyClientArea();
    }
    for (QObject* child : window_.children()) {
        if (auto* panel = dynamic_cast<tgaugepanel*>(child)) {
            panel->RebuildLayers();
            panel->Paint();
        }
    }
    firstpaint_ = false;
    return true;
}

} // namespace zimo
