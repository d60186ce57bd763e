// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace zimo {

// Bits per pixel of the primary screen; 24 when no screen is known. Above 8 the panels
// work in colour mode, at 8 or less in palette mode.
int ScreenColorDepth();

inline bool IsColorMode(int depth) {
    return depth > 8;
}

} // namespace zimo
