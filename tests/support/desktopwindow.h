// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <xcb/xcb.h>

namespace zimo::test {

// A desktop program's window over the whole screen, of type _NET_WM_WINDOW_TYPE_DESKTOP,
// drawing its picture as such a program does: on each exposure, from a connection and a
// thread of its own, the server painting nothing there first (no background). Gone with the
// object.
class DesktopWindow {
public:
    // Sizes the window to the picture, so it covers the screen only if the picture does. The
    // drawing thread starts last, when everything it reads is set.
    explicit DesktopWindow(const QImage& picture)
        : picture_(picture.convertToFormat(QImage::Format_RGB32)),
          c_(xcb_connect(nullptr, nullptr)) {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
        window_ = xcb_generate_id(c_);
        // The values must follow the order of the mask bits, lowest first: background, then
        // events.
        const std::uint32_t values[] = {XCB_BACK_PIXMAP_NONE, XCB_EVENT_MASK_EXPOSURE};
        xcb_create_window(c_, XCB_COPY_FROM_PARENT, window_, screen->root, 0, 0,
                          static_cast<std::uint16_t>(picture_.width()),
                          static_cast<std::uint16_t>(picture_.height()), 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                          XCB_CW_BACK_PIXMAP | XCB_CW_EVENT_MASK, values);
        // Set before the window is mapped, so that a window manager finds the type when it first
        // handles the window.
        const xcb_atom_t type = Atom("_NET_WM_WINDOW_TYPE");
        const xcb_atom_t desktop = Atom("_NET_WM_WINDOW_TYPE_DESKTOP");
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, window_, type, XCB_ATOM_ATOM, 32, 1,
                            &desktop);
        gc_ = xcb_generate_id(c_);
        xcb_create_gc(c_, gc_, window_, 0, nullptr);
        stop_ = Atom("ZIMO_TEST_STOP");
        xcb_map_window(c_, window_);
        xcb_flush(c_);
        // Exposures that arrive before the thread runs wait in the connection's queue and are not
        // lost.
        thread_ = std::thread([this] { Draw(); });
    }
    ~DesktopWindow() {
        // An event sent with no mask goes to the window's own client: the drawing thread.
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window_;
        event.type = stop_;
        xcb_send_event(c_, 0, window_, 0, reinterpret_cast<const char*>(&event));
        xcb_flush(c_);
        // The thread still uses the connection, the window and the graphics context until it
        // returns, so they may go only after the join.
        thread_.join();
        xcb_destroy_window(c_, window_);
        xcb_disconnect(c_);
    }
    DesktopWindow(const DesktopWindow&) = delete;
    DesktopWindow& operator=(const DesktopWindow&) = delete;

    xcb_window_t id() const { return window_; }

private:
    // Waits for the server's answer. The 0 makes the server create a name it does not know yet;
    // without a reply the result is XCB_ATOM_NONE.
    xcb_atom_t Atom(const char* name) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            c_, xcb_intern_atom(c_, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
            nullptr);
        const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
        std::free(reply);
        return atom;
    }

    // Runs until a client message arrives or the connection fails, when xcb_wait_for_event returns
    // null. Either way the destructor's join can finish.
    void Draw() {
        while (xcb_generic_event_t* event = xcb_wait_for_event(c_)) {
            // The top bit marks an event that came through SendEvent. The destructor's message
            // arrives as 33 + 128 = 161, and only the masked value equals XCB_CLIENT_MESSAGE.
            const int type = event->response_type & 0x7f;
            if (type == XCB_EXPOSE) {
                const auto* expose = reinterpret_cast<const xcb_expose_event_t*>(event);
                Put(expose->x, expose->y, expose->width, expose->height);
            }
            std::free(event);
            if (type == XCB_CLIENT_MESSAGE) {
                return;
            }
        }
    }

    // The picture's rectangle, in bands that fit a request.
    void Put(int x, int y, int width, int height) {
        // A height of 70 goes out as bands of 32, 32 and 6 rows. At a width of 1920 a full band is
        // 1920 * 4 * 32 = 245760 bytes, below the 262140 of a plain X request.
        constexpr int kBand = 32;
        for (int top = y; top < y + height; top += kBand) {
            const int rows = std::min(kBand, y + height - top);
            // The copy has lines of exactly width * 4 bytes, as the request expects; lines inside
            // the whole picture are further apart when the rectangle is narrower.
            const QImage band = picture_.copy(x, top, width, rows);
            // The server refuses an image whose depth differs from the window's, so the screen's
            // root window has to be 24 bits deep.
            xcb_put_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, window_, gc_,
                          static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(rows),
                          static_cast<std::int16_t>(x), static_cast<std::int16_t>(top), 0, 24,
                          static_cast<std::uint32_t>(band.sizeInBytes()), band.constBits());
        }
        xcb_flush(c_);
    }

    // Shared with the drawing thread without a lock: none of these fields is changed once the
    // thread has started, apart from the thread handle itself.
    QImage picture_;
    xcb_connection_t* c_;
    xcb_window_t window_ = XCB_NONE;
    xcb_gcontext_t gc_ = XCB_NONE;
    xcb_atom_t stop_ = XCB_ATOM_NONE;
    std::thread thread_;
};

} // namespace zimo::test
