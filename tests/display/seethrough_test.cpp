/*
 * Tests the see-through main window on a real X server, with a wallpaper set by an outside tool.
 * The expected colours are read from the wallpaper's own pixmap and compared with the form's
 * background capture and a panel's background layer. The tests then move, cover, hide or message
 * the window and wait until the capture agrees again, since the window manager and the server act
 * in their own time. Whether a new capture was taken is told by shared bitmap storage, because two
 * captures of the same place have equal pixels.
 */
#include <QImage>
#include <unistd.h>

#include "core/peermessages.h"
#include "core/windowseeker.h"
#include "display/gaugepanel.h"
#include "display/graphicops.h"
#include "display/transparentprimaryform.h"
#include "platform/x11messagefilter.h"
#include "tests/display/windowfixture.h"
#include "tests/support/childprocess.h"

namespace zimo::test {
namespace {

QIcon SmallIcon() {
    QPixmap image(16, 16);
    image.fill(Qt::darkBlue);
    return QIcon(image);
}

constexpr const char* kHsetroot = "/usr/bin/hsetroot";

// The main window's base with two panels side by side, as the monitor lays them out.
class SeeThroughForm : public ttransparentprimaryform {
public:
    SeeThroughForm(const std::string& name, tformsetup setup)
        : ttransparentprimaryform(name, setup) {
        // The panels cover x 4 to 73 and 79 to 148 of a window 154 wide, which leaves a border of
        // the form's own painting; the pixel at (1, 1) lies in it.
        for (int i = 0; i < 2; ++i) {
            auto* panel = new tgaugepanel(this, name + "panel" + std::to_string(i),
                                          tpanelsetup{setup.profilefolder, 24, {}});
            panel->setGeometry(4 + 75 * i, 1, 70, 30);
            // ShowsWallpaper expects the panel's background to equal the wallpaper exactly, so it
            // must not be halftoned.
            panel->SetTransparentBackgroundHalftone(false);
            panel->Loaded();
            panels.push_back(panel);
        }
    }
    void setdefaults() override {
        move(100, 120);
        resize(154, 32);
        ttransparentprimaryform::setdefaults();
        setapplicationface({"Dravin Zimo", "Dravin Zimo v6.9.8m.95-98", SmallIcon()});
    }
    std::vector<tgaugepanel*> panels;
};

class SeeThroughTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // A skip or fatal failure in the base SetUp returns from that function alone, so it has to
        // be checked here before going on.
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        if (access(kHsetroot, X_OK) != 0) {
            GTEST_FAIL() << "needs hsetroot to set a wallpaper";
        }
        SetWallpaper("#c03020", "#2040c0");
    }

    void SetWallpaper(const std::string& from, const std::string& to) {
        // A gradient gives different places different colours, so a capture left over from an old
        // position can be noticed.
        ChildProcess tool(kHsetroot, {"-add", from, "-add", to, "-gradient", "30"});
        // A failed ASSERT leaves this helper only; the calling test goes on.
        ASSERT_EQ(tool.WaitForExit(), 0);
    }

    // The wallpaper's pixel at a root position, read the way any X client can.
    tcolor WallpaperPixel(QPoint at) {
        // This root window property holds the id of the pixmap with the wallpaper, so other
        // windows lying over the place do not matter.
        xcb_atom_t property = desktop.windows().Atom("_XROOTPMAP_ID");
        auto* reply = xcb_get_property_reply(
            c(),
            xcb_get_property(c(), 0, desktop.windows().root(), property, XCB_ATOM_PIXMAP, 0, 1),
            nullptr);
        // One 32-bit pixmap id is expected. Without it the image request names no drawable and
        // gets no reply.
        const xcb_pixmap_t pixmap = reply && xcb_get_property_value_length(reply) == 4
                                        ? *static_cast<xcb_pixmap_t*>(xcb_get_property_value(reply))
                                        : XCB_NONE;
        std::free(reply);
        auto* image = xcb_get_image_reply(c(),
                                          xcb_get_image(c(), XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap,
                                                        static_cast<int16_t>(at.x()),
                                                        static_cast<int16_t>(at.y()), 1, 1, ~0u),
                                          nullptr);
        // Stays as the result when no pixel could be read; it is wider than 24 bits and so equals
        // no colour made from three bytes.
        tcolor color = 0xFFFFFFFF;
        if (image != nullptr && xcb_get_image_data_length(image) == 4) {
            const auto rgb = *reinterpret_cast<const std::uint32_t*>(xcb_get_image_data(image));
            // The server's pixel has red in bits 16 to 23, while tcolor has it lowest: 0xC03020 is
            // taken apart as red C0, green 30, blue 20.
            color = MakeColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
        }
        std::free(image);
        return color;
    }

    // Capture and panel backgrounds hold the wallpaper where the window is now.
    bool ShowsWallpaper(SeeThroughForm& form) {
        const tbitmapex* capture = form.BackgroundCapture();
        const QRect at = ServerGeometry(form);
        // A capture of another size is out of date, and reading its far corner could fall outside
        // it.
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
        // The second panel sits at (79, 1), so a background taken from the window's corner instead
        // of the panel's own place would show here.
        const tgaugepanel& panel = *form.panels[1];
        return panel.BackgroundLayer().GetPixel(0, 0) == WallpaperPixel(at.topLeft() + panel.pos());
    }

