// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/peermessages.h"

#include <algorithm>
#include <iterator>

#include "core/peerprotocol.h"

namespace zimo {

// Sorts a posted message by its number and calls the one handler method that fits. The single
// numbers, the list and the range 1708 to 1710 do not overlap, so the order of the tests does not
// matter. Only the range passes wParam and lParam on; any other number, such as the viewer's 1693,
// calls nothing and gives false.
bool DispatchPeerMessage(PeerMessageHandler& handler, int number, int wParam, int lParam) {
    if (number == kCloseMessage) {
        handler.CloseRequested();
    } else if (number == kLookUpTraceViewerMessage) {
        handler.TraceViewerLookupRequested();
    } else if (std::find(std::begin(kRefreshBackgroundMessages),
                         std::end(kRefreshBackgroundMessages),
                         number) != std::end(kRefreshBackgroundMessages)) {
        handler.BackgroundRefreshRequested();
    } else if (number >= kFirstTransparentMessage && number <= kLastTransparentMessage) {
        handler.TransparentWindowMessage(number, wParam, lParam);
    } else {
        return false;
    }
    return true;
}

} // namespace zimo
