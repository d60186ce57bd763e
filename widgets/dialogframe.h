// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QMessageBox;
class QWidget;

namespace zimo {

// The frame a dialog asks for: border, title and window menu always, minimise and
// maximise never.
struct tdialogframe {
    bool closable = false; // a close button
    bool sizable = false;  // a sizing border
    bool centred = true;   // else where the toolkit puts it: a box over its owner
};

// Places the dialog's frame, and so its client area, in the centre of the screen the
// monitor window is on (the primary screen without one).
void CentreDialog(QWidget& dialog, const QWidget* monitor);
// Whether the window manager has framed the shown dialog: its frame's size is known.
bool Framed(const QWidget& dialog);

// Looks after a top-level dialog for as long as it lives. Each time it is shown: the
// frame is asked of the window manager, and the dialog is centred on the screen of its
// owner's window (CentreDialog) before it shows. A dialog that gets minimised anyway is
// shown again at once with its owner: neither has a taskbar entry or a tray icon to come
// back from.
void ManageDialog(QWidget& dialog, tdialogframe frame);

// Room in a title bar beside its caption: the window menu, the close button, the margins.
inline constexpr int kTitleBarRoom = 96;

// A message box of ours: a closable dialog over its owner (ManageDialog), as wide as its
// caption in a bold title font and the title bar's room, so that the caption shows whole.
void ManageBox(QMessageBox& box);

} // namespace zimo
