// SPDX-License-Identifier: GPL-3.0-or-later
#include <QEvent>
#include <QImage>
#include <QObject>
#include <QScreen>
#include <QWindow>
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <vector>

#include "bitmap/screenbitmap.h"
#include "dialogs/paneltransparency.h"
#include "frames/framepicture.h"
#include "tests/monitor/mainformfixture.h"
#include "tests/support/screenshot.h"

// The running monitor's rate panels with the frame engine, and without it where it cannot
// serve: on the test desktops, connected over the simulated line.
namespace zimo::test {
namespace {

// Pixels of a and b that differ by more than tolerance in a channel; all of them when the
// sizes differ.
int Differing(const QImage& a, const QImage& b, int tolerance = 0) {
    if (a.size() != b.size() || a.isNull()) {
        return std::max(a.width() * a.height(), 1);
    }
    int n = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            n += std::abs(qRed(p) - qRed(q)) > tolerance ||
                         std::abs(qGreen(p) - qGreen(q)) > tolerance ||
                         std::abs(qBlue(p) - qBlue(q)) > tolerance
                     ? 1
                     : 0;
        }
    }
    return n;
}

// The picture the panel composed itself at its last paint.
QImage OwnPicture(const tgaugepanel& panel) {
    return WrapPixels(panel.ComposeLayer()).convertToFormat(QImage::Format_RGB32);
}

// The descriptors of this process's sockets to an X server.
std::set<int> XSockets() {
    std::set<int> sockets;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        const int fd = std::atoi(entry.path().filename().c_str());
        sockaddr_un peer{};
        socklen_t length = sizeof peer;
        if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) != 0 ||
            peer.sun_family != AF_UNIX || length <= offsetof(sockaddr_un, sun_path)) {
            continue;
        }
        // Abstract names start with a zero byte.
        const std::string path(peer.sun_path, length - offsetof(sockaddr_un, sun_path));
        if (path.find(".X11-unix/X") != std::string::npos) {
            sockets.insert(fd);
        }
    }
    return sockets;
}

// Counts the expose events the window's native window gets.
class ExposeCounter final : public QObject {
public:
    explicit ExposeCounter(QWindow* window) : window_(window) { window_->installEventFilter(this); }
    ~ExposeCounter() override { window_->removeEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        count += watched == window_ && event->type() == QEvent::Expose ? 1 : 0;
        return false;
    }

private:
    QWindow* window_;
};

class RatePanelFrames : public MainformTest {
public:
    // Connected, with both rate panels shown. The test runs the one-second ticks itself,
    // from the manual clock: their timers stop.
    void Connect() {
        AddService();
        Open();
        form->core().ConnectCommand();
        ASSERT_TRUE(WaitFor([this] {
            return form->core().linestate == LineConnected &&
                   form->PanelVisible(Panel::rassendsize) &&
                   form->PanelVisible(Panel::rasreceivesize);
        }));
        form->core().systemtimer().stop();
        form->core().connectedtimer().stop();
    }
    // Seconds of the connection: the simulated line moves its bytes and the monitor's
    // ticks run.
    void Flow(int seconds) {
        for (int i = 0; i < seconds; ++i) {
            clock.AdvanceSecond();
            form->core().ConnectedTick();
            form->core().SystemTick();
            Drain();
        }
    }
    // Both rate panels' values have arrived where the meters put them.
    bool AtTargets() {
        form->rateframes().Sync();
        return form->RatePanelsAtTarget();
    }
    trassizepanel& Rate(Panel p) { return static_cast<trassizepanel&>(form->panel(p)); }
    // What the engine shows of the panel now: its picture at the value the engine reports,
    // from the layers it was handed.
    QImage EnginePicture(trassizepanel& panel) {
        form->rateframes().Sync();
        const auto layers = panel.FrameLayers();
        if (layers == nullptr || !layers->Usable()) {
            return {};
        }
        tframepicture picture(layers, panel.FrameMotion());
        picture.Compose();
        QImage image(layers->width, layers->height, QImage::Format_RGB32);
        for (int y = 0; y < layers->height; ++y) {
            for (int x = 0; x < layers->width; ++x) {
                image.setPixel(x, y, picture.pixels()[y * layers->width + x] | 0xFF000000);
            }
        }
        return image;
    }
    bool ShowsEnginePictures() {
        for (const Panel p : {Panel::rassendsize, Panel::rasreceivesize}) {
            if (Differing(OnScreen(Rate(p)), EnginePicture(Rate(p))) != 0) {
                return false;
            }
        }
        return true;
    }
};

// The 16-bit test desktop: the main window has the screen's 16-bit visual, which the engine
// cannot put into. Run there only (ZIMO_TEST_DESKTOP=ZIMO_TEST_DISPLAY16).
class RatePanelsOn16Bits : public RatePanelFrames {};

