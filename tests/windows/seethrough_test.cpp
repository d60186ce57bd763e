// SPDX-License-Identifier: GPL-3.0-or-later
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QtMath>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <unistd.h>

#include "bitmap/graphicops.h"
#include "bitmap/screenbitmap.h"
#include "core/peermessages.h"
#include "core/windowseeker.h"
#include "panels/gaugepanel.h"
#include "platform/x11messagefilter.h"
#include "tests/support/childprocess.h"
#include "tests/support/desktopwindow.h"
#include "tests/support/screenshot.h"
#include "tests/windows/twopanelstrip.h"
#include "tests/windows/windowfixture.h"
#include "windows/transparentprimaryform.h"

namespace zimo::test {
namespace {

constexpr const char* kHsetroot = "/usr/bin/hsetroot";

// "#rrggbb"
std::string Hex(tcolor color) {
    char name[8];
    std::snprintf(name, sizeof name, "#%02x%02x%02x", RedOf(color), GreenOf(color), BlueOf(color));
    return name;
}

// The main window's base with two panels side by side, as the monitor lays them out.
class SeeThroughForm : public TwoPanelStrip {
public:
    SeeThroughForm(const std::string& name, FormSetup setup)
        : TwoPanelStrip(name, setup, {{{"panel0", 24}, {"panel1", 24}}}, false) {}
};

class SeeThroughTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        if (access(kHsetroot, X_OK) != 0) {
            GTEST_FAIL() << "needs hsetroot to set a wallpaper";
        }
        SetWallpaper("#c03020", "#2040c0");
    }

    void SetWallpaper(const std::string& from, const std::string& to) {
        ChildProcess tool(kHsetroot, {"-add", from, "-add", to, "-gradient", "30"});
        ASSERT_EQ(tool.WaitForExit(), 0);
    }

    void SetPlainWallpaper(tcolor color) {
        ChildProcess tool(kHsetroot, {"-solid", Hex(color)});
        ASSERT_EQ(tool.WaitForExit(), 0);
    }

    // The wallpaper's pixel at a root position.
    tcolor WallpaperPixel(QPoint at) {
        const QImage pixel = Pixels(WallpaperPixmap(), QRect(at, QSize(1, 1)));
        if (pixel.isNull()) {
            return 0xFFFFFFFF;
        }
        const QRgb rgb = pixel.pixel(0, 0);
        return MakeColor(qRed(rgb), qGreen(rgb), qBlue(rgb));
    }

    // How many pixels of the bitmap's area differ from expected, in which the bitmap's
    // (0, 0) lies at offset.
    static int Differing(const tbitmapex& bitmap, QRect area, const QImage& expected,
                         QPoint offset) {
        if (bitmap.GetWidth() < area.right() + 1 || bitmap.GetHeight() < area.bottom() + 1) {
            return area.width() * area.height();
        }
        int differing = 0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                const QRgb e = expected.pixel(x + offset.x(), y + offset.y());
                differing += bitmap.GetPixel(x, y) != MakeColor(qRed(e), qGreen(e), qBlue(e));
            }
        }
        return differing;
    }

    // A place in the window's logical pixels in its device pixels.
    static QPoint Device(const QWidget& window, QPoint p) {
        const double scale = window.devicePixelRatioF();
        return {qRound(p.x() * scale), qRound(p.y() * scale)};
    }
    static QRect Device(const QWidget& window, QRect r) {
        return {Device(window, r.topLeft()), r.size() * window.devicePixelRatioF()};
    }

    // Capture and panel backgrounds hold the wallpaper where the window is now.
    bool ShowsWallpaper(SeeThroughForm& form) {
        const tbitmapex* capture = form.BackgroundCapture();
        const QRect at = ServerGeometry(form);
        if (capture == nullptr || capture->GetWidth() != at.width() ||
            capture->GetHeight() != at.height()) {
            return false;
        }
        for (const QPoint p : {QPoint(0, 0), QPoint(at.width() - 1, at.height() - 1),
                               QPoint(at.width() / 2, at.height() / 2)}) {
            if (capture->GetPixel(p.x(), p.y()) != WallpaperPixel(at.topLeft() + p)) {
                return false;
            }
        }
        const tgaugepanel& panel = *form.panels[1];
        return panel.BackgroundLayer().GetPixel(0, 0) ==
               WallpaperPixel(at.topLeft() + Device(form, panel.pos()));
    }

    FormPtr<SeeThroughForm> ShownForm() {
        auto form = MakeForm<SeeThroughForm>("mainform", Setup());
        form->startupshow();
        // At a fractional scale the toolkit may take a logical pixel off the size.
        EXPECT_TRUE(WaitFor([&] {
            return form->pos() == QPoint(100, 120) &&
                   ServerGeometry(*form) == Device(*form, form->geometry());
        }));
        EXPECT_TRUE(WaitFor([&] { return ShowsWallpaper(*form); }));
        return form;
    }

    bool Listed(QWidget& window) {
        for (const TopLevelWindow& w : desktop.windows().TopLevelWindows()) {
            if (w.id == static_cast<WindowId>(window.winId())) {
                return true;
            }
        }
        return false;
    }

    // Whether a is above b in the stacking order.
    bool Above(WindowId a, WindowId b) {
        for (const TopLevelWindow& w : desktop.windows().TopLevelWindows()) {
            if (w.id == a || w.id == b) {
                return w.id == a;
            }
        }
        return false;
    }
};

