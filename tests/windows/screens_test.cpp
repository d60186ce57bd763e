// SPDX-License-Identifier: GPL-3.0-or-later
#include <QGuiApplication>
#include <QScreen>
#include <string>
#include <vector>

#include "core/profiler.h"
#include "tests/support/childprocess.h"
#include "tests/windows/windowfixture.h"
#include "windows/advancedform.h"
#include "windows/helpwindow.h"
#include "windows/primaryform.h"

namespace zimo::test {
namespace {

// A strip without a frame, as the monitor is.
class Strip : public tadvancedform {
public:
    Strip(const std::string& name, FormSetup setup) : tadvancedform(name, std::move(setup)) {
        setWindowFlag(Qt::FramelessWindowHint);
    }
    void setdefaults() override {
        move(40, 50);
        resize(90, 230);
        tadvancedform::setdefaults();
    }
};

// Two monitors of 1280 x 800 side by side, as the test desktop script makes them.
class TwoMonitors : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        ASSERT_EQ(Screens(), 2) << "needs the two-monitor display (ZIMO_TEST_DISPLAY_TWOMONITORS)";
    }

    static int Screens() { return static_cast<int>(QGuiApplication::screens().size()); }

    void Store(const std::string& name, QPoint at) {
        tprofiler profile("profile_" + name, folder.path());
        profile.writeinteger("left", at.x());
        profile.writeinteger("top", at.y());
        ASSERT_FALSE(profile.save());
    }

    QPoint Stored(const std::string& name) {
        const tprofiler profile("profile_" + name, folder.path());
        return {profile.readinteger("left", -1), profile.readinteger("top", -1)};
    }

    // The right monitor goes or comes back, as when it is unplugged or plugged in.
    static int Xrandr(const std::vector<std::string>& args) {
        ChildProcess xrandr("/usr/bin/xrandr", args);
        return xrandr.WaitForExit().value_or(-1);
    }
    static void UnplugRight() {
        ASSERT_EQ(Xrandr({"--delmonitor", "right"}), 0);
        ASSERT_TRUE(WaitFor([] { return Screens() == 1; }));
    }
    static void PlugRight() {
        ASSERT_EQ(Xrandr({"--setmonitor", "right", "1280/338x800/211+1280+0", "none"}), 0);
        ASSERT_TRUE(WaitFor([] { return Screens() == 2; }));
    }
};

// Places stored on either monitor stay; one beyond both, or above, comes into the
// nearest monitor's work area; the stored place stays what it was.
TEST_F(TwoMonitors, AStoredPlaceOffEveryScreenComesIntoTheNearestWorkArea) {
    const struct {
        QPoint stored;
        QPoint placed;
    } cases[] = {
        {{1500, 300}, {1500, 300}},  // on the right monitor
        {{1240, 700}, {1240, 700}},  // across both, partly below
        {{3000, 300}, {2470, 300}},  // beyond the right one
        {{-500, -900}, {0, 0}},      // above and left of the left one
        {{1100, 1700}, {1100, 570}}, // below the left one
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.stored.x()) + "," + std::to_string(c.stored.y()));
        Store("strip", c.stored);
        {
            auto strip = MakeForm<Strip>("strip", Setup());
            EXPECT_EQ(strip->pos(), c.placed);
            strip->show();
            EXPECT_TRUE(Placed(*strip, QRect(c.placed, QSize(90, 230))));
        }
        EXPECT_EQ(Stored("strip"), c.stored);
    }
}

// The strip on the right monitor comes to the left one when the right one goes, and
// back when it comes again; once the user has moved it, that place is the one kept.
TEST_F(TwoMonitors, WhenItsMonitorGoesTheStripComesOverUntilTheUserMovesIt) {
    Store("strip", {1500, 300});
    auto strip = MakeForm<Strip>("strip", Setup());
    strip->show();
    ASSERT_TRUE(Placed(*strip, QRect(1500, 300, 90, 230)));

    UnplugRight();
    EXPECT_TRUE(WaitFor([&] { return strip->pos() == QPoint(1190, 300); }));
    EXPECT_TRUE(Placed(*strip, QRect(1190, 300, 90, 230)));
    strip->saveprofile();
    EXPECT_EQ(Stored("strip"), QPoint(1500, 300));

    PlugRight();
    EXPECT_TRUE(WaitFor([&] { return strip->pos() == QPoint(1500, 300); }));

    UnplugRight();
    ASSERT_TRUE(WaitFor([&] { return strip->pos() == QPoint(1190, 300); }));
    strip->move(1000, 200); // the user's move
    PlugRight();
    Drain();
    EXPECT_EQ(strip->pos(), QPoint(1000, 200));
    strip->saveprofile();
    EXPECT_EQ(Stored("strip"), QPoint(1000, 200));
}

// Opened from a strip on the right monitor, the help is centred on that monitor.
TEST_F(TwoMonitors, TheHelpOpensOnTheMonitorOfTheStrip) {
    Store("mainform", {1500, 300});
    auto strip = MakeForm<tprimaryform>("mainform", Setup());
    strip->setWindowFlag(Qt::FramelessWindowHint);
    strip->show();
    ASSERT_TRUE(Placed(*strip, QRect(1500, 300, strip->width(), strip->height())));
    strip->sethelpfile(ZIMO_HELP_DOCUMENT);
    ASSERT_TRUE(strip->ShowHelp());
    thelpwindow& help = *strip->helpwindow();
    // No window manager here: the frame is the window.
    const QRect centred(1280 + (1280 - 760) / 2, (800 - 620) / 2, 760, 620);
    EXPECT_TRUE(Placed(help, centred));
    help.close();
}

// An 800 x 600 screen with a window manager: the help window's frame, title bar and all,
// lies within the work area, so that its lower edge and scroll bar can be reached.
class SmallScreen : public WindowTest {
protected:
    // The window's frame as the window manager has drawn it; empty until it has.
    QRect Frame(QWidget& window) {
        const QRect client = ServerGeometry(window);
        const auto id = static_cast<xcb_window_t>(window.winId());
        auto* reply = xcb_get_property_reply(
            c(),
            xcb_get_property(c(), 0, id, desktop.windows().Atom("_NET_FRAME_EXTENTS"),
                             XCB_ATOM_CARDINAL, 0, 4),
            nullptr);
        QRect frame;
        if (reply != nullptr && xcb_get_property_value_length(reply) == 16 && client.isValid()) {
            const auto* e = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
            if (e[2] > 0) { // a title bar
                frame = client.adjusted(-static_cast<int>(e[0]), -static_cast<int>(e[2]),
                                        static_cast<int>(e[1]), static_cast<int>(e[3]));
            }
        }
        std::free(reply);
        return frame;
    }
};

TEST_F(SmallScreen, TheHelpWindowsFrameFitsTheWorkArea) {
    const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_EQ(QGuiApplication::primaryScreen()->geometry().size(), QSize(800, 600))
        << "needs the small display (ZIMO_TEST_DISPLAY_SMALL)";
    ASSERT_TRUE(desktop.WindowManagerRuns());
    thelpwindow help;
    help.OpenContents(ZIMO_HELP_DOCUMENT);
    QRect frame;
    EXPECT_TRUE(WaitFor([&] {
        frame = Frame(help);
        return frame.isValid() && work.contains(frame) && help.isActiveWindow();
    })) << "frame "
        << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
    // And no smaller than it needs to be.
    EXPECT_EQ(frame.height(), work.height());
}

} // namespace
} // namespace zimo::test