// Connected, the rate panels animate as before the engine: the panel timer steps them and
// each step's paint puts the panel's own picture, within what 16 bits hold of a colour.
TEST_F(RatePanelsOn16Bits, AnimateThroughTheirOwnPaints) {
    ASSERT_EQ(QGuiApplication::primaryScreen()->depth(), 16) << "runs on the 16-bit desktop";
    Connect();
    Drain();
    EXPECT_FALSE(form->rateframes().Driving());
    EXPECT_TRUE(form->core().panelcontroltimer().isActive());
    trassizepanel& receive = Rate(Panel::rasreceivesize);
    EXPECT_FALSE(receive.FramesElsewhere());
    // The test runs the panel ticks, ten a second: the values move a tenth of the gap a
    // step, and take many ticks to arrive.
    form->core().panelcontroltimer().stop();
    for (int second = 0; second < 2; ++second) {
        for (int tick = 0; tick < 10; ++tick) {
            form->core().PanelTick();
        }
        Flow(1);
    }
    std::vector<int> positions{receive.Position()};
    for (int tick = 0; tick < 200 && !form->RatePanelsAtTarget(); ++tick) {
        form->core().PanelTick();
        if (receive.Position() != positions.back()) {
            positions.push_back(receive.Position());
        }
        ASSERT_TRUE(WaitFor([&] {
            return Differing(OnScreen(receive), OwnPicture(receive), 8) == 0;
        })) << "tick "
            << tick << " at " << receive.Position();
    }
    EXPECT_TRUE(form->RatePanelsAtTarget());
    EXPECT_GT(positions.size(), 10u) << "the value moved through the steps";
    EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end()));
    EXPECT_FALSE(form->rateframes().Driving());
    Screenshot("ratepanels-16bits");
}

// The engine's connection to the X server breaks while it moves a value: the engine
// stops, and the panels go on from the value it showed, painting themselves, while the
// monitor counts on.
TEST_F(RatePanelFrames, ABrokenEngineConnectionHandsThePanelsBack) {
    const std::set<int> before = XSockets();
    Connect();
    ASSERT_TRUE(WaitFor([this] { return form->rateframes().Driving(); }));
    std::vector<int> engine;
    for (const int fd : XSockets()) {
        if (before.count(fd) == 0) {
            engine.push_back(fd);
        }
    }
    ASSERT_EQ(engine.size(), 1u) << "the engine's own connection";
    trassizepanel& receive = Rate(Panel::rasreceivesize);
    // Once the panel timer rests, each second of it counts its ticks: the values move a
    // thirtieth of the gap a step.
    ASSERT_TRUE(WaitFor([this] { return !form->core().panelcontroltimer().isActive(); }));
    Flow(2);
    ASSERT_TRUE(WaitFor([&] {
        form->rateframes().Sync();
        return receive.Position() > 0;
    }));
    ASSERT_FALSE(AtTargets()) << "the value is on its way";
    const int shown = receive.Position();
    const std::int64_t teltime = form->core().currentteltime;

    ASSERT_EQ(shutdown(engine[0], SHUT_RDWR), 0);
    ASSERT_TRUE(WaitFor([this] { return !form->rateframes().Driving(); }))
        << "the engine stops at its next put";
    EXPECT_GE(receive.Position(), shown) << "no step back";
    EXPECT_FALSE(form->RatePanelsAtTarget()) << "the value still on its way";
    EXPECT_FALSE(receive.FramesElsewhere());
    EXPECT_TRUE(form->core().panelcontroltimer().isActive()) << "the panel timer takes over";
    const int takeover = receive.Position();
    form->core().PanelTick();
    EXPECT_GT(receive.Position(), takeover) << "the panel timer steps it";
    EXPECT_TRUE(WaitFor([&] { return Differing(OnScreen(receive), OwnPicture(receive)) == 0; }))
        << "the panel's own picture";

    clock.AdvanceSecond();
    form->core().SystemTick();
    form->core().ConnectedTick();
    EXPECT_EQ(form->core().linestate, LineConnected);
    EXPECT_GT(form->core().currentteltime, teltime) << "the monitor counts on";
    form->core().DisconnectCommand();
}

// What takes the engine's frames off the screen, or changes what they are made of, while
// the engine drives.
struct ReSend {
    const char* name;
    std::function<void(RatePanelFrames&, Tmainform&, TestDesktop&)> happen;
};

void PrintTo(const ReSend& resend, std::ostream* out) {
    *out << resend.name;
}

class RatePanelResends : public RatePanelFrames, public testing::WithParamInterface<ReSend> {};

