// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/x11desktopservices.h"

#include <QAbstractEventDispatcher>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QPainter>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include <string>
#include <xcb/xfixes.h>

#include "platform/motifhints.h"
#include "platform/xcbatoms.h"

namespace zimo {

namespace {

// Talks to the X server over Qt's own connection about window-manager hints and states, the
// wallpaper's pixels and images put straight into a window. Create builds the object and installs
// it as a native event filter; the constructor interns the atoms that the later methods work with.
// Changes of the wallpaper and of the compositing manager arrive in nativeEventFilter, which
// leaves the watchers' calls to a zero timer. Images are converted into the shared buffer pixels_,
// sent by PutImage and, with an event dispatcher, flushed together before the loop blocks. The
// free functions fetch the connection themselves and do nothing without X11.
constexpr std::uint32_t kNetWmStateRemove = 0;
constexpr std::uint32_t kNetWmStateAdd = 1;

// Owns a reply, which xcb allocates with malloc and leaves to the caller to free. A null p, from a
// failed request, is fine for free. A copy would free the same reply twice, so it stays in the
// scope that made it.
template <typename T> struct Freed {
    T* p;
    ~Freed() { std::free(p); }
};

// The selection has an owner, by the answer to that question.
bool Owned(xcb_connection_t* c, xcb_get_selection_owner_cookie_t question) {
    Freed<xcb_get_selection_owner_reply_t> owner{
        xcb_get_selection_owner_reply(c, question, nullptr)};
    // No answer counts as no owner.
    return owner.p != nullptr && owner.p->owner != XCB_NONE;
}

// Counts the screens in the connection's setup up to the one with this root, so the second screen
// gives 1. The number completes the name of the compositing manager's selection.
int ScreenNumber(xcb_connection_t* c, xcb_window_t root) {
    int screen = 0;
    for (auto s = xcb_setup_roots_iterator(xcb_get_setup(c)); s.rem != 0;
         xcb_screen_next(&s), ++screen) {
        if (s.data->root == root) {
            break;
        }
    }
    return screen;
}

// winId() creates the native window when the widget has none yet. A caller that must not cause
// this looks at windowHandle() first, as TargetOf and HasAlpha do.
xcb_window_t WindowOf(QWidget& window) {
    return static_cast<xcb_window_t>(window.winId());
}

// A pixmap has no visual: its pixels mean what they mean in the screen's true-colour
// visual of that depth, the root window's own when it has that depth.
const xcb_visualtype_t* TrueColorVisual(const xcb_screen_t& screen, int depth) {
    const xcb_visualtype_t* chosen = nullptr;
    for (auto d = xcb_screen_allowed_depths_iterator(&screen); d.rem != 0; xcb_depth_next(&d)) {
        if (d.data->depth != depth) {
            continue;
        }
        for (auto v = xcb_depth_visuals_iterator(d.data); v.rem != 0; xcb_visualtype_next(&v)) {
            const bool truecolor = v.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR ||
                                   v.data->_class == XCB_VISUAL_CLASS_DIRECT_COLOR;
            // The first match stays chosen unless the root's own visual comes later and replaces
            // it; no other visual can displace that one, since ids are unique.
            if (truecolor && (chosen == nullptr || v.data->visual_id == screen.root_visual)) {
                chosen = v.data;
            }
        }
    }
    return chosen;
}

} // namespace

// Replaces the window's Motif hints as a whole, so both lists are built complete from the two
// flags and nothing of the old property is kept. Moving stays allowed in each case.
void SetDialogFrame(QWidget& window, bool closable, bool sizable) {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (x11 == nullptr || x11->connection() == nullptr) {
        return;
    }
    xcb_connection_t* c = x11->connection();
    const char name[] = "_MOTIF_WM_HINTS";
    // The length leaves out the terminating zero, which is no part of an atom's name. The 0 before
    // it has the server make the atom if it does not exist yet.
    Freed<xcb_intern_atom_reply_t> atom{
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof name - 1, name), nullptr)};
    if (atom.p == nullptr) {
        return;
    }
    const std::uint32_t functions =
        kMwmFuncMove | (closable ? kMwmFuncClose : 0) | (sizable ? kMwmFuncResize : 0);
    // The resize handles follow the resize function, so the frame offers no handle that would do
    // nothing.
    const std::uint32_t decorations =
        kMwmDecorBorder | kMwmDecorTitle | kMwmDecorMenu | (sizable ? kMwmDecorResizeh : 0);
    // The five fields are flags, functions, decorations, input mode and status. The flags declare
    // the two lists valid; the last two fields are not declared and stay 0.
    const std::array<std::uint32_t, 5> hints{kMwmHintsFunctions | kMwmHintsDecorations, functions,
                                             decorations, 0, 0};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, WindowOf(window), atom.p->atom, atom.p->atom, 32,
                        5, hints.data());
    xcb_flush(c);
}

