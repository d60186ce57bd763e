// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>
#include <functional>

#include "bitmap/colorref.h"

class QPainter;

namespace zimo {

// Draws a swatch over the whole w x h area: with the focus a plain black frame round the
// colour, otherwise the colour (silver when disabled) inside a sunken one-pixel edge.
void DrawColorSwatch(QPainter& painter, int w, int h, tcolor color, bool enabled, bool focused);

// A square colour swatch, 20 x 20 when created. A double click or the space bar opens the
// colour choice (the owner's OnDblClick).
class tcolorpalettebutton : public QWidget {
public:
    explicit tcolorpalettebutton(QWidget* parent = nullptr);

    tcolor Color() const { return color_; }
    void SetColor(tcolor value);
    bool TabStop() const { return focusPolicy() != Qt::ClickFocus; }
    void SetTabStop(bool value);

    std::function<void()> OnClick;
    std::function<void()> OnDblClick;
    std::function<void()> OnEnter;
    std::function<void()> OnExit;
    std::function<void(QKeyEvent&)> OnKeyDown;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    tcolor color_ = 0;
};

} // namespace zimo
