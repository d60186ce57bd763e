// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace zimo {

// What the monitor does with the messages other programs post to its window.
class PeerMessageHandler {
public:
    virtual ~PeerMessageHandler() = default;
    virtual void CloseRequested() = 0;             // 1692
    virtual void TraceViewerLookupRequested() = 0; // 1694
    virtual void BackgroundRefreshRequested() = 0; // 1697, 1699, 1700
    virtual void TransparentWindowMessage(int number, int wParam, int lParam) = 0; // 1708-1710
};

// Hands a posted message to the handler; false when the number is none of the above.
bool DispatchPeerMessage(PeerMessageHandler& handler, int number, int wParam, int lParam);

} // namespace zimo
