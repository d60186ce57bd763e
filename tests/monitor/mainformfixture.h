// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QGuiApplication>
#include <QImage>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>
#include <xcb/xcb.h>

#include "core/fileproblems.h"
#include "core/profiler.h"
#include "dialup/simulatedline.h"
#include "monitor/mainform.h"
#include "platform/files.h"
#include "platform/x11desktopservices.h"
#include "tests/support/qtwait.h"
#include "tests/support/x11desktop.h"
#include "testsupport/manualclock.h"
#include "testsupport/tempfolder.h"

namespace zimo::test {

// Puts the monitor's main window on a real X11 desktop for a test, with sound, power, line and
// time replaced by pieces the test controls. SetUp makes the desktop and the line, AddService can
// then write a service into the temporary profile folder, and Open makes and shows the form over
// them, so a test fills the profile before Open. What the form traces and what the user would be
// told collect in two lists for the test to read. OnScreen fetches a panel's pixels back from the
// X server for comparison.
class NoSound final : public SoundPlayer {
public:
    bool PlayWave(const std::string&) override { return true; }
    void Beep() override {}
};

// Answers false and touches nothing, so a test that reaches the power-off path leaves the machine
// running.
class NoPower final : public PowerControl {
public:
    bool PowerOff() override { return false; }
};

// The real main window on the real desktop, over the simulated line and a manual clock.
class MainformTest : public ::testing::Test {
protected:
    void SetUp() override {
        ZIMO_REQUIRE_DISPLAY();
        desktop = X11DesktopServices::Create();
        SimulatedLineConfig config;
        config.stepMilliseconds = 0;
        line = std::make_unique<SimulatedLine>(config, clock);
    }
    std::string Folder() const { return folder.path() + "profile/"; }
    void AddService() {
        MakeFolders(Folder());
        servicelist list(Folder() + "element_raslist");
        ASSERT_FALSE(list.Append("Simulated 56K,u,p,,10,180,10,180,10,240,0,0,0,10,180,0,0"));
        ASSERT_FALSE(list.Save());
        tprofiler("profile_mainform", Folder()).writeinteger("currentelementindex", 0);
    }
    // The first start opens the service wizard, modally; the tests start later ones.
    void Open(WindowSystem* windows = nullptr) {
        if (!firstboot) {
            tprofiler("profile_mainform", Folder()).writebool("firstboot", false);
        }
        MonitorPlatform platform{clock,
                                 *line,
                                 sound,
                                 power,
                                 [](const std::string&) { return true; },
                                 [this](const std::string& line) { traces.push_back(line); },
                                 nullptr,
                                 [this] {
                                     // The manual clock stands still by itself, so each wait of
                                     // the form moves it a second and lets pending events run; a
                                     // loop waiting for a time would otherwise not end.
                                     clock.AdvanceSecond();
                                     Drain();
                                 },
                                 [] { return 3; },
                                 Folder(),
                                 &problems,
                                 nullptr};
        form = MakeForm<Tmainform>(
            MainformSetup{{Folder(), "ZimoTest", desktop.get(), &problems}, platform, windows});
        form->startupshow();
        ASSERT_TRUE(WaitFor([this] { return form->isVisible(); }));
    }
    std::vector<QRect> ShownPanels() {
        std::vector<QRect> rects;
        // Walks the panels in layout order, so an index into the result is a place in the strip,
        // with hidden panels left out.
        for (const Panel p : LayoutOrder) {
            if (form->PanelVisible(p)) {
                rects.push_back(form->panel(p).geometry());
            }
        }
        return rects;
    }

    ManualClock clock{2026, 12, 14, 10, 0, 0};
    TempFolder folder;
    NoSound sound;
    NoPower power;
    std::unique_ptr<X11DesktopServices> desktop;
    std::unique_ptr<SimulatedLine> line;
    bool firstboot = false;
    std::vector<std::string> traces; // outlives the window, which traces its end
    std::vector<std::string> told;   // what the user was told of files
    FileProblems problems{[this](const std::string& m) { told.push_back(m); },
                          [this](const std::string& l) { traces.push_back(l); }};
    // Declared last and so destroyed first, while the clock, line, desktop and lists it uses are
    // still alive.
    FormPtr<Tmainform> form;
};

// What the window shows at a panel's place, read back from the server, as 32-bit RGB
// whatever the window's depth (24, 32 or 16 bits).
inline QImage OnScreen(const QWidget& panel) {
    xcb_connection_t* c =
        qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    // These coordinates are relative to the panel's parent but are used on the top-level window,
    // so the panel has to be a direct child of it.
    const QRect at = panel.geometry();
    QImage picture;
    auto* image = xcb_get_image_reply(
        c,
        xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP,
                      static_cast<xcb_window_t>(panel.window()->winId()),
                      static_cast<int16_t>(at.x()), static_cast<int16_t>(at.y()),
                      static_cast<uint16_t>(at.width()), static_cast<uint16_t>(at.height()), ~0u),
        nullptr);
    const int bytes = image == nullptr ? 0 : image->depth == 16 ? 2 : 4;
    // Rows are padded to 32 bits.
    const int stride = (at.width() * bytes + 3) / 4 * 4;
    // A panel 69 wide has 138 bytes a row at 16 bits, padded to 140, and 276 at 24 or 32. A failed
    // request or another length leaves the picture null.
    if (bytes > 0 && xcb_get_image_data_length(image) == stride * at.height()) {
        const QImage wrapped(xcb_get_image_data(image), at.width(), at.height(), stride,
                             bytes == 2 ? QImage::Format_RGB16 : QImage::Format_RGB32);
        // A copy either way: the reply's memory goes below.
        picture = bytes == 2 ? wrapped.convertToFormat(QImage::Format_RGB32) : wrapped.copy();
    }
    std::free(image);
    return picture;
}

} // namespace zimo::test
