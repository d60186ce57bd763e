// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/windowseeker.h"

#include <memory>

#include "core/text.h"

namespace zimo {

// Searches top-level windows by title, and keeps one process-wide seeker for the check on the peer
// desktop. The seeker holds a reference to the window system, which must outlive it.
twindowseeker::twindowseeker(WindowSystem& windows) : windows_(windows) {
    acceptownerless_ = true;
    acceptvisible_ = true;
}

bool twindowseeker::Qualifies(const TopLevelWindow& window) const {
    // With both filters off every window qualifies. With both on, passing either is enough: a
    // hidden window without an owner qualifies, and so does a visible owned one.
    if (!acceptownerless_ && !acceptvisible_) {
        return true;
    }
    return (acceptownerless_ && window.owner == 0) || (acceptvisible_ && window.visible);
}

WindowId twindowseeker::Find(const std::string& text, int mode, int n) {
    if (mode < 0 || mode > 2) {
        return -1;
    }
    for (const TopLevelWindow& window : windows_.TopLevelWindows()) {
        if (!Qualifies(window)) {
            continue;
        }
        const std::string title = windows_.WindowText(window.id);
        // With n at 0 or below, modes 1 and 2 compare an empty text, so only an empty search text
        // matches.
        const bool match = mode == 0   ? title.find(text) != std::string::npos
                           : mode == 1 ? LeftText(title, n) == text
                                       : RightText(title, n) == text;
        if (match) {
            return window.id;
        }
    }
    return -1;
}

namespace {

std::unique_ptr<twindowseeker>& PeerDesktopSeeker() {
    static std::unique_ptr<twindowseeker> seeker;
    return seeker;
}

} // namespace

void StartPeerDesktopSeeker(WindowSystem& windows) {
    PeerDesktopSeeker() = std::make_unique<twindowseeker>(windows);
}

void StopPeerDesktopSeeker() {
    PeerDesktopSeeker().reset();
}

bool PeerDesktopPresent() {
    const auto& seeker = PeerDesktopSeeker();
    // Before the start call and after the stop call the answer is false.
    return seeker && seeker->Find(kPeerDesktopTitle, 0) != -1;
}

} // namespace zimo
