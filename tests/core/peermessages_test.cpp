// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/peermessages.h"

#include <gtest/gtest.h>
#include <string>

namespace zimo {
namespace {

// Records each handler call as text in one string, so a single comparison shows which method ran,
// with what arguments and how often. The table below feeds message numbers to DispatchPeerMessage,
// including the gaps between the accepted ones, and checks both the recorded call and the returned
// flag.
class RecordingHandler : public PeerMessageHandler {
public:
    void CloseRequested() override { calls += "close;"; }
    void TraceViewerLookupRequested() override { calls += "lookup;"; }
    void BackgroundRefreshRequested() override { calls += "background;"; }
    void TransparentWindowMessage(int number, int wParam, int lParam) override {
        calls += "transparent " + std::to_string(number) + " " + std::to_string(wParam) + " " +
                 std::to_string(lParam) + ";";
    }
    std::string calls;
};

TEST(DispatchPeerMessageTest, EachPeerMessageReachesItsHandlerAndNoOtherIsTaken) {
    const struct {
        int number;
        const char* calls; // empty: not a peer message
    } cases[] = {
        {1692, "close;"},
        {1693, ""}, // the viewer's, never the monitor's
        {1694, "lookup;"},
        {1695, ""},
        {1697, "background;"},
        {1698, ""},
        {1699, "background;"},
        {1700, "background;"},
        {1701, ""},
        {1707, ""},
        {1708, "transparent 1708 4 -2;"},
        {1710, "transparent 1710 4 -2;"},
        {1711, ""},
        {0, ""},
    };
    for (const auto& c : cases) {
        // A new handler for each case keeps earlier calls out of the comparison.
        RecordingHandler handler;
        // The two values differ and one is negative, so swapped arguments or a lost sign would
        // show in the recorded text.
        const bool taken = DispatchPeerMessage(handler, c.number, 4, -2);
        EXPECT_EQ(handler.calls, c.calls) << c.number;
        EXPECT_EQ(taken, std::string(c.calls) != "") << c.number;
    }
}

} // namespace
} // namespace zimo