// The scale the run asks for in QT_SCALE_FACTOR; 1 without it.
double AskedScale() {
    const char* factor = std::getenv("QT_SCALE_FACTOR");
    return factor != nullptr ? std::atof(factor) : 1.0;
}

// At any scale, fractional too, the window's erase and the panels' backgrounds show the
// piece of wallpaper that lies beneath them, pixel for pixel in device pixels: on a
// checkerboard of 8-pixel squares a piece cut at the logical place, or scaled, differs.
// Also run at scales 1.5 and 2.
TEST_F(SeeThroughTest, AtAnyScaleTheEraseIsTheWallpaperBeneath) {
    ASSERT_DOUBLE_EQ(qGuiApp->devicePixelRatio(), AskedScale());
    QImage board(16, 16, QImage::Format_RGB32);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            board.setPixel(x, y,
                           (x < 8) == (y < 8) ? qRgb(0x20, 0x20, 0x30) : qRgb(0xe0, 0xd0, 0xb0));
        }
    }
    const std::string tile = folder.path() + "board.png";
    ASSERT_TRUE(board.save(QString::fromStdString(tile)));
    ChildProcess tool(kHsetroot, {"-tile", tile});
    ASSERT_EQ(tool.WaitForExit(), 0);

    auto form = MakeForm<SeeThroughForm>("mainform", Setup());
    form->move(101, 117); // rounded at 1.5
    form->startupshow();
    ASSERT_TRUE(Shown(*form));
    const double scale = form->devicePixelRatioF();
    // The window's own pixels left of the first panel and above both.
    const int margin = qFloor(form->panels[0]->x() * scale);
    const int top = qFloor(form->panels[0]->y() * scale);
    QRect device;
    int differing = -1;
    const auto erasedright = [&] {
        // Fractional scales round, and the toolkit may then take a logical pixel off the
        // size: what is compared is where the window stands now.
        device = QRect(QPoint(qRound(form->x() * scale), qRound(form->y() * scale)),
                       form->size() * scale);
        if (ServerGeometry(*form) != device) {
            return false;
        }
        const QImage beneath = Pixels(WallpaperPixmap(), device);
        const QImage shown =
            Pixels(static_cast<xcb_window_t>(form->winId()), QRect(QPoint(), device.size()));
        if (beneath.isNull() || shown.isNull()) {
            return false;
        }
        differing = 0;
        for (int y = 0; y < device.height(); ++y) {
            for (int x = 0; x < device.width(); ++x) {
                differing += (x < margin || y < top) && shown.pixel(x, y) != beneath.pixel(x, y);
            }
        }
        // And each panel's background is the piece beneath it, in device pixels too.
        for (const tgaugepanel* panel : form->panels) {
            const QRect piece(QPoint(qRound(panel->x() * scale), qRound(panel->y() * scale)),
                              panel->size() * scale);
            differing += Differing(panel->BackgroundLayer(), QRect(QPoint(), piece.size()), beneath,
                                   piece.topLeft());
        }
        return differing == 0;
    };
    EXPECT_TRUE(WaitFor(erasedright))
        << differing << " pixels differ at scale " << scale << " on " << device.x() << ","
        << device.y() << " " << device.width() << "x" << device.height();
}

