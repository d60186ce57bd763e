// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <array>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include <xcb/xcb.h>

#include "platform/postedmessage.h"
#include "platform/xcbwindowsystem.h"
#include "tests/support/waituntil.h"

// Tests of real X11 windows need a display, which the test script starts: without one
// they fail, so that a run that lost its display cannot pass by skipping them.
#define ZIMO_REQUIRE_DISPLAY()                                                                     \
    do {                                                                                           \
        if (std::getenv("DISPLAY") == nullptr) {                                                   \
            GTEST_FAIL() << "needs an X display (run the tests with scripts/test.sh)";             \
        }                                                                                          \
    } while (0)

namespace zimo::test {

// Real top-level windows for a test, made on a connection of their own (so they belong
// to another client than the code under test) and gone when the desktop object goes.
inline void ExpectMessage(const std::optional<PostedMessage>& message, WindowId window, int number,
                          int wParam, int lParam) {
    ASSERT_TRUE(message) << "no message " << number << " arrived";
    EXPECT_EQ(message->window, window);
    EXPECT_EQ(message->number, number);
    EXPECT_EQ(message->wParam, wParam);
    EXPECT_EQ(message->lParam, lParam);
}

class TestDesktop {
public:
    TestDesktop() : windows_(XcbWindowSystem::Connect()) {}

    bool connected() const { return windows_ != nullptr; }
    XcbWindowSystem& windows() { return *windows_; }

    struct Options {
        WindowId owner = 0;
        bool visible = true;
    };

    // A window with the title, listed among the top-level windows with the given
    // visibility before this returns; 0 when that does not happen in time.
    WindowId MakeWindow(const std::string& title, Options options) {
        xcb_connection_t* c = windows_->connection();
        const WindowId window = windows_->CreateHiddenWindow();
        windows_->SetWindowText(window, title);
        if (options.owner != 0) {
            const auto owner = static_cast<xcb_window_t>(options.owner);
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window),
                                XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 32, 1, &owner);
        }
        const bool managed = WindowManagerRuns();
        // A window manager lists only windows that were mapped; a hidden one is then
        // iconified, as a minimised window of a desktop is.
        if (options.visible || managed) {
            xcb_map_window(c, static_cast<xcb_window_t>(window));
            xcb_flush(c);
            if (!WaitUntil([&] { return Listed(window, true); })) {
                return 0;
            }
        }
        if (!options.visible && managed) {
            Iconify(window);
        }
        if (!WaitUntil([&] { return Listed(window, options.visible); })) {
            return 0;
        }
        return window;
    }

    bool Listed(WindowId window, bool visible) {
        const auto all = windows_->TopLevelWindows();
        return std::any_of(all.begin(), all.end(), [&](const TopLevelWindow& w) {
            return w.id == window && w.visible == visible;
        });
    }

    bool WindowManagerRuns() {
        xcb_connection_t* c = windows_->connection();
        const auto cookie =
            xcb_get_property(c, 0, windows_->root(), windows_->Atom("_NET_SUPPORTING_WM_CHECK"),
                             XCB_ATOM_WINDOW, 0, 1);
        xcb_get_property_reply_t* reply = xcb_get_property_reply(c, cookie, nullptr);
        const bool runs = reply != nullptr && reply->type == XCB_ATOM_WINDOW;
        std::free(reply);
        return runs;
    }

    // Returns once the window manager has handled what it was asked before: it toggles a
    // harmless state of a window it manages and waits until the manager has written it.
    bool SyncWithWindowManager(WindowId managed) {
        const xcb_atom_t pager = windows_->Atom("_NET_WM_STATE_SKIP_PAGER");
        const bool before = HasState(managed, pager);
        AskWindowManager(managed, "_NET_WM_STATE", {2 /* toggle */, pager, 0, 1});
        return WaitUntil([&] { return HasState(managed, pager) != before; });
    }

    // The next message posted to a window of this desktop's connection.
    std::optional<PostedMessage> NextMessage() {
        std::optional<PostedMessage> message;
        WaitUntil([&] {
            while (xcb_generic_event_t* event = xcb_poll_for_event(windows_->connection())) {
                message = DecodePostedMessage(event, windows_->messageAtom());
                std::free(event);
                if (message) {
                    return true;
                }
            }
            return false;
        });
        return message;
    }

    bool HasState(WindowId window, xcb_atom_t atom) {
        xcb_connection_t* c = windows_->connection();
        const auto cookie = xcb_get_property(c, 0, static_cast<xcb_window_t>(window),
                                             windows_->Atom("_NET_WM_STATE"), XCB_ATOM_ATOM, 0, 64);
        xcb_get_property_reply_t* reply = xcb_get_property_reply(c, cookie, nullptr);
        bool has = false;
        if (reply != nullptr && reply->format == 32) {
            const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
            const auto* end = atoms + xcb_get_property_value_length(reply) / 4;
            has = std::find(atoms, end, atom) != end;
        }
        std::free(reply);
        return has;
    }

    void Iconify(WindowId window) {
        AskWindowManager(window, "WM_CHANGE_STATE", {3 /* IconicState */});
    }

    // A client message about the window to the window manager, as applications send it.
    void AskWindowManager(WindowId window, const char* type, std::array<std::uint32_t, 4> data) {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = static_cast<xcb_window_t>(window);
        event.type = windows_->Atom(type);
        std::copy(data.begin(), data.end(), event.data.data32);
        xcb_send_event(windows_->connection(), 0, windows_->root(),
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&event));
        xcb_flush(windows_->connection());
    }

    // The 32-bit values of a property of the window, of whatever type.
    std::vector<std::uint32_t> Values(WindowId window, const char* property) {
        xcb_connection_t* c = windows_->connection();
        const auto cookie = xcb_get_property(c, 0, static_cast<xcb_window_t>(window),
                                             windows_->Atom(property), XCB_ATOM_ANY, 0, 64);
        xcb_get_property_reply_t* reply = xcb_get_property_reply(c, cookie, nullptr);
        std::vector<std::uint32_t> values;
        if (reply != nullptr && reply->format == 32) {
            const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
            values.assign(data, data + xcb_get_property_value_length(reply) / 4);
        }
        std::free(reply);
        return values;
    }

    // Mapped, and all its ancestors mapped: on the screen unless covered.
    bool Viewable(WindowId window) {
        xcb_connection_t* c = windows_->connection();
        xcb_get_window_attributes_reply_t* reply = xcb_get_window_attributes_reply(
            c, xcb_get_window_attributes(c, static_cast<xcb_window_t>(window)), nullptr);
        const bool viewable = reply != nullptr && reply->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(reply);
        return viewable;
    }

private:
    std::unique_ptr<XcbWindowSystem> windows_;
};

} // namespace zimo::test
