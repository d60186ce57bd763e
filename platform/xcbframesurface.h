// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <memory>
#include <vector>
#include <xcb/xcb.h>

namespace zimo {

// A window that a frame thread puts its pictures into, over a connection of its own.
// Pixels are 32-bit values 0xAARRGGBB (premultiplied): a window of depth 24 ignores the
// alpha, one of depth 32 takes it as it is.
class XcbFrameSurface {
public:
    // nullptr when the server or the window lacks what this needs: no server, no such
    // window, a depth other than 24 or 32, or pixels other than 32 bits of 8-bit channels.
    // display: nullptr for $DISPLAY.
    static std::unique_ptr<XcbFrameSurface> Open(const char* display, xcb_window_t window);
    ~XcbFrameSurface();
    XcbFrameSurface(const XcbFrameSurface&) = delete;
    XcbFrameSurface& operator=(const XcbFrameSurface&) = delete;

    // Room for a put of that many pixels without allocating; false when the server takes
    // no request that large.
    bool Reserve(std::size_t pixels);
    // width x height pixels from rows stride pixels apart, at (x, y) of the window; sent
    // at the next Flush. False when not reserved for, or the connection broke.
    bool Put(int x, int y, int width, int height, const std::uint32_t* pixels, int stride);
    // Sends what was put; false when the connection broke or the server refused a put.
    bool Flush();
    int depth() const { return depth_; }

private:
    XcbFrameSurface(xcb_connection_t* connection, xcb_window_t window, int depth, bool swap);

    xcb_connection_t* connection_;
    xcb_window_t window_;
    xcb_gcontext_t context_;
    int depth_;
    bool swap_; // the server wants its pixels most significant byte first
    std::size_t maxbytes_;
    bool refused_ = false;
    std::vector<std::uint32_t> out_;
};

} // namespace zimo