void SyncToolkitRequests() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (x11 == nullptr || x11->connection() == nullptr) {
        return;
    }
    xcb_connection_t* c = x11->connection();
    // The server handles the requests of one connection in order. Once this answer is here,
    // everything sent before it on Qt's connection has been handled; the focus itself does not
    // matter.
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

// Learns the frame's widths from the window manager, which can tell them before the window is
// shown. The calling thread blocks while it polls for the answer, up to about 200 ms. Zero margins
// also stand for no X11, a manager that does not offer this, and no answer in time.
QMargins RequestFrameExtents(QWidget& window) {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (x11 == nullptr || x11->connection() == nullptr) {
        return {};
    }
    xcb_connection_t* c = x11->connection();
    const auto atom = [c](const char* name) {
        Freed<xcb_intern_atom_reply_t> reply{xcb_intern_atom_reply(
            c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
            nullptr)};
        return reply.p ? reply.p->atom : xcb_atom_t{XCB_ATOM_NONE};
    };
    const xcb_atom_t request = atom("_NET_REQUEST_FRAME_EXTENTS");
    const xcb_atom_t extents = atom("_NET_FRAME_EXTENTS");
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    // Only a window manager that says it answers is asked.
    Freed<xcb_get_property_reply_t> supported{xcb_get_property_reply(
        c, xcb_get_property(c, 0, root, atom("_NET_SUPPORTED"), XCB_ATOM_ATOM, 0, 1024), nullptr)};
    if (!supported.p || supported.p->format != 32) {
        return {};
    }
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(supported.p));
    // The length is in bytes and an atom takes 4, so 80 bytes are 20 atoms.
    const auto* end = atoms + xcb_get_property_value_length(supported.p) / 4;
    if (std::find(atoms, end, request) == end) {
        return {};
    }
    const xcb_window_t id = WindowOf(window);
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = id;
    event.type = request;
    // Sent to the root window with the substructure masks, the way to reach the window manager,
    // which listens there. The window that is meant is named inside the event.
    xcb_send_event(c, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(c);
    // The manager writes the property on the window; a few milliseconds as a rule.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
    do {
        // Asked before the first sleep, so a property that is already there is taken without any
        // wait.
        Freed<xcb_get_property_reply_t> reply{xcb_get_property_reply(
            c, xcb_get_property(c, 0, id, extents, XCB_ATOM_CARDINAL, 0, 4), nullptr)};
        // Four values of 32 bits make 16 bytes; anything else is not yet a usable answer.
        if (reply.p && reply.p->format == 32 && xcb_get_property_value_length(reply.p) == 16) {
            // QMargins wants left, top, right, bottom, so the middle values change places: 4, 4,
            // 30, 6 on the window become QMargins(4, 30, 4, 6).
            const auto* v = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.p));
            // left, right, top, bottom
            return QMargins(static_cast<int>(v[0]), static_cast<int>(v[2]), static_cast<int>(v[1]),
                            static_cast<int>(v[3]));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    } while (std::chrono::steady_clock::now() < deadline);
    return {};
}

// Null unless the program runs on Qt's X11 platform. The filter is installed after the constructor
// is through, so no event meets a half-built object; the destructor takes it off again.
std::unique_ptr<X11DesktopServices> X11DesktopServices::Create() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (x11 == nullptr || x11->connection() == nullptr) {
        return nullptr;
    }
    xcb_connection_t* c = x11->connection();
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    std::unique_ptr<X11DesktopServices> services(new X11DesktopServices(c, screen->root));
    qGuiApp->installNativeEventFilter(services.get());
    return services;
}

