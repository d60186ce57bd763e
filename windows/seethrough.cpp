// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/seethrough.h"

#include <QPainter>
#include <QWidget>
#include <utility>
#include <vector>

#include "bitmap/gaugedrawing.h"
#include "bitmap/screenbitmap.h"
#include "core/windowseeker.h"
#include "panels/gaugepanel.h"
#include "windows/devicepixels.h"

namespace zimo {

tseethrough::tseethrough(QWidget& window, DesktopServices* desktop, terase mode)
    : window_(window), desktop_(desktop), mode_(mode) {
    if (desktop_ != nullptr) {
        compositingwatch_ = desktop_->WatchComposited([this] { CompositingChanged(); });
    }
}

tseethrough::~tseethrough() {
    if (desktop_ != nullptr) {
        desktop_->Unwatch(compositingwatch_);
    }
}

bool tseethrough::Composited() const {
    return desktop_ != nullptr && desktop_->Composited() && desktop_->HasAlpha(window_);
}

void tseethrough::CompositingChanged() {
    if (Composited()) {
        // Nothing beneath to capture: the window system shows it through.
        InvalidateWithErase();
        RebuildPanels(false);
    } else {
        RefreshBackground();
    }
}

void tseethrough::InvalidateWithErase() {
    erasepending_ = true;
    window_.update();
}

void tseethrough::RefreshBackground() {
    InvalidateWithErase();
    CaptureBackground();
}

void tseethrough::CaptureBackground() {
    if (Composited()) {
        // What lies beneath is not ours to copy; the panels need none of it.
        return;
    }
    if (erasepending_) {
        TakeDesktopPicture();
    }
    if (firstpaint_ && !window_.isVisible()) {
        // Not on the screen yet: there is nothing to copy, the panels have nothing to
        // be hidden from, and the first paint builds every one of them anew. The erase
        // is all the first paint needs of this capture.
        if (erasepending_) {
            erasepending_ = false;
            Erase();
        }
        pictureskipped_.reset();
        return;
    }
    std::vector<std::pair<QWidget*, bool>> controls;
    for (QObject* child : window_.children()) {
        auto* control = qobject_cast<QWidget*>(child);
        if (control != nullptr && !control->isWindow()) {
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
    pictureskipped_.reset(); // a later erase asks anew
    if (window_.isVisible()) {
        CopyClientArea();
    }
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

void tseethrough::TakeDesktopPicture() {
    desktoppicture_ = QImage();
    pictureat_ = DeviceRect(window_);
    pictureskipped_ = EraseSkipped();
    if (desktop_ != nullptr && !*pictureskipped_) {
        desktoppicture_ = desktop_->DesktopPicture(pictureat_, EraseFill());
    }
}

void tseethrough::RebuildPanels(bool hiddentoo) {
    for (QObject* child : window_.children()) {
        if (auto* panel = dynamic_cast<tgaugepanel*>(child);
            panel != nullptr && (hiddentoo || !panel->isHidden())) {
            panel->RebuildLayers();
            panel->Paint();
        }
    }
}

void tseethrough::Erase() {
    const bool skipped = pictureskipped_ ? *pictureskipped_ : EraseSkipped();
    pictureskipped_.reset();
    if (skipped) {
        // The peer desktop paints beneath us: no erase at all.
        shown_ = false;
        return;
    }
    // The wallpaper is in device pixels: so is the piece beneath the window.
    const QRect area = DeviceRect(window_);
    if (Composited()) {
        erased_ = QImage(area.size(), QImage::Format_ARGB32_Premultiplied);
        erased_.fill(Qt::transparent);
        erased_.setDevicePixelRatio(window_.devicePixelRatioF());
        shown_ = true;
        return;
    }
    const QColor fill = EraseFill();
    if (!desktoppicture_.isNull() && pictureat_ == area) {
        erased_ = desktoppicture_;
    } else if (desktop_ != nullptr) {
        erased_ = desktop_->Wallpaper(area, fill);
    } else {
        erased_ = QImage(area.size(), QImage::Format_RGB32);
        erased_.fill(fill);
    }
    erased_.setDevicePixelRatio(window_.devicePixelRatioF());
    shown_ = true;
}

void tseethrough::PaintBackground(QPainter& painter) {
    if (erasepending_) {
        erasepending_ = false;
        Erase();
    }
    if (shown_) {
        if (erased_.hasAlphaChannel()) {
            painter.setCompositionMode(QPainter::CompositionMode_Source);
        }
        painter.drawImage(0, 0, erased_);
    }
}

void tseethrough::CopyClientArea() {
    // In device pixels, as the panels cut their pieces.
    QImage area(DeviceRect(window_).size(), QImage::Format_RGB32);
    area.fill(Qt::black);
    if (!erased_.isNull()) {
        QImage erased = erased_;
        erased.setDevicePixelRatio(1);
        QPainter(&area).drawImage(0, 0, erased);
    }
    AssignFromScreenBitmap(capture_, area);
    captured_ = true;
}

bool tseethrough::PutPlace(const QWidget& panel, QSize picture, const QRect& part,
                           QPoint& at) const {
    // The picture and the part are in device pixels, and so is the window on the screen.
    const double scale = window_.devicePixelRatioF();
    at = QPoint(DevicePixels(panel.x(), scale), DevicePixels(panel.y(), scale)) + part.topLeft();
    return desktop_ != nullptr && window_.isVisible() && panel.parentWidget() == &window_ &&
           picture.width() == DevicePixels(panel.width(), scale) &&
           picture.height() == DevicePixels(panel.height(), scale) &&
           QRect(QPoint(), picture).contains(part);
}

bool tseethrough::PutPicture(const QWidget& panel, const tbitmapex& picture, const QRect& part) {
    QPoint at;
    if (picture.BitCount() != 24 || !picture.TopDown() ||
        !PutPlace(panel, QSize(picture.GetWidth(), picture.GetHeight()), part, at)) {
        return false;
    }
    // The part's rows as they lie in the picture.
    const BgrPixels piece{picture.Bits() + picture.RowOffset(part.y()) + 3 * part.x(), part.width(),
                          part.height(), picture.Stride()};
    return desktop_->PutPixels(window_, at, piece);
}

bool tseethrough::PutPicture(const QWidget& panel, const QImage& premultiplied, const QRect& part) {
    QPoint at;
    if (premultiplied.format() != QImage::Format_ARGB32_Premultiplied ||
        !PutPlace(panel, premultiplied.size(), part, at)) {
        return false;
    }
    const BgraPixels piece{premultiplied.constScanLine(part.y()) + 4 * part.x(), part.width(),
                           part.height(), static_cast<int>(premultiplied.bytesPerLine())};
    return desktop_->PutPixels(window_, at, piece);
}

void tseethrough::Exposed() {
    for (QObject* child : window_.children()) {
        if (auto* panel = dynamic_cast<tgaugepanel*>(child); panel != nullptr) {
            panel->BufferPicture();
        }
    }
}

bool tseethrough::FirstPaint() {
    if (!firstpaint_) {
        return false;
    }
    if (window_.isVisible()) {
        CopyClientArea();
    }
    RebuildPanels(true);
    firstpaint_ = false;
    return true;
}

} // namespace zimo
