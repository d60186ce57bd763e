// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QScreen;
class QWidget;

namespace zimo {

// The screen that holds the window (the monitor's strip): where the dialogs it opens
// belong. The primary screen for no window; nullptr without any screen.
QScreen* ScreenOf(const QWidget* window);

// Centres the window's frame in the work area of the screen: for a window as large as
// the work area may be (the help), which must not reach under a panel. Dialogs are
// centred on the whole screen (CentreDialog). Before the window manager
// has framed the window, its frame is its client area: call it again once framed.
void CentreFrameOn(QWidget& window, const QScreen* screen);

// Shrinks the window's client area so that its frame fits in the screen's work area.
void FitFrameIn(QWidget& window, const QScreen* screen);

} // namespace zimo