X11DesktopServices::X11DesktopServices(xcb_connection_t* connection, xcb_window_t root)
    : connection_(connection), root_(root), desktoppicture_(connection, root) {
    // Everything asked at once, and the answers taken after: a round trip for all of it.
    const auto attributescookie = xcb_get_window_attributes(connection_, root_);
    // XWayland's compositor blends every window; its window manager may not say so.
    const char xwayland[] = "XWAYLAND";
    const auto xwaylandcookie = xcb_query_extension(connection_, sizeof xwayland - 1, xwayland);
    // On the first screen this is _NET_WM_CM_S0, the selection a compositing manager owns while it
    // runs.
    const std::string manager = "_NET_WM_CM_S" + std::to_string(ScreenNumber(connection_, root_));
    const auto atoms = InternAtoms<6>(connection_, {"_XROOTPMAP_ID", "ESETROOT_PMAP_ID",
                                                    "_NET_WM_STATE", "_NET_WM_STATE_SKIP_TASKBAR",
                                                    "_MOTIF_WM_HINTS", manager.c_str()});
    // The indices follow the order of the names above, so a new name goes at the end or moves
    // these along. All must be set before WatchCompositingManager, which asks about
    // compositingManager_.
    rootPixmap_ = atoms[0];
    setRootPixmap_ = atoms[1];
    wmState_ = atoms[2];
    skipTaskbar_ = atoms[3];
    motifHints_ = atoms[4];
    compositingManager_ = atoms[5];
    Freed<xcb_query_extension_reply_t> extension{
        xcb_query_extension_reply(connection_, xwaylandcookie, nullptr)};
    xwayland_ = extension.p != nullptr && extension.p->present != 0;
    // Qt listens to the root already; add the property changes without dropping its mask.
    Freed<xcb_get_window_attributes_reply_t> attributes{
        xcb_get_window_attributes_reply(connection_, attributescookie, nullptr)};
    // The server keeps one mask per client and window, and a write replaces it whole. Qt shares
    // this connection, so bits left out here would cut off Qt's own root events.
    const std::uint32_t mask =
        (attributes.p ? attributes.p->your_event_mask : 0) | XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection_);
    // xcb gives the length in units of 4 bytes: 65535 units are 262140 bytes. PutPixels holds its
    // images to this limit.
    maxrequestbytes_ = std::size_t{xcb_get_maximum_request_length(connection_)} * 4;
    WatchCompositingManager();
    // The images of one pass of the event loop go out together, before it waits.
    if (auto* dispatcher = QAbstractEventDispatcher::instance()) {
        // Tells PutImage to leave the flush to the slot below; without a dispatcher nobody would
        // do it later, so PutImage then flushes each image itself.
        flushbeforewait_ = true;
        // With context_ as the receiver the connection ends when that member is destroyed, so the
        // lambda does not outlive this object.
        QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, &context_, [this] {
            if (imagespending_) {
                imagespending_ = false;
                xcb_flush(connection_);
            }
        });
    }
}

X11DesktopServices::~X11DesktopServices() {
    // Once the application is gone, so is its X connection, and the server has dropped the
    // graphics contexts with it. connection_ must not be used then.
    if (qGuiApp) {
        qGuiApp->removeNativeEventFilter(this);
        for (const auto& [depth, context] : contexts_) {
            xcb_free_gc(connection_, context);
        }
    }
}

void X11DesktopServices::SetStayOnTop(QWidget& window, bool on) {
    Qt::WindowFlags flags = window.windowFlags();
    flags.setFlag(Qt::WindowStaysOnTopHint, on);
    // Through the QWindow, so that a shown window stays shown.
    window.overrideWindowFlags(flags);
    // A widget without a handle has not been given its window yet and takes the stored flags when
    // it gets one. Equal flags are not set again, which spares Qt's rewriting of the hints.
    if (window.windowHandle() != nullptr && window.windowHandle()->flags() != flags) {
        window.windowHandle()->setFlags(flags);
        // Qt writes the Motif hints anew with the flags; keep a lock that was set.
        const xcb_window_t id = WindowOf(window);
        // An entry in unlocked_ holds the hints to restore, so it marks the window as locked at
        // present. The lock has to come after setFlags, or Qt would write over it; Lock then takes
        // Qt's new hints as the ones to restore.
        if (unlocked_.count(id) != 0) {
            Lock(id);
        }
    }
}

