// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/xcbwindowsystem.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "platform/xcbatoms.h"
#include "platform/xcbreply.h"

namespace zimo {

namespace {

// Finds, lists and names X windows, posts messages to them and makes hidden ones, all over one
// connection. Connect opens it and picks the root window, and the constructor looks up the atoms
// the methods share. Methods that take a WindowId first check that it is nonzero and fits 32 bits,
// since the cast to an X id would otherwise cut it to some other window's. Queries send their
// requests and then collect the replies; changes end by waiting in Succeeded for the server's
// verdict.
bool IsXWindowId(WindowId window) {
    return window > 0 && window <= std::numeric_limits<std::uint32_t>::max();
}

// Property values are read in 32-bit units: 64 of them hold the longest text we keep.
constexpr std::uint32_t kTextUnits = (kMaxWindowText + 1) / 4;

std::string PropertyText(const xcb_get_property_reply_t* reply) {
    const auto length = static_cast<std::size_t>(xcb_get_property_value_length(reply));
    const auto* bytes = static_cast<const char*>(xcb_get_property_value(reply));
    // The value carries no terminating zero, so its length bounds the copy; the string then
    // supplies the zero that strlen below relies on.
    std::string text(bytes, std::min(length, kMaxWindowText));
    // A title ends at a zero byte, as a C string would.
    text.resize(std::strlen(text.c_str()));
    return text;
}

// Waits for the server's answer to a checked request.
bool Succeeded(xcb_connection_t* connection, xcb_void_cookie_t cookie) {
    // This works only for cookies of the _checked calls; errors of other requests arrive as events
    // instead.
    xcb_generic_error_t* error = xcb_request_check(connection, cookie);
    const bool ok = error == nullptr;
    std::free(error);
    return ok;
}

} // namespace

std::unique_ptr<XcbWindowSystem> XcbWindowSystem::Connect() {
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
    // A failed connect still returns an object, which has to be released.
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return nullptr;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection));
    // The screen number comes from $DISPLAY: for ":0.1" it is 1, and one step leads to the second
    // screen. A number past the last screen runs the iterator out, which the test below catches.
    for (int i = 0; i < screenNumber && it.rem > 0; ++i) {
        xcb_screen_next(&it);
    }
    if (it.rem == 0) {
        xcb_disconnect(connection);
        return nullptr;
    }
    return std::unique_ptr<XcbWindowSystem>(new XcbWindowSystem(connection, it.data->root));
}

XcbWindowSystem::XcbWindowSystem(xcb_connection_t* connection, xcb_window_t root)
    : connection_(connection), root_(root) {
    // The order of the names fixes the indices below, so change both together. The 4 is spelled
    // out because it cannot be deduced from a braced list.
    const auto atoms = InternAtoms<4>(connection_, {kMessageAtomName, "_NET_WM_NAME", "UTF8_STRING",
                                                    "_NET_CLIENT_LIST_STACKING"});
    messageAtom_ = atoms[0];
    netWmName_ = atoms[1];
    utf8String_ = atoms[2];
    clientListStacking_ = atoms[3];
}

XcbWindowSystem::~XcbWindowSystem() {
    xcb_disconnect(connection_);
}

