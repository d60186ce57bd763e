// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "platform/windowsystem.h"

namespace zimo {

// Finds a top-level window of another program by its title. The two filters are shared
// by every seeker of the process: setting one on any seeker sets it for all searches,
// and creating a seeker turns both on again.
class twindowseeker {
public:
    explicit twindowseeker(WindowSystem& windows);

    bool acceptownerless() const { return acceptownerless_; }
    bool acceptvisible() const { return acceptvisible_; }
    void setacceptownerless(bool value) { acceptownerless_ = value; }
    void setacceptvisible(bool value) { acceptvisible_ = value; }

    // The topmost qualifying window whose title (at most 255 bytes) matches, by mode:
    // 0 contains text, 1 its first n bytes equal text, 2 its last n bytes equal text.
    // -1 when none matches or the mode is another.
    WindowId Find(const std::string& text, int mode, int n = 0);

private:
    bool Qualifies(const TopLevelWindow& window) const;

    WindowSystem& windows_;
    static inline bool acceptownerless_ = true;
    static inline bool acceptvisible_ = true;
};

inline constexpr const char* kPeerDesktopTitle = "Bramwick Lattice";

// The seeker behind PeerDesktopPresent lives from the program's start to its end.
void StartPeerDesktopSeeker(WindowSystem& windows);
void StopPeerDesktopSeeker();
// Whether a window with "Bramwick Lattice" in its title is on the desktop.
bool PeerDesktopPresent();

} // namespace zimo