// Goes two ways by the map state: for a mapped window the manager is only asked by message, for an
// unmapped one the property is also rewritten here, since a manager reads it when the window is
// mapped.
void X11DesktopServices::SetSkipTaskbar(QWidget& window, bool skip) {
    const xcb_window_t id = WindowOf(window);
    const xcb_atom_t state = wmState_;
    const xcb_atom_t skipTaskbar = skipTaskbar_;
    // Both asked at once; the state is only needed for a window that is not mapped.
    const auto statecookie = xcb_get_property(connection_, 0, id, state, XCB_ATOM_ATOM, 0, 64);
    Freed<xcb_get_window_attributes_reply_t> attributes{xcb_get_window_attributes_reply(
        connection_, xcb_get_window_attributes(connection_, id), nullptr)};
    // A managed window's state belongs to the window manager: ask it. Asked for an unmapped
    // window too, the manager applies it if it takes the window on before the request
    // (a window shown again), and drops it otherwise.
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = id;
    event.type = state;
    // The fields are the action, the first state atom, a second one (left 0: none) and the source
    // of the request.
    event.data.data32[0] = skip ? kNetWmStateAdd : kNetWmStateRemove;
    event.data.data32[1] = skipTaskbar;
    event.data.data32[3] = 1; // from an application
    const bool mapped = attributes.p && attributes.p->map_state != XCB_MAP_STATE_UNMAPPED;
    if (mapped) {
        // xcb would keep the unwanted answer in memory for good if it were neither taken nor
        // discarded.
        xcb_discard_reply(connection_, statecookie.sequence);
    } else {
        // Unmapped: the property is read when it is mapped (Qt keeps atoms it finds there).
        Freed<xcb_get_property_reply_t> reply{
            xcb_get_property_reply(connection_, statecookie, nullptr)};
        std::vector<xcb_atom_t> atoms;
        if (reply.p && reply.p->format == 32) {
            const auto* data = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.p));
            atoms.assign(data, data + xcb_get_property_value_length(reply.p) / 4);
        }
        // Taken out first in both cases, so that asking twice does not list the atom twice. The
        // other states stay: with skip, {A, skipTaskbar} comes out the same; without it, {A} is
        // left.
        std::erase(atoms, skipTaskbar);
        if (skip) {
            atoms.push_back(skipTaskbar);
        }
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, id, state, XCB_ATOM_ATOM, 32,
                            static_cast<std::uint32_t>(atoms.size()), atoms.data());
    }
    // Sent in both cases; for an unmapped window it covers one that the manager takes on before
    // the message arrives.
    xcb_send_event(connection_, 0, root_,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(connection_);
}

// Forbidding goes through Lock, which remembers the hints as they were; allowing writes those
// back. Allowing a window that was not locked changes nothing.
void X11DesktopServices::SetUserMoveSize(QWidget& window, bool allowed) {
    const xcb_window_t id = WindowOf(window);
    if (!allowed) {
        Lock(id);
        return;
    }
    // Window managers read a list of functions differently from none: restore exactly.
    if (const auto it = unlocked_.find(id); it != unlocked_.end()) {
        WriteMotifHints(id, it->second);
        // The entry must go with the lock, or SetStayOnTop would lock the window again at the next
        // change of flags.
        unlocked_.erase(it);
    }
}

bool X11DesktopServices::TrayAvailable() {
    return QSystemTrayIcon::isSystemTrayAvailable();
}

// Gives all zeros when the property is missing, has another type or is shorter than its five
// 32-bit fields (20 bytes). Zero flags declare no list valid, so the result reads as a window
// without hints.
X11DesktopServices::MotifHints X11DesktopServices::ReadMotifHints(xcb_window_t window) {
    const xcb_atom_t atom = motifHints_;
    MotifHints hints{};
    Freed<xcb_get_property_reply_t> reply{xcb_get_property_reply(
        connection_, xcb_get_property(connection_, 0, window, atom, atom, 0, 5), nullptr)};
    if (reply.p && reply.p->format == 32 && xcb_get_property_value_length(reply.p) >= 20) {
        std::memcpy(hints.data(), xcb_get_property_value(reply.p), sizeof hints);
    }
    return hints;
}