// Creates the atom if the server lacks it. Each call waits a full round trip, which the
// constructor avoids by asking for its atoms together.
xcb_atom_t XcbWindowSystem::Atom(const char* name) {
    const auto cookie =
        xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(connection_, cookie, nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

bool XcbWindowSystem::WindowExists(WindowId window) {
    if (!IsXWindowId(window)) {
        return false;
    }
    // The attributes themselves are not used: the server answers with an error for an id that is
    // no window, and then there is no reply.
    const auto cookie = xcb_get_window_attributes(connection_, static_cast<xcb_window_t>(window));
    xcb_generic_error_t* error = nullptr;
    Reply<xcb_get_window_attributes_reply_t> reply(
        xcb_get_window_attributes_reply(connection_, cookie, &error));
    std::free(error);
    return reply != nullptr;
}

std::string XcbWindowSystem::WindowText(WindowId window) {
    if (!IsXWindowId(window)) {
        return {};
    }
    const auto id = static_cast<xcb_window_t>(window);
    // Both titles are requested at once, so falling back to the old one costs no second round
    // trip. Both replies are also collected before either is judged, so none is left behind in
    // xcb.
    const auto utf8 = xcb_get_property(connection_, 0, id, netWmName_, utf8String_, 0, kTextUnits);
    const auto plain = xcb_get_property(connection_, 0, id, XCB_ATOM_WM_NAME,
                                        XCB_GET_PROPERTY_TYPE_ANY, 0, kTextUnits);
    Reply<xcb_get_property_reply_t> utf8Reply(xcb_get_property_reply(connection_, utf8, nullptr));
    Reply<xcb_get_property_reply_t> plainReply(xcb_get_property_reply(connection_, plain, nullptr));
    // A property that is missing or of another type reports a different type here. An empty UTF-8
    // title still counts and does not fall back.
    if (utf8Reply && utf8Reply->type == utf8String_) {
        return PropertyText(utf8Reply.get());
    }
    if (plainReply && plainReply->type != XCB_ATOM_NONE) {
        return PropertyText(plainReply.get());
    }
    return {};
}

bool XcbWindowSystem::SetWindowText(WindowId window, const std::string& text) {
    if (!IsXWindowId(window)) {
        return false;
    }
    const auto id = static_cast<xcb_window_t>(window);
    // Longer text is cut to the same limit that reading applies.
    const auto length = static_cast<std::uint32_t>(std::min(text.size(), kMaxWindowText));
    // Both names, so readers that know only the old one see the same title.
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, id, netWmName_, utf8String_, 8, length,
                        text.data());
    // Only this second change is checked. The server handles a connection's requests in order, so
    // the first has been dealt with too when the answer comes.
    const auto cookie =
        xcb_change_property_checked(connection_, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_NAME,
                                    utf8String_, 8, length, text.data());
    return Succeeded(connection_, cookie);
}

bool XcbWindowSystem::PostMessage(WindowId window, int number, int wParam, int lParam) {
    if (!IsXWindowId(window)) {
        return false;
    }
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = static_cast<xcb_window_t>(window);
    event.type = messageAtom_;
    // Negative numbers travel as their bit pattern: -1 is sent as 0xFFFFFFFF. Format 32 has the
    // server convert each value for a client of the other byte order.
    event.data.data32[0] = static_cast<std::uint32_t>(number);
    event.data.data32[1] = static_cast<std::uint32_t>(wParam);
    event.data.data32[2] = static_cast<std::uint32_t>(lParam);
    // No event mask: the event goes to the client that created the window.
    const auto cookie =
        xcb_send_event_checked(connection_, 0, event.window, XCB_EVENT_MASK_NO_EVENT,
                               reinterpret_cast<const char*>(&event));
    // True means the server accepted the event, not that the receiver has handled it.
    return Succeeded(connection_, cookie);
}

std::vector<xcb_window_t> XcbWindowSystem::StackingFromTop() {
    // The length is in 32-bit units, so up to 65536 window ids are read.
    const auto listCookie =
        xcb_get_property(connection_, 0, root_, clientListStacking_, XCB_ATOM_WINDOW, 0, 1u << 16);
    Reply<xcb_get_property_reply_t> list(xcb_get_property_reply(connection_, listCookie, nullptr));
    std::vector<xcb_window_t> windows;
    // An empty list of the right type is taken as it is; only a missing or malformed one leads to
    // the root's children.
    if (list && list->type == XCB_ATOM_WINDOW && list->format == 32) {
        const auto* ids = static_cast<const xcb_window_t*>(xcb_get_property_value(list.get()));
        // The length is in bytes: 12 bytes hold 3 ids.
        windows.assign(ids, ids + xcb_get_property_value_length(list.get()) / 4);
    } else {
        // No window manager keeps a client list: the root's children are the top-level
        // windows themselves.
        const auto treeCookie = xcb_query_tree(connection_, root_);
        Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(connection_, treeCookie, nullptr));
        if (tree) {
            const xcb_window_t* children = xcb_query_tree_children(tree.get());
            windows.assign(children, children + xcb_query_tree_children_length(tree.get()));
        }
    }
    // Both lists run from the bottom of the stack up.
    std::reverse(windows.begin(), windows.end());
    return windows;
}

std::vector<TopLevelWindow> XcbWindowSystem::TopLevelWindows() {
    const std::vector<xcb_window_t> windows = StackingFromTop();
    std::vector<xcb_get_window_attributes_cookie_t> attributes;
    std::vector<xcb_get_property_cookie_t> owners;
    // All requests go out before the first reply is read, so the wait does not grow by a round
    // trip per window. The index ties each window to its two cookies.
    for (const xcb_window_t w : windows) {
        attributes.push_back(xcb_get_window_attributes(connection_, w));
        owners.push_back(
            xcb_get_property(connection_, 0, w, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 0, 1));
    }
    std::vector<TopLevelWindow> result;
    for (std::size_t i = 0; i < windows.size(); ++i) {
        xcb_generic_error_t* error = nullptr;
        Reply<xcb_get_window_attributes_reply_t> attr(
            xcb_get_window_attributes_reply(connection_, attributes[i], &error));
        std::free(error);
        // Collected before the window may be skipped, so that its reply does not stay in xcb.
        Reply<xcb_get_property_reply_t> owner(
            xcb_get_property_reply(connection_, owners[i], nullptr));
        if (!attr) {
            continue; // gone since the list was read
        }
        TopLevelWindow window;
        window.id = windows[i];
        // Viewable needs every ancestor mapped too, so a mapped window inside an unmapped parent
        // is not visible.
        window.visible = attr->map_state == XCB_MAP_STATE_VIEWABLE;
        // Without the property the type differs and owner keeps its default; the length test
        // guards the four-byte read.
        if (owner && owner->type == XCB_ATOM_WINDOW &&
            xcb_get_property_value_length(owner.get()) >= 4) {
            window.owner = *static_cast<const xcb_window_t*>(xcb_get_property_value(owner.get()));
        }
        result.push_back(window);
    }
    return result;
}

WindowId XcbWindowSystem::CreateHiddenWindow() {
    const xcb_window_t window = xcb_generate_id(connection_);
    // The size is 1 by 1 because X refuses a zero width or height. The window is never mapped
    // here, which keeps it hidden.
    const auto cookie =
        xcb_create_window_checked(connection_, XCB_COPY_FROM_PARENT, window, root_, 0, 0, 1, 1, 0,
                                  XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
    // The id was chosen on this side, so it names a window only once the server has confirmed the
    // creation.
    return Succeeded(connection_, cookie) ? window : 0;
}

void XcbWindowSystem::DestroyWindow(WindowId window) {
    // The 0 of a failed CreateHiddenWindow is ignored here.
    if (IsXWindowId(window)) {
        // Waited for, so other clients never see the window after this returns.
        Succeeded(connection_,
                  xcb_destroy_window_checked(connection_, static_cast<xcb_window_t>(window)));
    }
}

} // namespace zimo
