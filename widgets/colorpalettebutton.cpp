// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/colorpalettebutton.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace zimo {

namespace {

// Draws a colour field and turns mouse, key and focus events into callbacks, each skipped when it
// is not set. paintEvent hands the widget's size, colour, enabled state and focus to
// DrawColorSwatch, so SetColor and the focus handlers ask for a repaint. A double click and the
// space bar share one callback.
constexpr QRgb kBlack = 0x000000;
constexpr QRgb kSilver = 0xC0C0C0;
constexpr QRgb kGrey = 0x808080;
constexpr QRgb kWhite = 0xFFFFFF;

QColor ToQColor(tcolor color) {
    return QColor(RedOf(color), GreenOf(color), BlueOf(color));
}

// Pixel rectangles, not lines: QPainter's pen rules would move or widen the edges.
void Fill(QPainter& painter, int x, int y, int w, int h, const QColor& color) {
    if (w > 0 && h > 0) {
        painter.fillRect(QRect(x, y, w, h), color);
    }
}

} // namespace

void DrawColorSwatch(QPainter& painter, int w, int h, tcolor color, bool enabled, bool focused) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    // The black frame needs both states: a disabled field is silver with the sunken edge, whatever
    // its colour or focus.
    if (enabled && focused) {
        // QColor ignores the alpha byte of a QRgb, so the constants are opaque although theirs is
        // 0.
        const QColor frame(kBlack);
        Fill(painter, 0, 0, w, h, ToQColor(color));
        Fill(painter, 0, 0, w, 1, frame);
        Fill(painter, 0, h - 1, w, 1, frame);
        Fill(painter, 0, 0, 1, h, frame);
        Fill(painter, w - 1, 0, 1, h, frame);
    } else {
        const QColor shadow(kGrey);
        const QColor light(kWhite);
        Fill(painter, 0, 0, w, h, enabled ? ToQColor(color) : QColor(kSilver));
        Fill(painter, 0, 0, 1, h, shadow);
        Fill(painter, 0, 0, w, 1, shadow);
        // The order and lengths settle the corners. At 20 by 20 this line covers x 1 to 18, which
        // leaves the bottom left pixel grey, and the right edge, drawn last, turns the top right
        // pixel white.
        Fill(painter, 1, h - 1, w - 2, 1, light);
        Fill(painter, w - 1, 0, 1, h, light);
    }
    painter.restore();
}

tcolorpalettebutton::tcolorpalettebutton(QWidget* parent) : QWidget(parent) {
    resize(20, 20);
    setFocusPolicy(Qt::ClickFocus);
    // Qt no longer clears the background, so each paint must cover the whole widget; the swatch's
    // first fill does.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void tcolorpalettebutton::SetColor(tcolor value) {
    if (value == color_) {
        return;
    }
    color_ = value;
    // A hidden widget is painted when it is shown, so it needs no request now.
    if (isVisible()) {
        update();
    }
}

void tcolorpalettebutton::SetTabStop(bool value) {
    setFocusPolicy(value ? Qt::StrongFocus : Qt::ClickFocus);
}

void tcolorpalettebutton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    DrawColorSwatch(painter, width(), height(), color_, isEnabled(), hasFocus());
}

void tcolorpalettebutton::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    if (OnClick) {
        OnClick();
    }
    setFocus(Qt::MouseFocusReason);
}

// QWidget's own handler would call mousePressEvent, so the left button does not reach it: a double
// click gives one OnClick, from its first press, then OnDblClick.
void tcolorpalettebutton::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    if (OnDblClick) {
        OnDblClick();
    }
}

void tcolorpalettebutton::keyPressEvent(QKeyEvent* event) {
    // OnKeyDown sees the space bar too, before OnDblClick runs for it.
    if (OnKeyDown) {
        OnKeyDown(*event);
    }
    if (event->key() != Qt::Key_Space) {
        // Unhandled keys go on to the parent, so that a dialog still sees Return and Escape.
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    if (OnDblClick) {
        OnDblClick();
    }
}

// QWidget's handler is not called, so update() here brings the focus frame.
void tcolorpalettebutton::focusInEvent(QFocusEvent*) {
    if (OnEnter) {
        OnEnter();
    }
    update();
}

void tcolorpalettebutton::focusOutEvent(QFocusEvent*) {
    if (OnExit) {
        OnExit();
    }
    update();
}

} // namespace zimo