void X11DesktopServices::WriteMotifHints(xcb_window_t window, const MotifHints& hints) {
    const xcb_atom_t atom = motifHints_;
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, atom, atom, 32, 5,
                        hints.data());
    xcb_flush(connection_);
}

// Takes moving, resizing and maximizing from the window's functions and leaves the others as they
// were. Calling it again for a locked window is harmless: the remembered hints are replaced only
// when the window carries something other than what the lock itself wrote.
void X11DesktopServices::Lock(xcb_window_t window) {
    constexpr std::uint32_t all =
        kMwmFuncResize | kMwmFuncMove | kMwmFuncMinimize | kMwmFuncMaximize | kMwmFuncClose;
    constexpr std::uint32_t moveSize = kMwmFuncMove | kMwmFuncResize | kMwmFuncMaximize;
    // Works out the locked form of given hints without touching the window, so it serves both to
    // recognise an earlier lock and to write a new one. A list of move, resize and close becomes
    // close alone; "all" with resize means move, minimize, maximize and close, of which minimize
    // and close remain.
    const auto lockedFrom = [&](MotifHints hints) {
        // Hints without a function list restrict nothing, so the start is the full set.
        std::uint32_t functions = all;
        if ((hints[0] & kMwmHintsFunctions) != 0) {
            // With "all" set the list names what is taken away.
            functions = (hints[1] & kMwmFuncAll) != 0 ? (all & ~hints[1]) : hints[1];
        }
        // Without this flag a window manager would ignore the list.
        hints[0] |= kMwmHintsFunctions;
        hints[1] = functions & ~moveSize;
        return hints;
    };
    const MotifHints current = ReadMotifHints(window);
    const auto known = unlocked_.find(window);
    // Qt writes the hints anew when the window's flags change; take those as the base.
    if (known == unlocked_.end() || current != lockedFrom(known->second)) {
        // Not done while the window still shows our own lock: the locked hints would then be
        // remembered as the original, and SetUserMoveSize could not give moving back.
        unlocked_[window] = current;
    }
    WriteMotifHints(window, lockedFrom(unlocked_[window]));
}

// Two properties can name the wallpaper's pixmap; _XROOTPMAP_ID comes first and ESETROOT_PMAP_ID
// counts when that one gives nothing. The id is passed on unchecked, so the pixmap may be gone
// already.
xcb_pixmap_t X11DesktopServices::WallpaperPixmap() {
    // Both asked at once: one round trip.
    const std::array cookies{
        xcb_get_property(connection_, 0, root_, rootPixmap_, XCB_ATOM_PIXMAP, 0, 1),
        xcb_get_property(connection_, 0, root_, setRootPixmap_, XCB_ATOM_PIXMAP, 0, 1)};
    xcb_pixmap_t found = XCB_NONE;
    // Runs through both cookies even after a find, because each answer must be taken and freed.
    for (const auto cookie : cookies) {
        Freed<xcb_get_property_reply_t> reply{xcb_get_property_reply(connection_, cookie, nullptr)};
        if (found == XCB_NONE && reply.p && reply.p->format == 32 &&
            xcb_get_property_value_length(reply.p) == 4) {
            found = *static_cast<const xcb_pixmap_t*>(xcb_get_property_value(reply.p));
        }
    }
    return found;
}

// Describes how the server lays out pixels of this depth, from the setup data xcb holds since
// connecting, so it costs no round trip. Depth and bits per pixel are different things: depth 24
// commonly takes 32 bits. A depth without a true-colour visual gets masks of 0.
ZPixmapFormat X11DesktopServices::FormatOf(int depth) {
    const xcb_setup_t* setup = xcb_get_setup(connection_);
    ZPixmapFormat format;
    format.bitsperpixel = 0; // none until the server names one for the depth
    format.msbfirst = setup->image_byte_order == XCB_IMAGE_ORDER_MSB_FIRST;
    for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem != 0; xcb_format_next(&f)) {
        if (f.data->depth == depth) {
            format.bitsperpixel = f.data->bits_per_pixel;
            format.scanlinepad = f.data->scanline_pad;
        }
    }
    const xcb_visualtype_t* visual = nullptr;
    for (auto s = xcb_setup_roots_iterator(setup); s.rem != 0; xcb_screen_next(&s)) {
        if (s.data->root == root_) {
            visual = TrueColorVisual(*s.data, depth);
        }
    }
    format.redmask = visual != nullptr ? visual->red_mask : 0;
    format.greenmask = visual != nullptr ? visual->green_mask : 0;
    format.bluemask = visual != nullptr ? visual->blue_mask : 0;
    return format;
}

