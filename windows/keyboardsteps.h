// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <Qt>
#include <optional>

namespace zimo {

// How an arrow key moves or sizes a window: Ctrl moves, Alt sizes, both do both; the
// step is 4 pixels with Shift and 1 without.
struct tkeyboardstep {
    int dx = 0;
    int dy = 0;
    int dwidth = 0;
    int dheight = 0;
};

// Nothing for a key that is no arrow or an arrow without Ctrl or Alt.
std::optional<tkeyboardstep> KeyboardStep(int key, Qt::KeyboardModifiers modifiers);

} // namespace zimo
