// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDropEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>
#include <string>

#include "panels/backgroundowner.h"
#include "windows/advancedform.h"
#include "windows/seethrough.h"
#include "windows/seethroughwindow.h"

namespace zimo {

// What both see-through windows add to their framework base: the capture the gauge
// panels cut from, taken again on a move and a settings change; the erase and the first
// paint; the sizing border; dropped files.
template <class Base> class tseethroughform : public Base, public tbackgroundowner {
public:
    tseethroughform(const std::string& name, const FormSetup& setup, tseethrough::terase mode)
        : Base(name, setup), seethrough_(*this, setup.desktop, mode) {
        MakeSeeThroughWindow(*this);
    }

    const tbitmapex* BackgroundCapture() const override { return seethrough_.Capture(); }
    bool PutPanelPicture(const QWidget& panel, const tbitmapex& picture,
                         const QRect& part) override {
        return seethrough_.PutPicture(panel, picture, part);
    }
    bool Composited() const override { return seethrough_.Composited(); }
    bool PutPanelPicture(const QWidget& panel, const QImage& premultiplied,
                         const QRect& part) override {
        return seethrough_.PutPicture(panel, premultiplied, part);
    }
    void CaptureBackground() { seethrough_.CaptureBackground(); }
    void RefreshBackground() { seethrough_.RefreshBackground(); }

    void settingchanged() override { RefreshBackground(); }

protected:
    // Files dropped on the window; nothing by default.
    virtual void filesdropped(const QStringList& /*paths*/) {}

    // A new size invalidates the whole window, as the window system does, and the
    // capture follows.
    void RecaptureIfVisible() {
        if (this->isVisible()) {
            seethrough_.InvalidateWithErase();
            seethrough_.CaptureBackground();
        }
    }

    void showEvent(QShowEvent* event) override {
        Base::showEvent(event);
        if (QWindow* handle = this->windowHandle()) {
            handle->installEventFilter(this); // again for the same window changes nothing
        }
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Expose && watched == this->windowHandle()) {
            seethrough_.Exposed();
        }
        return Base::eventFilter(watched, event);
    }
    void moveEvent(QMoveEvent* event) override {
        Base::moveEvent(event);
        if (this->isVisible()) {
            RefreshBackground();
        }
    }
    void paintEvent(QPaintEvent* /*event*/) override {
        {
            QPainter painter(this);
            seethrough_.PaintBackground(painter);
        }
        seethrough_.FirstPaint();
        this->FormPaint();
    }
    void mousePressEvent(QMouseEvent* event) override {
        if (!PressOnBorder(*this, *event)) {
            Base::mousePressEvent(event);
        }
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        HoverBorder(*this, *event);
        Base::mouseMoveEvent(event);
    }
    void dragEnterEvent(QDragEnterEvent* event) override { AcceptFiles(*event); }
    void dropEvent(QDropEvent* event) override { filesdropped(DroppedFiles(*event)); }

private:
    tseethrough seethrough_;
};

} // namespace zimo
