// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "platform/sharedsection.h"

namespace zimo {

// The sections through which the programs of one user find each other's windows.
inline std::string MonitorWindowSection() {
    return UserSectionName("/ZimoHWnd");
}
inline std::string ViewerWindowSection() {
    return UserSectionName("/LogretHWnd");
}
inline std::string ViewerSlotsSection() {
    return UserSectionName("/LogretFace");
}

// Messages posted between our programs.
inline constexpr int kCloseMessage = 1692;     // peer -> monitor: end the program
inline constexpr int kTraceLineMessage = 1693; // program -> viewer: line waits in slot wParam
inline constexpr int kLookUpTraceViewerMessage = 1694; // peer -> monitor: find the viewer again
inline constexpr int kRefreshBackgroundMessages[] = {1697, 1699, 1700};
inline constexpr int kFirstTransparentMessage = 1708; // 1708-1710: the see-through window's own
inline constexpr int kLastTransparentMessage = 1710;

} // namespace zimo
