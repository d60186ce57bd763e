// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/transparentprimaryform.h"

namespace zimo {

// Ties background captures to the primary window's loading, its resize handling and numbered
// messages.
void ttransparentprimaryform::Loaded() {
    tprimaryform::Loaded();
    RefreshBackground();
}

void ttransparentprimaryform::startupshow() {
    tprimaryform::startupshow();
    // Unlike update(), repaint() does not wait for the event loop, so neither does the first paint
    // that builds the panels.
    repaint();
}

bool ttransparentprimaryform::TransparentMessage(int number) {
    switch (number) {
    case 1708:
    case 1709:
        raise();
        activateWindow();
        if (number == 1709) {
            ResizeHandling();
        }
        return true;
    case 1710:
        ResizeHandling();
        return true;
    default:
        return false;
    }
}

void ttransparentprimaryform::ResizeHandling() {
    // Skipped while the window is hidden; the inherited handling runs either way.
    RecaptureIfVisible();
    tprimaryform::ResizeHandling();
}

} // namespace zimo
