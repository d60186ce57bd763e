// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/x11desktoppicture.h"

#include <QPainter>
#include <chrono>
#include <cstring>
#include <poll.h>
#include <vector>
#include <xcb/composite.h>
#include <xcb/damage.h>

#include "platform/xcbreply.h"

namespace zimo {

namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

// The longest the first picture waits for the desktop to draw what was covered.
constexpr milliseconds kMostWait(1000);
// Drawn once nothing more came for this long: the server asks the desktop program to draw
// the covered parts at once, and it draws them in one go.
constexpr milliseconds kSettled(40);

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
    Reply<xcb_intern_atom_reply_t> reply{xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr)};
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

std::vector<std::uint32_t> Values(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property) {
    Reply<xcb_get_property_reply_t> reply{xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, property, XCB_ATOM_ANY, 0, 64), nullptr)};
    std::vector<std::uint32_t> values;
    if (reply && reply->format == 32) {
        const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
        values.assign(data, data + xcb_get_property_value_length(reply.get()) / 4);
    }
    return values;
}

bool Viewable(xcb_connection_t* c, xcb_window_t window) {
    Reply<xcb_get_window_attributes_reply_t> reply{
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr)};
    return reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
}

std::vector<xcb_window_t> Children(xcb_connection_t* c, xcb_window_t window) {
    Reply<xcb_query_tree_reply_t> tree{xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr)};
    if (!tree) {
        return {};
    }
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    return {children, children + xcb_query_tree_children_length(tree.get())};
}

// Where the window lies on the screen, in root coordinates.
QRect RootGeometry(xcb_connection_t* c, xcb_window_t window, xcb_window_t root) {
    Reply<xcb_get_geometry_reply_t> geometry{
        xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr)};
    Reply<xcb_translate_coordinates_reply_t> at{xcb_translate_coordinates_reply(
        c, xcb_translate_coordinates(c, window, root, 0, 0), nullptr)};
    if (!geometry || !at) {
        return {};
    }
    return {at->dst_x, at->dst_y, geometry->width, geometry->height};
}

bool ExtensionPresent(xcb_connection_t* c, xcb_extension_t* extension) {
    const xcb_query_extension_reply_t* data = xcb_get_extension_data(c, extension);
    return data != nullptr && data->present != 0;
}

