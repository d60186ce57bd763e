// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/xcbframesurface.h"

#include <cstdlib>
#include <cstring>

namespace zimo {

namespace {

// The visual of that id among the screen's, or nullptr.
const xcb_visualtype_t* VisualOf(const xcb_setup_t* setup, xcb_visualid_t id) {
    // The setup nests visuals under depths and depths under screens, and an id alone tells
    // neither, so all three levels are walked until it turns up.
    for (auto s = xcb_setup_roots_iterator(setup); s.rem > 0; xcb_screen_next(&s)) {
        for (auto d = xcb_screen_allowed_depths_iterator(s.data); d.rem > 0; xcb_depth_next(&d)) {
            for (auto v = xcb_depth_visuals_iterator(d.data); v.rem > 0; xcb_visualtype_next(&v)) {
                if (v.data->visual_id == id) {
                    return v.data;
                }
            }
        }
    }
    return nullptr;
}

// Bits a pixel takes in an image of that depth, by the server's list of formats. Depth does not
// settle it, since 24 may be sent as 24 or 32 bits. A depth not listed gives 0, which Open
// rejects.
int BitsPerPixel(const xcb_setup_t* setup, int depth) {
    for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem > 0; xcb_format_next(&f)) {
        if (f.data->depth == depth) {
            return f.data->bits_per_pixel;
        }
    }
    return 0;
}

} // namespace

std::unique_ptr<XcbFrameSurface> XcbFrameSurface::Open(const char* display, xcb_window_t window) {
    xcb_connection_t* connection = xcb_connect(display, nullptr);
    // xcb_connect returns an object even when it fails, so failure shows only here and the object
    // must still be disconnected.
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return nullptr;
    }
    const xcb_setup_t* setup = xcb_get_setup(connection);
    // Both requests go out before either reply is awaited, which costs one round trip.
    const auto geometry = xcb_get_geometry(connection, window);
    const auto attributes = xcb_get_window_attributes(connection, window);
    xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(connection, geometry, nullptr);
    xcb_get_window_attributes_reply_t* a =
        xcb_get_window_attributes_reply(connection, attributes, nullptr);
    const xcb_visualtype_t* visual = a != nullptr ? VisualOf(setup, a->visual) : nullptr;
    const int depth = g != nullptr ? g->depth : 0;
    // These masks equal the 0xAARRGGBB layout of the callers' pixels, so no channel has to be
    // moved: 0x00FF8000 is red 255, green 128, blue 0.
    const bool fits = g != nullptr && visual != nullptr && (depth == 24 || depth == 32) &&
                      BitsPerPixel(setup, depth) == 32 &&
                      visual->_class == XCB_VISUAL_CLASS_TRUE_COLOR &&
                      visual->red_mask == 0xFF0000 && visual->green_mask == 0x00FF00 &&
                      visual->blue_mask == 0x0000FF;
    // The replies are ours to free; visual and setup point into the connection's own data and are
    // not.
    std::free(g);
    std::free(a);
    if (!fits) {
        xcb_disconnect(connection);
        return nullptr;
    }
    const bool swap = setup->image_byte_order == XCB_IMAGE_ORDER_MSB_FIRST;
    return std::unique_ptr<XcbFrameSurface>(new XcbFrameSurface(connection, window, depth, swap));
}

// The server's limit is counted in units of four bytes, hence the factor: 65535 units make 262140
// bytes.
XcbFrameSurface::XcbFrameSurface(xcb_connection_t* connection, xcb_window_t window, int depth,
                                 bool swap)
    : connection_(connection), window_(window), context_(xcb_generate_id(connection)),
      depth_(depth), swap_(swap),
      maxbytes_(static_cast<std::size_t>(xcb_get_maximum_request_length(connection)) * 4) {
    xcb_create_gc(connection_, context_, window_, 0, nullptr);
}

// The server frees the graphics context with the connection that made it.
XcbFrameSurface::~XcbFrameSurface() {
    xcb_disconnect(connection_);
}

bool XcbFrameSurface::Reserve(std::size_t pixels) {
    // The request's own header, then the pixels.
    if (pixels * 4 + 24 > maxbytes_) {
        return false;
    }
    // The buffer only grows, and its size is the limit Put checks a picture against.
    if (out_.size() < pixels) {
        out_.resize(pixels);
    }
    return true;
}

bool XcbFrameSurface::Put(int x, int y, int width, int height, const std::uint32_t* pixels,
                          int stride) {
    const std::size_t count = static_cast<std::size_t>(width) * height;
    // The signs are tested first because a negative size would have wrapped count to a meaningless
    // value.
    if (width <= 0 || height <= 0 || count > out_.size() || xcb_connection_has_error(connection_)) {
        return false;
    }
    std::uint32_t* to = out_.data();
    // Rows are packed without gaps, as the request expects. With width 3 and stride 5, row 1 is
    // read from pixels[5] and written to out_[3].
    for (int row = 0; row < height; ++row, to += width) {
        const std::uint32_t* from = pixels + static_cast<std::size_t>(row) * stride;
        if (swap_) {
            for (int i = 0; i < width; ++i) {
                to[i] = __builtin_bswap32(from[i]);
            }
        } else {
            std::memcpy(to, from, sizeof(std::uint32_t) * width);
        }
    }
    // The depth sent must be the window's own or the server refuses the image. Once this returns
    // xcb no longer needs out_, so the next Put may overwrite it.
    xcb_put_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, window_, context_,
                  static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height),
                  static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), 0,
                  static_cast<std::uint8_t>(depth_), static_cast<std::uint32_t>(count * 4),
                  reinterpret_cast<const std::uint8_t*>(out_.data()));
    return true;
}

bool XcbFrameSurface::Flush() {
    if (xcb_flush(connection_) <= 0) {
        return false;
    }
    // A put the server refused (the window went) comes back as an error.
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
        // Response type 0 marks an error. Polling does not wait, so a refusal may surface only in
        // a later Flush; once seen, it makes every further Flush return false.
        refused_ = refused_ || event->response_type == 0;
        std::free(event);
    }
    return !refused_ && !xcb_connection_has_error(connection_);
}

} // namespace zimo
