#pragma once

namespace zimo {

// The sections through which our programs find each other's windows.
inline constexpr const char* kMonitorWindowSection = "/ZimoHWnd";
inline constexpr const char* kViewerWindowSection = "/LogretHWnd";
inline constexpr const char* kViewerSlotsSection = "/LogretFace";

// Messages posted between our programs.
inline constexpr int kCloseMessage = 1692;     // peer -> monitor: end the program
inline constexpr int kTraceLineMessage = 1693; // program -> viewer: line waits in slot wParam
inline constexpr int kLookUpTraceViewerMessage = 1694; // peer -> monitor: find the viewer again
inline constexpr int kRefreshBackgroundMessages[] = {1697, 1699, 1700};
inline constexpr int kFirstTransparentMessage = 1708; // 1708-1710: the see-through window's own
inline constexpr int kLastTransparentMessage = 1710;

} // namespace zimo
