// SPDX-License-Identifier: GPL-3.0-or-later
// Starts a program and tells how long it took to draw into its window for the first time:
//     zimo_first_frame TITLE PROGRAM [ARGUMENTS...]
// prints "PID MILLISECONDS" once something is drawn into a top-level window whose name
// contains TITLE, and leaves the program running. Drawing is seen through the X DAMAGE
// extension, watched on every top-level window from its creation on.
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Measures from just before the fork to the first damage report on a window with the wanted title.
// The parent asks the root window for creation events before it starts the child, then puts a
// damage object on each window announced and checks the title at each report. The status is 0 once
// the time is printed, 2 for missing arguments and 1 for other failures.
template <typename T> struct Freed {
    T* p;
    ~Freed() { std::free(p); }
};

// Reads at most 256 four-byte units, 1024 bytes, of WM_NAME. A window that is already gone gives
// no reply, and so an empty name. The string copies the bytes before the reply is freed.
std::string NameOf(xcb_connection_t* c, xcb_window_t window) {
    Freed<xcb_get_property_reply_t> reply{xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 256),
        nullptr)};
    if (reply.p == nullptr) {
        return {};
    }
    return {static_cast<const char*>(xcb_get_property_value(reply.p)),
            static_cast<std::size_t>(xcb_get_property_value_length(reply.p))};
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s TITLE PROGRAM [ARGUMENTS...]\n", argv[0]);
        return 2;
    }
    const std::string title = argv[1];
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c) != 0) {
        return 1;
    }
    // This reply belongs to xcb's cache and must not be freed, unlike the others here.
    const xcb_query_extension_reply_t* damage = xcb_get_extension_data(c, &xcb_damage_id);
    if (damage == nullptr || damage->present == 0) {
        std::fprintf(stderr, "%s: the X server has no DAMAGE extension\n", argv[0]);
        return 1;
    }
    // DAMAGE expects the version to be agreed before its other requests; the answer itself is not
    // needed.
    std::free(xcb_damage_query_version_reply(
        c, xcb_damage_query_version(c, XCB_DAMAGE_MAJOR_VERSION, XCB_DAMAGE_MINOR_VERSION),
        nullptr));
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    // The check waits for the server, so the mask is in force before the child can create a
    // window.
    std::free(xcb_request_check(
        c, xcb_change_window_attributes_checked(c, root, XCB_CW_EVENT_MASK, &mask)));

    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[2], argv + 2);
        // _exit skips the exit handlers and stdio buffers copied from the parent.
        _exit(127);
    }
    while (xcb_generic_event_t* event = xcb_wait_for_event(c)) {
        // The top bit marks events sent by other clients; without the mask their type would not
        // match.
        const std::uint8_t type = event->response_type & 0x7f;
        if (type == XCB_CREATE_NOTIFY) {
            const auto* created = reinterpret_cast<xcb_create_notify_event_t*>(event);
            xcb_damage_create(c, xcb_generate_id(c), created->window,
                              XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
            // The loop is about to block, and an unsent request would watch nothing.
            xcb_flush(c);
        } else if (type == damage->first_event + XCB_DAMAGE_NOTIFY) {
            const auto* drawn = reinterpret_cast<xcb_damage_notify_event_t*>(event);
            // At this level a report comes when the damage goes from empty to non-empty. Emptying
            // it lets a window that was drawn before it got its title report again.
            xcb_damage_subtract(c, drawn->damage, XCB_NONE, XCB_NONE);
            if (NameOf(c, drawn->drawable).find(title) != std::string::npos) {
                const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                    std::chrono::steady_clock::now() - start);
                std::printf("%d %lld\n", static_cast<int>(child),
                            static_cast<long long>(ms.count()));
                return 0;
            }
        }
        std::free(event);
        if (waitpid(child, nullptr, WNOHANG) == child) {
            std::fprintf(stderr, "%s: %s ended before it drew anything\n", argv[0], argv[2]);
            return 1;
        }
    }
    // xcb_wait_for_event returns null when the connection breaks.
    return 1;
}
