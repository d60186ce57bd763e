// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/keyboardsteps.h"

namespace zimo {

// Turns an arrow key into a unit direction on one axis, scales it, and copies it to the move pair,
// the size pair or both. Other keys leave before the modifiers are looked at.
std::optional<tkeyboardstep> KeyboardStep(int key, Qt::KeyboardModifiers modifiers) {
    int x = 0;
    int y = 0;
    switch (key) {
    case Qt::Key_Left:
        x = -1;
        break;
    case Qt::Key_Right:
        x = 1;
        break;
    case Qt::Key_Up:
        y = -1;
        break;
    case Qt::Key_Down:
        y = 1;
        break;
    default:
        return std::nullopt;
    }
    const bool ctrl = modifiers.testFlag(Qt::ControlModifier);
    const bool alt = modifiers.testFlag(Qt::AltModifier);
    if (!ctrl && !alt) {
        return std::nullopt;
    }
    const int step = modifiers.testFlag(Qt::ShiftModifier) ? 4 : 1;
    tkeyboardstep result;
    if (ctrl) {
        result.dx = x * step;
        result.dy = y * step;
    }
    // Not an else: Ctrl+Alt+Shift+Left gives dx = -4 and dwidth = -4.
    if (alt) {
        result.dwidth = x * step;
        result.dheight = y * step;
    }
    return result;
}

} // namespace zimo