TEST_F(SeeThroughTest, TheWallpaperFollowsMovesAndANewWallpaper) {
    auto form = ShownForm();
    const tcolor first = form->BackgroundCapture()->GetPixel(0, 0);

    form->move(700, 500);
    ASSERT_TRUE(Placed(*form, QRect(700, 500, 154, 32)));
    EXPECT_TRUE(WaitFor([&] { return ShowsWallpaper(*form); }));
    const tcolor moved = form->BackgroundCapture()->GetPixel(0, 0);
    EXPECT_NE(moved, first);

    SetWallpaper("#10a040", "#e0e020");
    EXPECT_TRUE(WaitFor([&] { return ShowsWallpaper(*form); }));
    EXPECT_NE(form->BackgroundCapture()->GetPixel(0, 0), moved);
}

// Puts the root window's wallpaper properties back as they were when it goes.
class WallpaperPropertiesKept {
public:
    explicit WallpaperPropertiesKept(XcbWindowSystem& windows) : windows_(windows) {
        for (auto& [name, value] : kept_) {
            auto* reply =
                xcb_get_property_reply(windows_.connection(),
                                       xcb_get_property(windows_.connection(), 0, windows_.root(),
                                                        windows_.Atom(name), XCB_ATOM_PIXMAP, 0, 1),
                                       nullptr);
            if (reply != nullptr && xcb_get_property_value_length(reply) == 4) {
                value = *static_cast<xcb_pixmap_t*>(xcb_get_property_value(reply));
            }
            std::free(reply);
        }
    }
    ~WallpaperPropertiesKept() {
        for (const auto& [name, value] : kept_) {
            if (value != XCB_NONE) {
                xcb_change_property(windows_.connection(), XCB_PROP_MODE_REPLACE, windows_.root(),
                                    windows_.Atom(name), XCB_ATOM_PIXMAP, 32, 1, &value);
            }
        }
        xcb_flush(windows_.connection());
    }
    // As a desktop without a wallpaper tool has it: the root window still shows its
    // background, but no property names a pixmap that holds it.
    void Remove() {
        for (const auto& [name, value] : kept_) {
            xcb_delete_property(windows_.connection(), windows_.root(), windows_.Atom(name));
        }
        xcb_flush(windows_.connection());
    }

private:
    XcbWindowSystem& windows_;
    std::pair<const char*, xcb_pixmap_t> kept_[2] = {{"_XROOTPMAP_ID", XCB_NONE},
                                                     {"ESETROOT_PMAP_ID", XCB_NONE}};
};