// Every request sent so far has been handled by the server.
void RoundTrip(xcb_connection_t* c) {
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

// Watches what is drawn into a window, on a connection of its own so that no event of the
// toolkit's connection is taken from it.
class DrawingWatch {
public:
    explicit DrawingWatch(xcb_window_t window) : c_(xcb_connect(nullptr, nullptr)) {
        if (xcb_connection_has_error(c_) != 0 || !ExtensionPresent(c_, &xcb_damage_id)) {
            return;
        }
        // The server takes no damage request before it is told the version.
        Reply<xcb_damage_query_version_reply_t> version{xcb_damage_query_version_reply(
            c_, xcb_damage_query_version(c_, XCB_DAMAGE_MAJOR_VERSION, XCB_DAMAGE_MINOR_VERSION),
            nullptr)};
        if (!version) {
            return;
        }
        damage_ = xcb_generate_id(c_);
        xcb_damage_create(c_, damage_, window, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
        RoundTrip(c_); // watching before anything is drawn
    }
    ~DrawingWatch() { xcb_disconnect(c_); }
    DrawingWatch(const DrawingWatch&) = delete;
    DrawingWatch& operator=(const DrawingWatch&) = delete;

    // Until nothing more was drawn for a while, a moment at most.
    void WaitUntilSettled() {
        if (damage_ == XCB_NONE) {
            return;
        }
        const int notify =
            xcb_get_extension_data(c_, &xcb_damage_id)->first_event + XCB_DAMAGE_NOTIFY;
        const auto start = steady_clock::now();
        auto last = start;
        while (true) {
            const auto now = steady_clock::now();
            if (now - last >= kSettled || now - start >= kMostWait) {
                return;
            }
            const auto left = std::min(kSettled - (now - last), kMostWait - (now - start));
            pollfd fd{xcb_get_file_descriptor(c_), POLLIN, 0};
            poll(&fd, 1,
                 static_cast<int>(std::chrono::duration_cast<milliseconds>(left).count()) + 1);
            while (xcb_generic_event_t* event = xcb_poll_for_event(c_)) {
                if ((event->response_type & 0x7f) == notify) {
                    last = steady_clock::now();
                }
                std::free(event);
            }
        }
    }

private:
    xcb_connection_t* c_;
    xcb_damage_damage_t damage_ = XCB_NONE;
};

} // namespace

xcb_window_t FindDesktopWindow(xcb_connection_t* c, xcb_window_t root) {
    const xcb_atom_t type = Atom(c, "_NET_WM_WINDOW_TYPE");
    const xcb_atom_t desktop = Atom(c, "_NET_WM_WINDOW_TYPE_DESKTOP");
    const auto isdesktop = [&](xcb_window_t window) {
        const auto types = Values(c, window, type);
        return std::find(types.begin(), types.end(), desktop) != types.end();
    };
    for (const xcb_window_t top : Children(c, root)) {
        if (!Viewable(c, top)) {
            continue;
        }
        if (isdesktop(top)) {
            return top;
        }
        // A frame holds the window it manages, a level or two down.
        for (const xcb_window_t inner : Children(c, top)) {
            if (isdesktop(inner)) {
                return inner;
            }
            for (const xcb_window_t client : Children(c, inner)) {
                if (isdesktop(client)) {
                    return client;
                }
            }
        }
    }
    return XCB_NONE;
}

X11DesktopPicture::X11DesktopPicture(xcb_connection_t* c, xcb_window_t root) : c_(c), root_(root) {}

bool X11DesktopPicture::Redirect(xcb_window_t desktop) {
    if (!ExtensionPresent(c_, &xcb_composite_id)) {
        return false;
    }
    Reply<xcb_composite_query_version_reply_t> version{xcb_composite_query_version_reply(
        c_,
        xcb_composite_query_version(c_, XCB_COMPOSITE_MAJOR_VERSION, XCB_COMPOSITE_MINOR_VERSION),
        nullptr)};
    if (!version || (version->major_version == 0 && version->minor_version < 2)) {
        return false; // naming the window's pixmap came with 0.2
    }
    // What was covered has no pixels yet: the server has the desktop program draw it.
    DrawingWatch drawing(desktop);
    Reply<xcb_generic_error_t> refused{xcb_request_check(
        c_, xcb_composite_redirect_window_checked(c_, desktop, XCB_COMPOSITE_REDIRECT_AUTOMATIC))};
    if (refused) {
        return false;
    }
    drawing.WaitUntilSettled();
    return true;
}

QImage X11DesktopPicture::Beneath(xcb_window_t desktop, const QRect& rect, QColor fill,
                                  const std::function<ZPixmapFormat(int)>& formatof) {
    // Named anew each time: a new size gives the window a new pixmap. A window that is not
    // redirected has none, also one that came with the id of a window redirected before.
    const xcb_pixmap_t pixmap = xcb_generate_id(c_);
    Reply<xcb_generic_error_t> unnamed{
        xcb_request_check(c_, xcb_composite_name_window_pixmap_checked(c_, desktop, pixmap))};
    if (unnamed) {
        if (!Redirect(desktop)) {
            return {};
        }
        unnamed.reset(
            xcb_request_check(c_, xcb_composite_name_window_pixmap_checked(c_, desktop, pixmap)));
        if (unnamed) {
            return {};
        }
    }
    QImage image(rect.size(), QImage::Format_RGB32);
    image.fill(fill);
    const QRect at = RootGeometry(c_, desktop, root_);
    const QRect part = rect.intersected(at);
    if (part.isEmpty()) {
        xcb_free_pixmap(c_, pixmap);
        return image;
    }
    Reply<xcb_get_image_reply_t> pixels{xcb_get_image_reply(
        c_,
        xcb_get_image(
            c_, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, static_cast<std::int16_t>(part.x() - at.x()),
            static_cast<std::int16_t>(part.y() - at.y()), static_cast<std::uint16_t>(part.width()),
            static_cast<std::uint16_t>(part.height()), ~0u),
        nullptr)};
    xcb_free_pixmap(c_, pixmap);
    if (!pixels) {
        return image;
    }
    const QImage piece =
        ZPixmapToImage(xcb_get_image_data(pixels.get()),
                       static_cast<std::size_t>(xcb_get_image_data_length(pixels.get())),
                       part.width(), part.height(), formatof(pixels->depth));
    if (!piece.isNull()) {
        QPainter(&image).drawImage(part.topLeft() - rect.topLeft(), piece);
    }
    return image;
}

} // namespace zimo
