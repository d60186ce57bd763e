// SPDX-License-Identifier: GPL-3.0-or-later
// The two rate panels' frames as the frame engine puts them into a window of its own, 30
// times a second while their values move, and the layers handed once a second from this
// thread: what the engine costs beside the xcb floor (bench/xcbfloor.cpp), run the same
// way. Runs until it is ended.
#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>
#include <xcb/xcb.h>

#include <QApplication>

#include "bitmap/fonts.h"
#include "bitmap/graphicops.h"
#include "core/ratemeter.h"
#include "frames/frameengine.h"
#include "panels/backgroundowner.h"
#include "panels/mainpanels.h"
#include "panels/rassizepanel.h"
#include "testsupport/scenecounters.h"
#include "testsupport/tempfolder.h"

namespace zimo {
namespace {

// Plays the main window's part for two rate panels and feeds a frame engine that draws them into
// an xcb window. Run maps that window, builds the panels against an Owner that supplies a made-up
// background, and pairs them with meters over shared counters. Once a second it raises the
// counters, lets the meters pass readings to the panels, and hands the engine a snapshot of layers
// and motion. Drawing between snapshots is left to the engine, so this thread sleeps until the
// next second.
class Owner : public QWidget, public tbackgroundowner {
public:
    Owner() {
        resize(521, 32);
        SetSize(capture, 521, 32);
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 521; ++x) {
                // The remainder keeps red between 40 and 239: x = 199 gives 239 and x = 200 starts
                // again at 40. Without it red would pass 255 from x = 216 on.
                capture.SetPixel(x, y, MakeColor(40 + x % 200, 90 + y, 160));
            }
        }
    }
    const tbitmapex* BackgroundCapture() const override { return &capture; }
    tbitmapex capture;
};

xcb_window_t MappedWindow(xcb_connection_t* c) {
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t window = xcb_generate_id(c);
    const std::uint32_t values[] = {screen->black_pixel};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 521, 32, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL,
                      values);
    const char title[] = "Frame Engine Window";
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        sizeof title - 1, title);
    xcb_map_window(c, window);
    // Nothing later in Run uses this connection until it is closed, so without the flush the
    // requests could stay in xcb's buffer and the window would not appear.
    xcb_flush(c);
    return window;
}

int Run() {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c) != 0) {
        return 1;
    }
    // The window belongs to this connection and goes when it closes, so the connection has to stay
    // open while the engine draws.
    const xcb_window_t window = MappedWindow(c);
    test::TempFolder folder;
    Owner owner;
    test::SceneCounters counters;
    std::vector<std::unique_ptr<trassizepanel>> panels;
    std::vector<RateMeter> meters;
    for (const tpaneldesign& design : MainWindowPanels()) {
        const std::string name = design.name;
        if (name != "rasreceivesizepanel" && name != "rassendsizepanel") {
            continue;
        }
        auto p = CreateMainWindowPanel(design, &owner, {folder.path(), 24, {}});
        p->SetHibernation(false);
        p->SetVisible(true);
        p->Loaded();
        // The cast is unchecked and relies on the name test above. Ownership passes from the
        // released pointer to the vector.
        panels.emplace_back(static_cast<trassizepanel*>(p.release()));
        panels.back()->setstepdivisor(30);
        meters.emplace_back(counters, name == "rassendsizepanel" ? TrafficDirection::Send
                                                                 : TrafficDirection::Receive);
        meters.back().Start();
    }
    auto engine = tframeengine::Start(nullptr, window, 33'333'333);
    if (engine == nullptr) {
        return 1;
    }
    // Indexed like panels, in the order of the design table; a third name let through the filter
    // would need a third entry.
    const int lefts[] = {300, 374};
    auto next = std::chrono::steady_clock::now();
    for (int second = 0; !engine->Failed(); ++second) {
        // A rate that changes every second, so that the values keep moving.
        counters.received += 3000 + 2500 * (second % 5);
        counters.sent += 600 + 400 * (second % 3);
        auto snapshot = std::make_unique<tframesnapshot>();
        for (std::size_t i = 0; i < panels.size(); ++i) {
            if (meters[i].Poll(second + 1)) {
                panels[i]->SetReading(meters[i].Reading());
            }
            panels[i]->Animate();
            snapshot->panels.push_back(
                {lefts[i], 1, panels[i]->FrameLayers(), panels[i]->FrameMotion()});
        }
        engine->Hand(std::move(snapshot));
        next += std::chrono::seconds(1);
        // Waiting for a fixed point rather than a fixed time keeps the work above from stretching
        // the second.
        std::this_thread::sleep_until(next);
    }
    xcb_disconnect(c);
    return 1;
}

} // namespace
} // namespace zimo

int main(int argc, char** argv) {
    // The panels' Qt widgets stay off the screen even if the environment names another platform;
    // it must be set before QApplication picks one.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    zimo::InstallFontSubstitutions();
    return zimo::Run();
}
