// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/dialogplacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace zimo {

// Works out a window's place and size from the screen it belongs to. ScreenOf picks that screen,
// and the other two do nothing for nullptr and reckon with the whole frame, not just the client
// area.
QScreen* ScreenOf(const QWidget* window) {
    if (window != nullptr && window->window()->screen() != nullptr) {
        return window->window()->screen();
    }
    return QGuiApplication::primaryScreen();
}

void CentreFrameOn(QWidget& window, const QScreen* screen) {
    if (screen == nullptr) {
        return;
    }
    const QRect work = screen->availableGeometry();
    const QSize frame = window.frameGeometry().size();
    // A top-level window's move places its frame.
    window.move(work.x() + (work.width() - frame.width()) / 2,
                work.y() + (work.height() - frame.height()) / 2);
}

void FitFrameIn(QWidget& window, const QScreen* screen) {
    if (screen == nullptr) {
        return;
    }
    const QSize extra = window.frameGeometry().size() - window.size();
    // boundedTo only shrinks: with a 30-pixel title bar and an 800-pixel work area, a 900-pixel
    // client height becomes 770.
    window.resize(window.size().boundedTo(screen->availableGeometry().size() - extra));
}

} // namespace zimo