// A panel's background holds only what lies beneath it, never the window's own earlier
// pictures: not after the window grew, nor where a panel moved to another one's texts.
// Without a wallpaper pixmap what the root window shows includes our own window, so the
// erase colour stands in for the wallpaper.
TEST_F(SeeThroughTest, PanelsHoldOnlyWhatLiesBeneathThem) {
    WallpaperPropertiesKept properties(desktop.windows());
    for (const bool pixmap : {true, false}) {
        SCOPED_TRACE(pixmap ? "with a wallpaper pixmap" : "without one");
        if (!pixmap) {
            properties.Remove();
            ASSERT_TRUE(WaitFor([&] { return WallpaperPixmap() == XCB_NONE; }));
        }
        auto form = MakeForm<SeeThroughForm>(pixmap ? "onwallpaper" : "onroot", Setup());
        tgaugepanel& left = *form->panels[0];
        tgaugepanel& right = *form->panels[1];
        left.SetTitle("Simulated 56K");
        left.SetValue("57,600bps");
        right.SetTitle("Time Plus");
        right.SetValue("0:00:09");
        form->startupshow();
        ASSERT_TRUE(Placed(*form, QRect(100, 120, 154, 32)));
        // Shown with its texts on the screen before anything changes.
        ASSERT_TRUE(WaitFor([&] {
            const QImage shown =
                Pixels(static_cast<xcb_window_t>(form->winId()), QRect(QPoint(), form->size()));
            return !shown.isNull() &&
                   Differing(left.ComposeLayer(), left.rect(), shown, left.pos()) == 0;
        }));

        form->resize(229, 32);
        ASSERT_TRUE(Placed(*form, QRect(100, 120, 229, 32)));
        right.SetTitle("Cur.Tel");
        right.move(left.pos());
        left.move(154, 1);

        const QRect at = ServerGeometry(*form);
        QImage beneath = Pixels(WallpaperPixmap(), at);
        if (!pixmap) {
            beneath = QImage(at.size(), QImage::Format_RGB32);
            beneath.fill(form->palette().color(QPalette::Window));
        }
        ASSERT_FALSE(beneath.isNull());
        // Between the title and the value, inside the frame.
        const QRect between(1, 13, 68, 6);
        EXPECT_TRUE(WaitFor([&] {
            const tbitmapex* capture = form->BackgroundCapture();
            if (capture == nullptr ||
                Differing(*capture, QRect(QPoint(), at.size()), beneath, {}) != 0) {
                return false;
            }
            for (const tgaugepanel* panel : form->panels) {
                if (Differing(panel->BackgroundLayer(), panel->rect(), beneath, panel->pos()) !=
                        0 ||
                    Differing(panel->ComposeLayer(), between, beneath, panel->pos()) != 0) {
                    return false;
                }
            }
            return true;
        })) << "capture or panel layers hold something else";
        // And so does the screen, between the texts of every panel.
        EXPECT_TRUE(WaitFor([&] {
            const QImage shown =
                Pixels(static_cast<xcb_window_t>(form->winId()), QRect(QPoint(), at.size()));
            if (shown.isNull()) {
                return false;
            }
            for (const tgaugepanel* panel : form->panels) {
                tbitmapex screen;
                AssignFromScreenBitmap(screen, shown.copy(QRect(panel->pos(), panel->size())));
                if (Differing(screen, between, beneath, panel->pos()) != 0) {
                    return false;
                }
            }
            return true;
        })) << "the screen shows something else";
    }
}