// rect is in root coordinates. The result has the size of rect in each case; where the wallpaper
// has no pixels or cannot be read, fill remains.
QImage X11DesktopServices::Wallpaper(const QRect& rect, QColor fill) {
    QImage image(rect.size(), QImage::Format_RGB32);
    image.fill(fill);
    // Only the wallpaper's own pixmap: what the root window shows holds our own window
    // and every other one above the wallpaper.
    const xcb_pixmap_t pixmap = WallpaperPixmap();
    if (pixmap == XCB_NONE) {
        return image;
    }
    Freed<xcb_get_geometry_reply_t> geometry{
        xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, pixmap), nullptr)};
    // The property can still name a pixmap that has been freed; the server then answers with an
    // error and there is no reply.
    if (!geometry.p) {
        return image;
    }
    // The server refuses to read beyond a pixmap's edge, so the area is cut first: a rect 200 wide
    // at x = 1900 on a pixmap 1920 wide leaves a part 20 wide.
    const QRect part = rect.intersected(QRect(0, 0, geometry.p->width, geometry.p->height));
    if (part.isEmpty()) {
        return image;
    }
    Freed<xcb_get_image_reply_t> pixels{xcb_get_image_reply(
        connection_,
        xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap,
                      static_cast<std::int16_t>(part.x()), static_cast<std::int16_t>(part.y()),
                      static_cast<std::uint16_t>(part.width()),
                      static_cast<std::uint16_t>(part.height()), ~0u),
        nullptr)};
    if (!pixels.p) {
        return image;
    }
    const QImage piece = ZPixmapToImage(
        xcb_get_image_data(pixels.p), static_cast<std::size_t>(xcb_get_image_data_length(pixels.p)),
        part.width(), part.height(), FormatOf(pixels.p->depth));
    if (piece.isNull()) {
        return image;
    }
    QPainter painter(&image);
    // Back from root to image coordinates: for a rect that starts at x = -10 the part starts at 0
    // and is drawn at 10.
    painter.drawImage(part.topLeft() - rect.topLeft(), piece);
    return image;
}

// A null image means that no desktop window's picture applies; one of rect's size comes back
// otherwise. The search through the window tree takes several round trips, so it comes after the
// two simpler reasons to stop.
QImage X11DesktopServices::DesktopPicture(const QRect& rect, QColor fill) {
    // A compositing manager blends the window over the desktop itself; a wallpaper pixmap
    // is read as it is.
    if (WallpaperPixmap() != XCB_NONE || Composited()) {
        return {};
    }
    // Looked up on each call, so a desktop program that was restarted meanwhile is found under its
    // new window id.
    const xcb_window_t desktop = FindDesktopWindow(connection_, root_);
    if (desktop == XCB_NONE) {
        return {};
    }
    // The format is handed over as a function because the depth is known only when the pixels have
    // arrived.
    return desktoppicture_.Beneath(desktop, rect, fill,
                                   [this](int depth) { return FormatOf(depth); });
}

// A graphics context works for any window of the same screen and depth, so one per depth is
// enough; the window only serves to create it. A new entry starts as XCB_NONE, and the destructor
// frees the contexts.
xcb_gcontext_t X11DesktopServices::ContextFor(xcb_window_t window, int depth) {
    auto& context = contexts_[depth];
    if (context == XCB_NONE) {
        context = xcb_generate_id(connection_);
        xcb_create_gc(connection_, context, window, 0, nullptr);
    }
    return context;
}

bool X11DesktopServices::OpenUrl(const QUrl& url) {
    return QDesktopServices::openUrl(url);
}

