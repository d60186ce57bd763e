// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/x11messagefilter.h"

#include <QByteArray>
#include <gtest/gtest.h>
#include <vector>

namespace zimo {
namespace {

// Feeds hand-made X events to a message filter and checks which ones it hands to its callback.
// Message builds an event that fits the filter's atom and window with 32-bit data, and the table
// then changes one property at a time, so a failing row points at a single condition. The events
// go straight into nativeEventFilter, and the tests themselves open no connection to an X server.
constexpr xcb_atom_t kAtom = 321;
constexpr xcb_window_t kWindow = 0x400001;

xcb_client_message_event_t Message(xcb_window_t window, xcb_atom_t type, int format) {
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE | 0x80; // as SendEvent delivers it
    event.window = window;
    event.type = type;
    event.format = static_cast<std::uint8_t>(format);
    event.data.data32[0] = 1692;
    event.data.data32[1] = 5;
    // Stored as 0xFFFFFFFF; the test wants lParam to be -1 again, so the filter has to restore the
    // sign of the 32-bit word.
    event.data.data32[2] = static_cast<std::uint32_t>(-1);
    return event;
}

TEST(X11MessageFilterTest, TakesOnlyPostedMessagesForItsWindow) {
    std::vector<PostedMessage> received;
    X11MessageFilter filter(kAtom, kWindow, [&](const PostedMessage& m) { received.push_back(m); });
    const QByteArray xcb("xcb_generic_event_t");

    struct Case {
        const char* what;
        QByteArray type;
        xcb_client_message_event_t event;
        bool taken;
    };
    xcb_client_message_event_t notClientMessage = Message(kWindow, kAtom, 32);
    notClientMessage.response_type = XCB_PROPERTY_NOTIFY;
    const Case cases[] = {
        {"posted to the window", xcb, Message(kWindow, kAtom, 32), true},
        {"another window", xcb, Message(kWindow + 1, kAtom, 32), false},
        {"another message type", xcb, Message(kWindow, kAtom + 1, 32), false},
        {"8-bit data", xcb, Message(kWindow, kAtom, 8), false},
        {"another event", xcb, notClientMessage, false},
        {"not an xcb event", QByteArray("windows_generic_MSG"), Message(kWindow, kAtom, 32), false},
    };
    // Each case is copied because nativeEventFilter takes the event through a non-const pointer
    // and the table is const.
    for (Case c : cases) {
        received.clear();
        EXPECT_EQ(filter.nativeEventFilter(c.type, &c.event, nullptr), c.taken) << c.what;
        // Stops the test on a wrong count, since received[0] is read next.
        ASSERT_EQ(received.size(), c.taken ? 1u : 0u) << c.what;
        if (c.taken) {
            EXPECT_EQ(received[0].number, 1692);
            EXPECT_EQ(received[0].wParam, 5);
            EXPECT_EQ(received[0].lParam, -1);
        }
    }
}

TEST(X11MessageFilterTest, WindowZeroTakesMessagesOfEveryWindow) {
    int received = 0;
    X11MessageFilter filter(kAtom, 0, [&](const PostedMessage&) { ++received; });
    // The window is 0x400008 and the filter was given 0, so an exact comparison would turn this
    // event away.
    auto event = Message(kWindow + 7, kAtom, 32);
    EXPECT_TRUE(filter.nativeEventFilter("xcb_generic_event_t", &event, nullptr));
    EXPECT_EQ(received, 1);
}

} // namespace
} // namespace zimo
