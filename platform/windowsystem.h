// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zimo {

// An X11 window id. 0 and negative values (-1 from a text that is no number) name no
// window.
using WindowId = std::int64_t;

inline constexpr std::size_t kMaxWindowText = 255;

struct TopLevelWindow {
    WindowId id = 0;
    WindowId owner = 0; // 0: the window has no owner
    bool visible = false;
};

// What the program needs from the desktop's windows, including those of other programs.
class WindowSystem {
public:
    virtual ~WindowSystem() = default;

    virtual bool WindowExists(WindowId window) = 0;
    // The window's title, at most kMaxWindowText bytes; empty when it has none or does
    // not exist.
    virtual std::string WindowText(WindowId window) = 0;
    // Sets the title, cut to kMaxWindowText bytes. False when the window does not exist.
    virtual bool SetWindowText(WindowId window, const std::string& text) = 0;
    // Hands the message to the window's owner without waiting for it. False when the
    // window does not exist.
    virtual bool PostMessage(WindowId window, int number, int wParam, int lParam) = 0;
    // Top-level client windows, topmost first.
    virtual std::vector<TopLevelWindow> TopLevelWindows() = 0;
};

} // namespace zimo
