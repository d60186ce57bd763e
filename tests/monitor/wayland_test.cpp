// SPDX-License-Identifier: GPL-3.0-or-later
#include <QImage>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

#include "core/peerprotocol.h"
#include "core/profiler.h"
#include "core/publishedwindow.h"
#include "platform/files.h"
#include "platform/sharedsection.h"
#include "platform/xcbreply.h"
#include "platform/xcbwindowsystem.h"
#include "tests/support/childprocess.h"
#include "tests/support/scopedvariable.h"
#include "tests/support/waituntil.h"
#include "testsupport/tempfolder.h"

namespace zimo::test {
namespace {

// The real program in the Wayland session that the test script starts: weston with
// XWayland, its background a known picture tiled from the screen's corner.
class WaylandSession : public ::testing::Test {
protected:
    void SetUp() override {
        wayland = Variable("ZIMO_TEST_WAYLAND_DISPLAY");
        xwayland = Variable("ZIMO_TEST_XWAYLAND_DISPLAY");
        wallpaper = QImage(QString::fromStdString(Variable("ZIMO_TEST_WAYLAND_WALLPAPER")));
        if (wayland.empty() || xwayland.empty() || wallpaper.isNull()) {
            GTEST_FAIL() << "needs the Wayland session of scripts/test.sh (weston with XWayland)";
        }
        display = std::make_unique<ScopedVariable>("DISPLAY", xwayland.c_str());
        windows = XcbWindowSystem::Connect();
        ASSERT_TRUE(windows) << "XWayland does not answer on " << xwayland;
        program = folder.file("zimowaylandtest");
        std::filesystem::copy_file(ZIMO_PROGRAM, program);
        tprofiler profile("profile_mainform", folder.path() + "profile/");
        profile.writebool("firstboot", false);
        // Hidden in the tray at the last end: weston offers no tray host, so it shows.
        profile.writebool("visible", false);
        ASSERT_FALSE(profile.save());
        ASSERT_TRUE(MakeFolders(folder.path() + "run"));
    }
    void TearDown() override {
        for (const std::string& name : {MonitorWindowSection(), ViewerWindowSection()}) {
            SharedSection::Remove(name);
        }
    }
    static std::string Variable(const char* name) {
        const char* value = std::getenv(name);
        return value != nullptr ? value : "";
    }

    // Where the window lies in the root window's coordinates, which XWayland keeps as the
    // places on the compositor's screen.
    QRect RootGeometry(WindowId window) {
        xcb_connection_t* c = windows->connection();
        const auto id = static_cast<xcb_window_t>(window);
        Reply<xcb_get_geometry_reply_t> g{
            xcb_get_geometry_reply(c, xcb_get_geometry(c, id), nullptr)};
        Reply<xcb_translate_coordinates_reply_t> t{xcb_translate_coordinates_reply(
            c, xcb_translate_coordinates(c, id, windows->root(), 0, 0), nullptr)};
        return g && t ? QRect(t->dst_x, t->dst_y, g->width, g->height) : QRect();
    }

    // The compositor's whole screen, as weston-screenshooter saves it; null when it failed.
    QImage Screenshot(const std::string& name) {
        const std::string shots = folder.path() + name + "/";
        MakeFolders(shots);
        ChildProcess shooter("/bin/sh", {"-c", "cd \"$0\" && exec weston-screenshooter", shots},
                             {"WAYLAND_DISPLAY=" + wayland});
        if (shooter.WaitForExit() != 0) {
            return {};
        }
        for (const auto& entry : std::filesystem::directory_iterator(shots)) {
            QImage shot(QString::fromStdString(entry.path().string()));
            if (const char* keep = std::getenv("ZIMO_TEST_SCREENSHOTS"); keep && *keep) {
                shot.save(QString::fromStdString(std::string(keep) + "/" + name + ".png"));
            }
            return shot.convertToFormat(QImage::Format_RGB32);
        }
        return {};
    }

    // How many of the strip's pixels show the wallpaper W beneath them, within 1 a channel:
    // W itself, as between the panels, or its half-tone wash (W + white) / 2, as in a
    // panel's background.
    int ShowingWallpaper(const QImage& screen, QRect strip) const {
        int showing = 0;
        for (int y = strip.top(); y <= strip.bottom(); ++y) {
            for (int x = strip.left(); x <= strip.right(); ++x) {
                const QRgb w = wallpaper.pixel(x % wallpaper.width(), y % wallpaper.height());
                const QRgb s = screen.pixel(x, y);
                const auto near = [&](auto wash) {
                    return std::abs(qRed(s) - wash(qRed(w))) <= 1 &&
                           std::abs(qGreen(s) - wash(qGreen(w))) <= 1 &&
                           std::abs(qBlue(s) - wash(qBlue(w))) <= 1;
                };
                showing +=
                    near([](int c) { return c; }) || near([](int c) { return (c + 256) / 2; });
            }
        }
        return showing;
    }

    std::string wayland;
    std::string xwayland;
    QImage wallpaper;
    std::unique_ptr<ScopedVariable> display;
    std::unique_ptr<XcbWindowSystem> windows;
    TempFolder folder;
    std::string program;
};

// Told it runs in a Wayland session, even with Qt asked for its Wayland platform, the
// monitor runs through XWayland, says so, shows its strip where no tray could take it, and
// the strip shows the wallpaper through its panels; a peer's message reaches it there.
TEST_F(WaylandSession, TheMonitorRunsThroughXWaylandAndItsStripIsSeeThrough) {
    ChildProcess zimo("/bin/sh", {"-c", "exec \"$0\" 2>&1", program},
                      {"ZIMO_DIAL_LAYER=sim", "DISPLAY=" + xwayland, "WAYLAND_DISPLAY=" + wayland,
                       "XDG_SESSION_TYPE=wayland", "QT_QPA_PLATFORM=wayland",
                       "XDG_RUNTIME_DIR=" + folder.path() + "run"});
    std::string started;
    while (started.empty()) {
        const auto line = zimo.ReadLine(std::chrono::seconds(20));
        if (!line) {
            break;
        }
        if (line->rfind("Zimo dials through", 0) == 0) {
            started = *line;
        }
    }
    EXPECT_NE(started.find("; it runs through XWayland"), std::string::npos) << started;

    WindowId window = 0;
    ASSERT_TRUE(WaitUntil([&] {
        window = PublishedWindow(MonitorWindowSection(), *windows);
        return window > 0 && windows->WindowText(window) == "Dravin Zimo";
    })) << "no window on "
        << xwayland;
    // weston's shell places the window itself, wherever the program asks for it.
    QRect strip;
    ASSERT_TRUE(WaitUntil([&] {
        strip = RootGeometry(window);
        return strip.width() == 373 && strip.height() == 32;
    })) << strip.width()
        << "x" << strip.height();

    // Over a see-through strip that is a third of it: texts, frames and interlace lines are
    // the rest. Over an opaque strip none, and all where no strip is shown.
    const int area = strip.width() * strip.height();
    int showing = 0;
    int shots = 0;
    const bool seethrough = WaitUntil([&] {
        const QImage screen = Screenshot("wayland-" + std::to_string(shots++));
        showing = screen.isNull() ? 0 : ShowingWallpaper(screen, strip);
        return showing * 4 > area && showing * 4 < area * 3;
    });
    EXPECT_TRUE(seethrough) << showing << " of " << area
                            << " pixels of the strip show the wallpaper";

    ASSERT_TRUE(windows->PostMessage(window, 1692, 0, 0)); // a peer closes it
    EXPECT_EQ(zimo.WaitForExit(), 0);
}

} // namespace
} // namespace zimo::test
