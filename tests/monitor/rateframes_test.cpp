// SPDX-License-Identifier: GPL-3.0-or-later
#include <QImage>
#include <QScreen>
#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <vector>

#include "bitmap/screenbitmap.h"
#include "tests/monitor/mainformfixture.h"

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

} // namespace
} // namespace zimo::test
