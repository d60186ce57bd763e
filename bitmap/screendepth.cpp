// SPDX-License-Identifier: GPL-3.0-or-later
#include "bitmap/screendepth.h"

#include <QGuiApplication>
#include <QScreen>

namespace zimo {

// Asks Qt for the primary screen's colour depth, with 24 as the fallback.
int ScreenColorDepth() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->depth() : 24;
}

} // namespace zimo
