// SPDX-License-Identifier: GPL-3.0-or-later
// A plain xcb program that puts two panel-sized images into its window 30 times a second:
// the least the X protocol lets the monitor's animation cost, the yardstick for
// scripts/measure-monitor.sh.
#include <poll.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Fills a 69 x 30 picture in memory and sends it twice per frame over the X connection, with no
// toolkit between. After a single flush the rest of the frame is spent in poll, emptying the event
// queue as events come in. The loop ends when the connection fails, which counts as the normal end
// and returns 0.
constexpr int kWidth = 69;
constexpr int kHeight = 30;
constexpr auto kFrame = std::chrono::microseconds(33333);

// Depth counts the bits that carry colour, while the format tells how many a pixel takes up: depth
// 24 commonly takes 32. A depth without a format gives 0, which main refuses.
std::uint8_t BitsPerPixel(const xcb_setup_t* setup, std::uint8_t depth) {
    for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem != 0; xcb_format_next(&f)) {
        if (f.data->depth == depth) {
            return f.data->bits_per_pixel;
        }
    }
    return 0;
}

} // namespace

int main() {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c) != 0) {
        return 1;
    }
    const xcb_setup_t* setup = xcb_get_setup(c);
    xcb_screen_t* screen = xcb_setup_roots_iterator(setup).data;
    if (BitsPerPixel(setup, screen->root_depth) != 32) {
        return 1; // the images below are 32 bits a pixel
    }
    const xcb_window_t window = xcb_generate_id(c);
    // The values must follow the order of their mask bits, background pixel before event mask.
    const std::uint32_t values[] = {screen->black_pixel, XCB_EVENT_MASK_EXPOSURE};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 521, 32, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
    const char title[] = "Xcb Floor Window";
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        sizeof title - 1, title);
    const xcb_gcontext_t gc = xcb_generate_id(c);
    xcb_create_gc(c, gc, window, 0, nullptr);
    xcb_map_window(c, window);
    xcb_flush(c);

    std::vector<std::uint32_t> pixels(kWidth * kHeight);
    const int lefts[] = {300, 374};
    auto next = std::chrono::steady_clock::now();
    for (unsigned shade = 0;; ++shade) {
        for (const int left : lefts) {
            // A new picture each frame, as the rate panels' are.
            for (std::size_t i = 0; i < pixels.size(); ++i) {
                // The moving byte lands in bits 16 to 23: shade 250 and i = 10 give 260 % 256 = 4,
                // so the pixel is 0x000460a0.
                pixels[i] = (shade + i) % 256 << 16 | 0x60a0;
            }
            xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, gc, kWidth, kHeight,
                          static_cast<std::int16_t>(left), 1, 0, screen->root_depth,
                          static_cast<std::uint32_t>(pixels.size() * 4),
                          reinterpret_cast<const std::uint8_t*>(pixels.data()));
        }
        xcb_flush(c);
        // Added to the planned time, not the present one, so a late frame does not shift those
        // after it.
        next += kFrame;
        for (;;) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
                std::free(event);
            }
            if (xcb_connection_has_error(c) != 0) {
                return 0;
            }
            const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(
                next - std::chrono::steady_clock::now());
            // Part milliseconds are cut off, so a frame may start up to a millisecond early.
            if (wait.count() <= 0) {
                break;
            }
            pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
            // An event ends the wait early; the loop then drains the queue and works out the time
            // left afresh.
            poll(&fd, 1, static_cast<int>(wait.count()));
        }
    }
}