// Without a wallpaper pixmap but with a desktop program's window that draws the wallpaper,
// the erase and the panels show that window's picture beneath them, taken again after a
// move, without the strip leaving the screen or its place; also when that window comes
// after the strip covers it, at the next refresh.
TEST_F(SeeThroughTest, ADesktopWindowsPictureShowsWithoutAWallpaperPixmap) {
    WallpaperPropertiesKept properties(desktop.windows());
    properties.Remove();
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    // No two neighbours alike, so that a piece from another place cannot pass.
    QImage picture(screen, QImage::Format_RGB32);
    for (int y = 0; y < screen.height(); ++y) {
        for (int x = 0; x < screen.width(); ++x) {
            picture.setPixel(x, y, qRgb(x % 251, y % 241, (x * 7 + y * 13) % 256));
        }
    }
    for (const bool later : {false, true}) {
        SCOPED_TRACE(later ? "the desktop window comes later" : "the desktop window is there");
        std::optional<DesktopWindow> wallpaper;
        const auto drawn = [&] {
            const QImage shown = Pixels(desktop.windows().root(), QRect(40, 30, 1, 1));
            return !shown.isNull() && shown.pixel(0, 0) == picture.pixel(40, 30);
        };
        if (!later) {
            wallpaper.emplace(picture);
            ASSERT_TRUE(WaitFor(drawn));
        }
        auto form = MakeForm<SeeThroughForm>(later ? "beforedesktop" : "ondesktop", Setup());
        form->panels[0]->SetTitle("Simulated 56K");
        form->startupshow();
        if (later) {
            ASSERT_TRUE(Placed(*form, QRect(100, 120, 154, 32)));
            wallpaper.emplace(picture);
            ASSERT_TRUE(WaitFor(drawn));
            form->RefreshBackground();
        }
        const QRect between(1, 13, 68, 6); // between a panel's title and its value
        const auto showspicture = [&](QRect at) {
            if (ServerGeometry(*form) != at || !desktop.Viewable(form->winId())) {
                return false;
            }
            const tbitmapex* capture = form->BackgroundCapture();
            const QImage beneath = picture.copy(at);
            const QImage shown =
                Pixels(static_cast<xcb_window_t>(form->winId()), QRect(QPoint(), at.size()));
            if (capture == nullptr || shown.isNull() ||
                Differing(*capture, QRect(QPoint(), at.size()), beneath, {}) != 0) {
                return false;
            }
            for (const tgaugepanel* panel : form->panels) {
                tbitmapex screen;
                AssignFromScreenBitmap(screen, shown.copy(QRect(panel->pos(), panel->size())));
                if (Differing(panel->BackgroundLayer(), panel->rect(), beneath, panel->pos()) !=
                        0 ||
                    Differing(screen, between, beneath, panel->pos()) != 0) {
                    return false;
                }
            }
            return true;
        };
        EXPECT_TRUE(WaitFor([&] { return showspicture(QRect(100, 120, 154, 32)); }));
        Screenshot(later ? "desktopwindowlater" : "desktopwindow");
        const bool above = Has(*form, "_NET_WM_STATE", "_NET_WM_STATE_ABOVE");

        form->move(600, 400);
        EXPECT_TRUE(WaitFor([&] { return showspicture(QRect(600, 400, 154, 32)); }));
        Drain();
        EXPECT_TRUE(Placed(*form, QRect(600, 400, 154, 32)));
        EXPECT_EQ(Has(*form, "_NET_WM_STATE", "_NET_WM_STATE_ABOVE"), above);
    }
}