// Null for a window that is not exposed: pixels sent to it would be lost, as the server need not
// keep what is not shown. PutPixels passes this on as false.
const X11DesktopServices::Target* X11DesktopServices::TargetOf(QWidget& window) {
    const QWindow* handle = window.windowHandle();
    if (handle == nullptr || !handle->isExposed()) {
        return nullptr;
    }
    return Known(WindowOf(window));
}

// Unlike TargetOf this does not ask for exposure, so the answer is there as soon as the native
// window is. Depth 32 is the same test the BgraPixels form of PutPixels makes.
bool X11DesktopServices::HasAlpha(QWidget& window) {
    if (window.windowHandle() == nullptr || window.windowHandle()->handle() == nullptr) {
        return false; // no native window yet
    }
    const Target* target = Known(WindowOf(window));
    return target != nullptr && target->depth == 32;
}

// Asks the server once per window id and answers from targets_ afterwards, so repeated drawing
// costs no round trip. That holds because a window's depth is fixed when it is created. A failed
// question is not stored and is asked again next time.
const X11DesktopServices::Target* X11DesktopServices::Known(xcb_window_t id) {
    auto target = targets_.find(id);
    if (target == targets_.end()) {
        Freed<xcb_get_geometry_reply_t> geometry{
            xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, id), nullptr)};
        if (!geometry.p) {
            return nullptr;
        }
        const int depth = geometry.p->depth;
        target = targets_.emplace(id, Target{depth, FormatOf(depth)}).first;
    }
    return &target->second;
}

// Expects the image in pixels_, already in the target's format and within maxrequestbytes_; both
// forms of PutPixels see to that. xcb is done with the data when the call returns, so the next
// image may reuse the buffer.
void X11DesktopServices::PutImage(xcb_window_t window, const Target& target, QPoint at, int width,
                                  int height) {
    xcb_put_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, window, ContextFor(window, target.depth),
                  static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height),
                  static_cast<std::int16_t>(at.x()), static_cast<std::int16_t>(at.y()), 0,
                  static_cast<std::uint8_t>(target.depth),
                  static_cast<std::uint32_t>(pixels_.size()), pixels_.data());
    imagespending_ = true;
    if (!flushbeforewait_) {
        xcb_flush(connection_);
    }
}

bool X11DesktopServices::PutPixels(QWidget& window, QPoint at, const BgrPixels& pixels) {
    const Target* target = TargetOf(window);
    // The conversion fills pixels_, so the size can only be checked after it. The 32 bytes leave
    // room for the request's header. With a limit of 262140 bytes, 256 x 256 pixels of 4 bytes
    // (262144) are refused, while 256 x 255 (261120) fit. The check matters because xcb shuts down
    // the connection, here Qt's too, on a longer request.
    if (target == nullptr || !BgrToZPixmap(pixels, target->format, pixels_) ||
        pixels_.size() + 32 > maxrequestbytes_) {
        return false;
    }
    PutImage(WindowOf(window), *target, at, pixels.width, pixels.height);
    return true;
}

// Same path and size limit as for BgrPixels. The depth is tested before the conversion, so a
// window without alpha leaves pixels_ as it was.
bool X11DesktopServices::PutPixels(QWidget& window, QPoint at, const BgraPixels& pixels) {
    const Target* target = TargetOf(window);
    // Only a visual with an alpha channel takes them as they are meant.
    if (target == nullptr || target->depth != 32 ||
        !BgraToZPixmap(pixels, target->format, pixels_) || pixels_.size() + 32 > maxrequestbytes_) {
        return false;
    }
    PutImage(WindowOf(window), *target, at, pixels.width, pixels.height);
    return true;
}