    tformptr<SeeThroughForm> ShownForm() {
        auto form = MakeForm<SeeThroughForm>("mainform", Setup());
        form->startupshow();
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(Placed(*form, QRect(100, 120, 154, 32)));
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
        // The list runs from the top of the stack down, so the first of the two that is met is the
        // upper one. With neither listed the answer is false.
        for (const TopLevelWindow& w : desktop.windows().TopLevelWindows()) {
            if (w.id == a || w.id == b) {
                return w.id == a;
            }
        }
        return false;
    }
};

TEST_F(SeeThroughTest, TheWallpaperFollowsMovesAndANewWallpaper) {
    auto form = ShownForm();
    const tcolor first = form->BackgroundCapture()->GetPixel(0, 0);

    form->move(700, 500);
    ASSERT_TRUE(Placed(*form, QRect(700, 500, 154, 32)));
    EXPECT_TRUE(WaitFor([&] { return ShowsWallpaper(*form); }));
    const tcolor moved = form->BackgroundCapture()->GetPixel(0, 0);
    EXPECT_NE(moved, first);

    // The window is not moved this time, so the new capture has to come from noticing the
    // wallpaper change.
    SetWallpaper("#10a040", "#e0e020");
    EXPECT_TRUE(WaitFor([&] { return ShowsWallpaper(*form); }));
    EXPECT_NE(form->BackgroundCapture()->GetPixel(0, 0), moved);
}

TEST_F(SeeThroughTest, NoBackgroundWhileThePeerDesktopIsOpen) {
    auto form = ShownForm();
    // Only the window's own painting, over a colour it would never paint.
    const auto painted = [&] {
        QImage image(form->size(), QImage::Format_RGB32);
        image.fill(Qt::magenta);
        // Empty flags leave out the widget's background and its children, both of which render
        // draws by default.
        form->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
        return image.pixel(1, 1) & 0xFFFFFF;
    };
    const tcolor wallpaper = WallpaperPixel(ServerGeometry(*form).topLeft() + QPoint(1, 1));
    // Turns a tcolor, with red in the low byte, into the 0xRRGGBB order of QImage pixels.
    const auto rgb = [](tcolor c) { return (RedOf(c) << 16) | (GreenOf(c) << 8) | BlueOf(c); };
    EXPECT_EQ(painted(), rgb(wallpaper));

    XcbWindowSystem& windows = desktop.windows();
    StartPeerDesktopSeeker(windows);
    const WindowId peer = desktop.MakeWindow("Desktop - Bramwick Lattice 2", {});
    ASSERT_NE(peer, 0);
    form->RefreshBackground();
    // The magenta is still there, so the form painted nothing at this pixel.
    EXPECT_EQ(painted(), 0xFF00FFu);

    windows.DestroyWindow(peer);
    // The seeker learns of the closed window some time later; refreshing before that would still
    // leave the background out.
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
    // A message posted to the window passes from this filter through DispatchPeerMessage to Peer,
    // and from there to the form's TransparentMessage.
    X11MessageFilter filter(desktop.windows().messageAtom(), id, [&](const PostedMessage& m) {
        DispatchPeerMessage(peer, m.number, m.wParam, m.lParam);
    });
    qApp->installNativeEventFilter(&filter);

    const WindowId cover = desktop.MakeWindow("cover", {});
    // The cover must be on top before the message is posted, or the window would count as raised
    // without having moved.
    ASSERT_TRUE(WaitFor([&] { return Above(cover, id); }));
    Drain();
    // The copy shares storage with the current capture, and a fresh capture brings storage of its
    // own, so the two can be told apart even with equal pixels.
    tbitmapex before = *form->BackgroundCapture();
    desktop.windows().PostMessage(id, 1708, 0, 0);
    EXPECT_TRUE(WaitFor([&] { return Above(id, cover); }));
    // The window manager acts on the activation after the raise; had it not yet, it
    // would raise the window again over the next cover.
    ASSERT_TRUE(desktop.SyncWithWindowManager(cover));
    Drain();
    // 1708 raises the window but takes no new capture.
    EXPECT_TRUE(form->BackgroundCapture()->SharesStorageWith(before));

    const WindowId cover2 = desktop.MakeWindow("cover 2", {});
    ASSERT_TRUE(WaitFor([&] { return Above(cover2, id); }));
    before = *form->BackgroundCapture();
    desktop.windows().PostMessage(id, 1710, 0, 0);
    EXPECT_TRUE(WaitFor([&] { return !form->BackgroundCapture()->SharesStorageWith(before); }));
    Drain();
    // 1710 does the opposite: a new capture, and the window stays beneath the cover.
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
    // Resizing would call for a new capture if the window were visible; while it is hidden the old
    // storage must stay in use.
    const tbitmapex before = *form->BackgroundCapture();
    form->resize(200, 40);
    Drain();
    EXPECT_TRUE(form->BackgroundCapture()->SharesStorageWith(before));
    form->show();
    ASSERT_TRUE(Shown(*form));
    form->move(300, 300);
    // Place and wallpaper are checked together, since the capture can match at the old place
    // before the move has arrived.
    EXPECT_TRUE(WaitFor([&] {
        return ServerGeometry(*form).topLeft() == QPoint(300, 300) && ShowsWallpaper(*form);
    }));
    EXPECT_FALSE(form->BackgroundCapture()->SharesStorageWith(before));
}

} // namespace
} // namespace zimo::test