// A panel's new picture goes to the screen as it is drawn, without waiting for the toolkit
// to repaint the window; and when the window is covered and uncovered, the toolkit, which
// shows it again from its own buffer of the window, shows that picture, not the one before.
// Also run at scale 2, where the pictures are in device pixels.
TEST_F(SeeThroughTest, AtAnyScaleANewPictureIsOnTheScreenAtOnceAndAfterAnExpose) {
    auto form = ShownForm();
    tgaugepanel& panel = *form->panels[0];
    const auto window = static_cast<xcb_window_t>(form->winId());
    const auto onscreen = [&] {
        const QRect at = ServerGeometry(*form);
        const QImage shown = Pixels(desktop.windows().root(), at);
        const QRect picture(0, 0, panel.ComposeLayer().GetWidth(),
                            panel.ComposeLayer().GetHeight());
        return !shown.isNull() && !picture.isEmpty() &&
               Differing(panel.ComposeLayer(), picture, shown, Device(*form, panel.pos())) == 0;
    };
    ASSERT_TRUE(WaitFor(onscreen));

    panel.SetTitle("Receiving");
    panel.SetValue("12,345B/sec");
    // Everything the program sent has reached the server; no event has been handled.
    xcb_connection_t* own =
        qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    std::free(xcb_get_input_focus_reply(own, xcb_get_input_focus(own), nullptr));
    EXPECT_TRUE(onscreen());

    // Another program's window over ours, then gone.
    const QRect at = ServerGeometry(*form);
    const xcb_window_t cover = xcb_generate_id(c());
    const std::uint32_t values[] = {0x00FF00, 1};
    xcb_create_window(c(), XCB_COPY_FROM_PARENT, cover, desktop.windows().root(),
                      static_cast<std::int16_t>(at.x()), static_cast<std::int16_t>(at.y()),
                      static_cast<std::uint16_t>(at.width()),
                      static_cast<std::uint16_t>(at.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
    xcb_map_window(c(), cover);
    xcb_flush(c());
    ASSERT_TRUE(WaitFor([&] {
        const QImage shown = Pixels(desktop.windows().root(), QRect(at.topLeft(), QSize(1, 1)));
        return !shown.isNull() && shown.pixel(0, 0) == qRgb(0, 255, 0);
    }));
    xcb_destroy_window(c(), cover);
    xcb_flush(c());
    EXPECT_TRUE(WaitFor(onscreen)) << "the picture before the change is back";
    EXPECT_EQ(window, static_cast<xcb_window_t>(form->winId()));
}

// The panels show a plain wallpaper in its colours whatever the screen's depth, within
// what the depth holds: a channel of 5 bits steps by 8.2. Also run on a 16-bit screen.
TEST_F(SeeThroughTest, PanelsShowAPlainWallpapersColour) {
    const int tolerance = QGuiApplication::primaryScreen()->depth() >= 24 ? 0 : 9;
    auto form = MakeForm<SeeThroughForm>("mainform", Setup());
    form->startupshow();
    ASSERT_TRUE(Shown(*form));
    const auto near = [&](tcolor a, tcolor b) {
        return std::abs(RedOf(a) - RedOf(b)) <= tolerance &&
               std::abs(GreenOf(a) - GreenOf(b)) <= tolerance &&
               std::abs(BlueOf(a) - BlueOf(b)) <= tolerance;
    };
    for (const tcolor color : {MakeColor(0xC0, 0x30, 0x20), MakeColor(0x20, 0xC0, 0x40)}) {
        SetPlainWallpaper(color);
        EXPECT_TRUE(WaitFor([&] {
            const tbitmapex* capture = form->BackgroundCapture();
            const tbitmapex& background = form->panels[1]->BackgroundLayer();
            return capture != nullptr && near(capture->GetPixel(0, 0), color) &&
                   near(capture->GetPixel(150, 30), color) &&
                   near(background.GetPixel(0, 0), color) &&
                   near(background.GetPixel(69, 29), color);
        })) << Hex(color);
    }
}

// Qt talks to one display a process: the test above runs again in a process of its own
// on the 16-bit display that ZIMO_TEST_DISPLAY16 names.
TEST(SeeThroughOn16Bits, PanelsShowAPlainWallpapersColour) {
    const char* display = std::getenv("ZIMO_TEST_DISPLAY16");
    if (display == nullptr) {
        GTEST_FAIL() << "needs a 16-bit X display named in ZIMO_TEST_DISPLAY16 (run the tests "
                        "with scripts/test.sh)";
    }
    xcb_connection_t* c = xcb_connect(display, nullptr);
    const int depth = xcb_connection_has_error(c) == 0
                          ? xcb_setup_roots_iterator(xcb_get_setup(c)).data->root_depth
                          : 0;
    xcb_disconnect(c);
    ASSERT_EQ(depth, 16) << display;
    ChildProcess run("/proc/self/exe",
                     {"--gtest_filter=SeeThroughTest.PanelsShowAPlainWallpapersColour"},
                     {"DISPLAY=" + std::string(display)});
    const std::string output = run.ReadToEnd(std::chrono::seconds(60));
    EXPECT_EQ(run.WaitForExit(), 0) << output;
}

TEST_F(SeeThroughTest, NoBackgroundWhileThePeerDesktopIsOpen) {
    auto form = ShownForm();
    // Only the window's own painting, over a colour it would never paint.
    const auto painted = [&] {
        QImage image(form->size(), QImage::Format_RGB32);
        image.fill(Qt::magenta);
        form->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
        return image.pixel(1, 1) & 0xFFFFFF;
    };
    const tcolor wallpaper = WallpaperPixel(ServerGeometry(*form).topLeft() + QPoint(1, 1));
    const auto rgb = [](tcolor c) { return (RedOf(c) << 16) | (GreenOf(c) << 8) | BlueOf(c); };
    EXPECT_EQ(painted(), rgb(wallpaper));

    XcbWindowSystem& windows = desktop.windows();
    StartPeerDesktopSeeker(windows);
    const WindowId peer = desktop.MakeWindow("Desktop - Bramwick Lattice 2", {});
    ASSERT_NE(peer, 0);
    form->RefreshBackground();
    EXPECT_EQ(painted(), 0xFF00FFu);

    windows.DestroyWindow(peer);
    ASSERT_TRUE(WaitFor([] { return !PeerDesktopPresent(); }));
    form->RefreshBackground();
    EXPECT_EQ(painted(), rgb(wallpaper));
    StopPeerDesktopSeeker();
}

// What the monitor does with the messages: hand 1708-1710 to its base.
class Peer : public PeerMessageHandler {
public:
    explicit Peer(ttransparentprimaryform& form) : form_(form) {}
    void CloseRequested() override {}
    void TraceViewerLookupRequested() override {}
    void BackgroundRefreshRequested() override {}
    void TransparentWindowMessage(int number, int, int) override {
        form_.TransparentMessage(number);
    }

private:
    ttransparentprimaryform& form_;
};

TEST_F(SeeThroughTest, Message1708BringsItForwardAnd1710TakesANewCapture) {
    auto form = ShownForm();
    const auto id = static_cast<WindowId>(form->winId());
    Peer peer(*form);
    X11MessageFilter filter(desktop.windows().messageAtom(), id, [&](const PostedMessage& m) {
        DispatchPeerMessage(peer, m.number, m.wParam, m.lParam);
    });
    qApp->installNativeEventFilter(&filter);

    const WindowId cover = desktop.MakeWindow("cover", {});
    ASSERT_TRUE(WaitFor([&] { return Above(cover, id); }));
    Drain();
    tbitmapex before = *form->BackgroundCapture();
    desktop.windows().PostMessage(id, 1708, 0, 0);
    EXPECT_TRUE(WaitFor([&] { return Above(id, cover); }));
    // The window manager acts on the activation after the raise; had it not yet, it
    // would raise the window again over the next cover.
    ASSERT_TRUE(desktop.SyncWithWindowManager(cover));
    Drain();
    EXPECT_TRUE(form->BackgroundCapture()->SharesStorageWith(before));

    const WindowId cover2 = desktop.MakeWindow("cover 2", {});
    ASSERT_TRUE(WaitFor([&] { return Above(cover2, id); }));
    before = *form->BackgroundCapture();
    desktop.windows().PostMessage(id, 1710, 0, 0);
    EXPECT_TRUE(WaitFor([&] { return !form->BackgroundCapture()->SharesStorageWith(before); }));
    Drain();
    EXPECT_TRUE(Above(cover2, id));
    qApp->removeNativeEventFilter(&filter);
}

TEST_F(SeeThroughTest, AHiddenPanelStaysHiddenAndAHiddenWindowTakesNoCapture) {
    auto form = ShownForm();
    form->panels[0]->SetVisible(false);
    form->RefreshBackground();
    EXPECT_TRUE(form->panels[0]->isHidden());
    EXPECT_FALSE(form->panels[1]->isHidden());

    form->hide();
    // Let the window manager let go of it first, or it may keep the old size.
    ASSERT_TRUE(WaitFor([&] { return !Listed(*form); }));
    const tbitmapex before = *form->BackgroundCapture();
    form->resize(200, 40);
    Drain();
    EXPECT_TRUE(form->BackgroundCapture()->SharesStorageWith(before));
    form->show();
    ASSERT_TRUE(Shown(*form));
    form->move(300, 300);
    EXPECT_TRUE(WaitFor([&] {
        return ServerGeometry(*form).topLeft() == QPoint(300, 300) && ShowsWallpaper(*form);
    }));
    EXPECT_FALSE(form->BackgroundCapture()->SharesStorageWith(before));
}

} // namespace
} // namespace zimo::test