// Sets compositormanaged_ to the present state. With XFixes the server also reports later changes,
// which nativeEventFilter applies; without it the value stays as found here.
void X11DesktopServices::WatchCompositingManager() {
    const xcb_query_extension_reply_t* xfixes = xcb_get_extension_data(connection_, &xcb_xfixes_id);
    if (xfixes != nullptr && xfixes->present != 0) {
        // Each client says which version it speaks before its first request; the server
        // takes them in order, so the rest need not wait for its answer.
        const auto version = xcb_xfixes_query_version(connection_, 5, 0);
        // The server hands out event numbers to extensions when it runs, so the filter has to add
        // this base to the notify code.
        xfixesEvents_ = xfixes->first_event;
        // Selected before the owner is asked for: a manager that starts or ends in between is then
        // reported by an event instead of being missed. The masks cover a new owner and the two
        // ways an owner can vanish, its window destroyed or its client gone.
        xcb_xfixes_select_selection_input(
            connection_, root_, compositingManager_,
            XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
        const auto owner = xcb_get_selection_owner(connection_, compositingManager_);
        std::free(xcb_xfixes_query_version_reply(connection_, version, nullptr));
        compositormanaged_ = Owned(connection_, owner);
        return;
    }
    compositormanaged_ = CompositingManagerOwned();
}

bool X11DesktopServices::CompositingManagerOwned() {
    return Owned(connection_, xcb_get_selection_owner(connection_, compositingManager_));
}

// Takes its id from the counter that WatchWallpaper uses too, so no id stands in both maps.
int X11DesktopServices::WatchComposited(std::function<void()> changed) {
    compositingwatchers_[nextWatcher_] = std::move(changed);
    return nextWatcher_++;
}

int X11DesktopServices::WatchWallpaper(std::function<void()> changed) {
    watchers_[nextWatcher_] = std::move(changed);
    return nextWatcher_++;
}

// The id does not tell which kind of watcher it names; as ids are shared out once, erasing it from
// both maps hits the right one. An unknown id does nothing.
void X11DesktopServices::Unwatch(int id) {
    watchers_.erase(id);
    compositingwatchers_.erase(id);
}

// Returns false on each path, so Qt gets the events as well: it shares the connection and needs
// them itself.
bool X11DesktopServices::nativeEventFilter(const QByteArray& eventType, void* message,
                                           qintptr* /*result*/) {
    if (eventType != "xcb_generic_event_t") {
        return false;
    }
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit marks an event that another client sent; without it the number is the plain
    // event type.
    const int type = event->response_type & 0x7f;
    if (xfixesEvents_ >= 0 && type == xfixesEvents_ + XCB_XFIXES_SELECTION_NOTIFY) {
        const auto* selection = reinterpret_cast<const xcb_xfixes_selection_notify_event_t*>(event);
        // When the owner's window or client went away the subtype alone says so; an owner set to
        // none also counts as not owned.
        const bool owned = selection->subtype == XCB_XFIXES_SELECTION_EVENT_SET_SELECTION_OWNER &&
                           selection->owner != XCB_NONE;
        // One manager taking over from another leaves the state as it was, so the watchers hear
        // nothing.
        if (selection->selection == compositingManager_ && owned != compositormanaged_) {
            compositormanaged_ = owned;
            // Under XWayland windows are blended whoever owns the selection, so the state is
            // recorded but nobody is told.
            if (!xwayland_) {
                // Outside the event's dispatch, as the wallpaper's change.
                QTimer::singleShot(0, &context_, [this] { Notify(compositingwatchers_); });
            }
        }
        return false;
    }
    if (type != XCB_PROPERTY_NOTIFY) {
        return false;
    }
    const auto* property = reinterpret_cast<const xcb_property_notify_event_t*>(event);
    if (property->window == root_ &&
        (property->atom == rootPixmap_ || property->atom == setRootPixmap_) && !changePending_) {
        // Wallpaper tools set both properties: one change for the pair.
        changePending_ = true;
        // The second property finds changePending_ set and starts no timer. context_ is the
        // timer's receiver, so a call still waiting is dropped with this object.
        QTimer::singleShot(0, &context_, [this] { NotifyWallpaperChanged(); });
    }
    return false;
}

void X11DesktopServices::NotifyWallpaperChanged() {
    // Cleared before the watchers run, so a change that comes in while they run starts a new
    // round.
    changePending_ = false;
    Notify(watchers_);
}

void X11DesktopServices::Notify(const std::map<int, std::function<void()>>& watchers) {
    const auto called = watchers; // a watcher may unwatch
    for (const auto& [id, changed] : called) {
        // Looks in the live map, not the copy: if watcher 1 removes watcher 2, the copy still
        // holds 2 but it is not called. A watcher added during the round waits for the next one.
        if (watchers.count(id) != 0) {
            changed();
        }
    }
}

} // namespace zimo