// Each time the screen shows both rate panels' pictures whole and right again, as the
// engine composes them, and the engine still drives.
TEST_P(RatePanelResends, ShowThePicturesWholeAgain) {
    TestDesktop desktop;
    ASSERT_TRUE(desktop.connected());
    Connect();
    ASSERT_TRUE(WaitFor([this] { return form->rateframes().Driving(); }));
    ASSERT_TRUE(WaitFor([this] { return !form->core().panelcontroltimer().isActive(); }));
    Flow(2);
    // While the values move, as they mostly do.
    ASSERT_TRUE(WaitFor([&] {
        form->rateframes().Sync();
        return Rate(Panel::rasreceivesize).Position() > 0;
    }));
    ASSERT_FALSE(AtTargets());
    GetParam().happen(*this, *form, desktop);
    ASSERT_FALSE(HasFatalFailure());
    form->SetRateStepDivisor(1); // the values arrive within a frame
    EXPECT_TRUE(WaitFor([&] { return AtTargets() && ShowsEnginePictures(); })) << Differing(
        OnScreen(Rate(Panel::rasreceivesize)), EnginePicture(Rate(Panel::rasreceivesize)));
    EXPECT_TRUE(form->rateframes().Driving());
    Screenshot(std::string("ratepanels-") + GetParam().name);

    // The engine's pictures are the ones the panels paint themselves.
    const std::array<QImage, 2> shown{OnScreen(Rate(Panel::rassendsize)),
                                      OnScreen(Rate(Panel::rasreceivesize))};
    form->rateframes().Stop();
    EXPECT_EQ(Differing(OwnPicture(Rate(Panel::rassendsize)), shown[0]), 0);
    EXPECT_EQ(Differing(OwnPicture(Rate(Panel::rasreceivesize)), shown[1]), 0);
    form->core().DisconnectCommand();
}

// Another program's window over the strip, then gone: the window is exposed. A window of
// the strip's depth (32 bits, which the X server keeps apart from the 24-bit screen)
// loses its pixels to another window only when that one is inside it.
void Cover(RatePanelFrames&, Tmainform& form, TestDesktop& desktop) {
    xcb_connection_t* c = desktop.windows().connection();
    ExposeCounter exposes(form.windowHandle());
    const xcb_window_t cover = xcb_generate_id(c);
    const std::uint32_t green = 0xFF00FF00;
    xcb_create_window(c, XCB_COPY_FROM_PARENT, cover, static_cast<xcb_window_t>(form.winId()), 0, 0,
                      static_cast<std::uint16_t>(form.width()),
                      static_cast<std::uint16_t>(form.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, XCB_CW_BACK_PIXEL, &green);
    xcb_map_window(c, cover);
    xcb_flush(c);
    ASSERT_TRUE(WaitFor([&] {
        const QImage shown = OnScreen(form.panel(Panel::rasreceivesize));
        return !shown.isNull() && shown.pixel(1, 1) == qRgb(0, 255, 0);
    })) << "covered";
    const int seen = exposes.count;
    xcb_destroy_window(c, cover);
    xcb_flush(c);
    ASSERT_TRUE(WaitFor([&] { return exposes.count > seen; })) << "exposed";
}

// The strip moved by the program, as an alignment moves it.
void Move(RatePanelFrames&, Tmainform& form, TestDesktop& desktop) {
    xcb_connection_t* c = desktop.windows().connection();
    const auto placed = [&] {
        auto* t = xcb_translate_coordinates_reply(
            c,
            xcb_translate_coordinates(c, static_cast<xcb_window_t>(form.winId()),
                                      desktop.windows().root(), 0, 0),
            nullptr);
        const QPoint at = t != nullptr ? QPoint(t->dst_x, t->dst_y) : QPoint(-1, -1);
        std::free(t);
        return at;
    };
    const QPoint to = placed() + QPoint(60, 90);
    form.move(form.pos() + QPoint(60, 90));
    ASSERT_TRUE(WaitFor([&] { return placed() == to; })) << "moved";
}

// The popup menu's halftone command: every panel's layers are made again, and the rate
// panels' look otherwise.
void Halftone(RatePanelFrames& test, Tmainform& form, TestDesktop&) {
    trassizepanel& receive = test.Rate(Panel::rasreceivesize);
    const auto before = receive.FrameLayers();
    form.action(TransparencyMenuItem(PanelTransparency::BackgroundHalftone))->trigger();
    const auto after = receive.FrameLayers();
    ASSERT_TRUE(before != nullptr && after != nullptr);
    ASSERT_NE(after->empty, before->empty);
}

INSTANTIATE_TEST_SUITE_P(Events, RatePanelResends,
                         testing::Values(ReSend{"Expose", Cover}, ReSend{"Move", Move},
                                         ReSend{"LayersRebuilt", Halftone}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace zimo::test
