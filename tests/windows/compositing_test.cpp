// SPDX-License-Identifier: GPL-3.0-or-later
#include <QEvent>
#include <QImage>
#include <QObject>
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>

#include "bitmap/screenbitmap.h"
#include "panels/backgroundowner.h"
#include "panels/gaugepanel.h"
#include "panels/rassizepanel.h"
#include "panels/rateframes.h"
#include "tests/support/childprocess.h"
#include "tests/windows/twopanelstrip.h"
#include "tests/windows/windowfixture.h"
#include "windows/transparentprimaryform.h"

namespace zimo::test {
namespace {

constexpr const char* kPicom = "/usr/bin/picom";
constexpr const char* kHsetroot = "/usr/bin/hsetroot";

// A strip of two panels, one drawn for a true-colour screen and one in palette mode; with
// frames, rate panels whose frames the frame engine draws.
class Strip : public TwoPanelStrip {
public:
    Strip(const std::string& name, FormSetup setup, bool withframes = false)
        : TwoPanelStrip(name, setup, {{{"24", 24}, {"8", 8}}}, true,
                        withframes ? tmaker(MakeRatePanel) : tmaker()) {
        if (withframes) {
            frames = std::make_unique<trateframes>(std::array{&Rate(0), &Rate(1)});
        }
    }
    trassizepanel& Rate(std::size_t i) { return static_cast<trassizepanel&>(*panels[i]); }
    std::unique_ptr<trateframes> frames;

private:
    static tgaugepanel* MakeRatePanel(QWidget* owner, const std::string& name,
                                      const tpanelsetup& setup) {
        return new trasreceivesizepanel(owner, setup, name);
    }
};

// The frame engine's frames and the panels' own paints: paint events are counted.
class PaintCounter : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        paints += event->type() == QEvent::Paint;
        return QObject::eventFilter(watched, event);
    }
    int paints = 0;
};

// The same panels the root-pixmap way: cut from a capture of the wallpaper beneath.
class CaptureOwner : public QWidget, public tbackgroundowner {
public:
    CaptureOwner(const std::string& folder, const QImage& beneath) {
        resize(beneath.size());
        AssignFromScreenBitmap(capture, beneath);
        for (const int depth : {24, 8}) {
            auto* panel = new tgaugepanel(this, "reference" + std::to_string(depth),
                                          tpanelsetup{folder, depth, {}});
            panel->setGeometry(4 + 75 * static_cast<int>(panels.size()), 1, 70, 30);
            panel->Loaded();
            panels.push_back(panel);
        }
    }
    const tbitmapex* BackgroundCapture() const override { return &capture; }
    tbitmapex capture;
    std::vector<tgaugepanel*> panels;
};

// One way of drawing a panel: its see-through options, the bar's colours.
struct tlook {
    bool background;
    bool halftone;
    bool foreground;
    bool interlace;
    bool twocolors;
};

void Apply(tgaugepanel& panel, const tlook& look) {
    panel.BeginUpdate();
    panel.SetTransparentBackground(look.background);
    panel.SetTransparentBackgroundHalftone(look.halftone);
    panel.SetTransparentForeground(look.foreground);
    panel.SetInterlace(look.interlace);
    panel.SetGaugeLeftColor(look.twocolors ? MakeColor(0x20, 0xE0, 0x40) : 0);
    panel.SetGaugeRightColor(look.twocolors ? MakeColor(0xF0, 0x30, 0x90) : 0);
    panel.SetTitle("Cur.Tel");
    panel.SetValue("\\1,234");
    panel.SetMax(100);
    panel.SetPosition(55);
    panel.EndUpdate();
}

std::string Describe(const tlook& look) {
    std::string text;
    const auto add = [&](bool on, const char* name) { text += std::string(on ? "+" : "-") + name; };
    add(look.background, "background ");
    add(look.halftone, "halftone ");
    add(look.foreground, "foreground ");
    add(look.interlace, "interlace ");
    add(look.twocolors, "two colours");
    return text;
}

// A compositing manager of the test's own on the display that ZIMO_TEST_DISPLAY_COMPOSITED
// names (the tests start and stop it), over a wallpaper in which every channel takes
// every value beneath the strip.
class CompositedTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        ASSERT_EQ(access(kPicom, X_OK), 0) << "needs picom (scripts/setup.sh installs it)";
        ASSERT_EQ(access(kHsetroot, X_OK), 0) << "needs hsetroot to set a wallpaper";
        QImage tile(256, 64, QImage::Format_RGB32);
        for (int y = 0; y < tile.height(); ++y) {
            for (int x = 0; x < tile.width(); ++x) {
                tile.setPixel(
                    x, y,
                    qRgb((x * 7 + y * 3) & 255, (x * 5 + y * 11) & 255, (x * 13 + y * 2) & 255));
            }
        }
        const std::string path = folder.path() + "tile.png";
        ASSERT_TRUE(tile.save(QString::fromStdString(path)));
        ChildProcess tool(kHsetroot, {"-tile", path});
        ASSERT_EQ(tool.WaitForExit(), 0);
        StartCompositor();
    }

    void StartCompositor() {
        ASSERT_FALSE(services->Composited()) << "another compositing manager runs";
        // No shadows, fading or blur: the composite is the window's pixels over the
        // wallpaper, nothing else.
        compositor = std::make_unique<ChildProcess>(
            kPicom, std::vector<std::string>{"--config", "/dev/null", "--backend", "xrender"});
        ASSERT_TRUE(compositor->started());
        ASSERT_TRUE(WaitFor([&] { return services->Composited(); }))
            << "picom took no compositing manager's selection";
        // And shows the wallpaper where no window is.
        const QRect empty(600, 500, 64, 64);
        ASSERT_TRUE(WaitFor([&] {
            const QImage wallpaper = Pixels(WallpaperPixmap(), empty);
            return !wallpaper.isNull() && Pixels(desktop.windows().root(), empty) == wallpaper;
        })) << "picom does not show the wallpaper";
    }

    void StopCompositor() {
        compositor->Signal(SIGTERM);
        ASSERT_TRUE(compositor->WaitForExit());
        compositor.reset();
        ASSERT_TRUE(WaitFor([&] { return !services->Composited(); }));
    }

    // How far what the screen shows of the panel is from the picture.
    struct tapart {
        int farthest = 256; // the largest difference of a channel; 256: not read
        int beyondone = 0;  // pixels with a channel more than 1 apart
    };
    tapart Apart(const QRect& onscreen, const tbitmapex& picture) {
        // The pictures put outside a paint go out when the program's loop waits, which
        // the test's loop does not: send them now.
        xcb_flush(qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection());
        const QImage shown = Pixels(desktop.windows().root(), onscreen);
        if (shown.isNull() || picture.GetWidth() != onscreen.width() ||
            picture.GetHeight() != onscreen.height()) {
            return {};
        }
        tapart apart{0, 0};
        for (int y = 0; y < onscreen.height(); ++y) {
            for (int x = 0; x < onscreen.width(); ++x) {
                const QRgb s = shown.pixel(x, y);
                const tcolor p = picture.GetPixel(x, y);
                const int d =
                    std::max({std::abs(qRed(s) - RedOf(p)), std::abs(qGreen(s) - GreenOf(p)),
                              std::abs(qBlue(s) - BlueOf(p))});
                apart.farthest = std::max(apart.farthest, d);
                apart.beyondone += d > 1;
            }
        }
        return apart;
    }
    int Farthest(const QRect& onscreen, const tbitmapex& picture) {
        return Apart(onscreen, picture).farthest;
    }

    // With frames, the frame engine draws the rate panels, a bar of 100 moving to 55.
    FormPtr<Strip> ShownStrip(bool withframes = false) {
        auto strip = MakeForm<Strip>("mainform", Setup(), withframes);
        strip->startupshow();
        // The window manager may place a new window elsewhere first, and the window
        // moves back to its place: once it has taken the window on, it stays there.
        EXPECT_TRUE(Shown(*strip));
        EXPECT_TRUE(desktop.SyncWithWindowManager(static_cast<WindowId>(strip->winId())));
        EXPECT_TRUE(WaitFor([&] {
            return strip->pos() == QPoint(100, 120) &&
                   ServerGeometry(*strip) == QRect(100, 120, 154, 32);
        }));
        if (withframes) {
            for (std::size_t i = 0; i < strip->panels.size(); ++i) {
                // The engine keeps its own maximum once it drives: set it before.
                strip->Rate(i).SetMax(100);
                strip->Rate(i).SetReading({55, 0, 0});
            }
            strip->frames->Drive(33'000'000);
            EXPECT_TRUE(WaitFor([&] { return strip->frames->Driving(); }));
        }
        return strip;
    }

    // The reference panel shows what the strip's panel shows: with frames, the title, value
    // and bar where the engine has them now.
    static void Follow(Strip& strip, std::size_t i, tgaugepanel& expected) {
        if (strip.frames == nullptr) {
            return;
        }
        strip.frames->Sync();
        const tgaugepanel& panel = *strip.panels[i];
        expected.BeginUpdate();
        expected.SetTitle(panel.Title());
        expected.SetValue(panel.Value());
        expected.SetMax(panel.Max());
        expected.SetPosition(panel.Position());
        expected.EndUpdate();
    }

    // Whether the panel gives premultiplied alpha: with frames, in the layers the engine
    // composes from.
    static bool Blends(Strip& strip, tgaugepanel& panel) {
        if (strip.frames == nullptr) {
            return !panel.BlendedPicture().isNull();
        }
        const auto layers = panel.FrameLayers();
        return layers != nullptr && layers->Blended();
    }

    // The reference panels over the wallpaper where the strip stands.
    std::unique_ptr<CaptureOwner> Reference(QWidget& strip) {
        const QImage beneath = Pixels(WallpaperPixmap(), ServerGeometry(strip));
        if (beneath.isNull()) {
            ADD_FAILURE() << "no wallpaper pixmap";
            return std::make_unique<CaptureOwner>(folder.path(),
                                                  QImage(strip.size(), QImage::Format_RGB32));
        }
        return std::make_unique<CaptureOwner>(folder.path(), beneath);
    }

    std::unique_ptr<ChildProcess> compositor;
};

// Over every combination of the see-through options, in colour and in palette mode, what
// the compositing manager shows is the picture the root-pixmap path draws, within one a
// channel: painted by the panels, and in the frame engine's frames, while the value moves,
// without the panels' own paints.
TEST_F(CompositedTest, TheCompositeIsTheRootPixmapPicture) {
    for (const bool withframes : {false, true}) {
        SCOPED_TRACE(withframes ? "frame engine" : "panels' own paints");
        auto strip = ShownStrip(withframes);
        auto reference = Reference(*strip);
        PaintCounter counter;
        for (tgaugepanel* panel : strip->panels) {
            panel->installEventFilter(&counter);
        }
        std::uint64_t frames = 0;
        for (int bits = 0; bits < 32; ++bits) {
            const tlook look{(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0, (bits & 8) != 0,
                             (bits & 16) != 0};
            if (bits == 1) {
                // The window's first paints, as it came into view, are the toolkit's.
                counter.paints = 0;
                frames = withframes ? strip->frames->Frames() : 0;
            }
            for (std::size_t i = 0; i < strip->panels.size(); ++i) {
                tgaugepanel& panel = *strip->panels[i];
                tgaugepanel& expected = *reference->panels[i];
                Apply(panel, look);
                Apply(expected, look);
                if (withframes) {
                    // A new value each time: the engine draws it.
                    strip->Rate(i).SetReading({bits % 2 == 0 ? 48 : 55, 0, 0});
                    strip->frames->Changed();
                }
                // A see-through panel gives alpha; an opaque one its plain picture.
                EXPECT_EQ(Blends(*strip, panel), look.background);
                // Where the title's smoothed edge lies over a see-through bar, three
                // roundings stack (the bar's mix with what lies beneath, the text's with the
                // bar, the window system's blend) and one alpha a pixel cannot follow every
                // channel's steps: a few such pixels are 2 apart, none more.
                const int allowed = look.background && look.foreground ? 2 : 1;
                tapart apart;
                EXPECT_TRUE(WaitFor(
                    [&] {
                        Follow(*strip, i, expected);
                        const QPoint origin = ServerGeometry(*strip).topLeft();
                        apart = Apart(QRect(origin + panel.pos(), panel.size()),
                                      expected.ComposeLayer());
                        return expected.Position() == (withframes ? panel.Position() : 55) &&
                               (apart.farthest <= 1 ||
                                (apart.farthest <= allowed && apart.beyondone <= 8));
                    },
                    3000))
                    << Describe(look) << " at depth " << panel.ScreenDepth() << ": "
                    << apart.farthest << " apart, " << apart.beyondone << " pixels more than 1";
            }
        }
        if (withframes) {
            EXPECT_TRUE(strip->frames->Driving());
            EXPECT_GT(strip->frames->Frames(), frames);
            EXPECT_EQ(counter.paints, 0) << "the panels painted themselves";
        }
    }
}

// The compositing manager stops and starts again while the strip is shown: the strip
// goes over to the root-pixmap path and back at once, in the same window at its place;
// the frame engine that draws its rate panels takes their new layers and runs on.
TEST_F(CompositedTest, StartingAndStoppingTheCompositorSwitchesAtOnce) {
    for (const bool withframes : {false, true}) {
        SCOPED_TRACE(withframes ? "frame engine" : "panels' own paints");
        auto strip = ShownStrip(withframes);
        auto reference = Reference(*strip);
        const tlook look{true, true, false, false, true};
        tgaugepanel& panel = *strip->panels[0];
        tgaugepanel& expected = *reference->panels[0];
        Apply(panel, look);
        Apply(expected, look);
        const auto window = strip->winId();
        const QRect at = ServerGeometry(*strip);
        const auto apart = [&] {
            Follow(*strip, 0, expected);
            return Farthest(QRect(ServerGeometry(*strip).topLeft() + panel.pos(), panel.size()),
                            expected.ComposeLayer());
        };
        ASSERT_TRUE(WaitFor([&] { return Blends(*strip, panel); }));
        EXPECT_TRUE(WaitFor([&] { return apart() <= 1; }));

        StopCompositor();
        EXPECT_TRUE(WaitFor([&] { return !Blends(*strip, panel); }));
        // Cut from the capture again, and shown exactly.
        EXPECT_TRUE(WaitFor([&] { return apart() == 0; }));
        if (!withframes) {
            EXPECT_EQ(Farthest(QRect(ServerGeometry(*strip).topLeft() + panel.pos(), panel.size()),
                               panel.ComposeLayer()),
                      0);
        }

        StartCompositor();
        EXPECT_TRUE(WaitFor([&] { return Blends(*strip, panel); }));
        EXPECT_TRUE(WaitFor([&] { return apart() <= 1; }));
        EXPECT_EQ(strip->winId(), window);
        EXPECT_EQ(ServerGeometry(*strip), at);
        if (withframes) {
            EXPECT_TRUE(strip->frames->Driving()) << "the engine ran on";
        }
    }
}

// Moved while the compositing manager blends it, the strip shows what lies beneath its new
// place, without a capture.
TEST_F(CompositedTest, AMovedStripShowsWhatLiesBeneathItsNewPlace) {
    auto strip = ShownStrip();
    tgaugepanel& panel = *strip->panels[0];
    Apply(panel, {true, false, false, true, false});
    strip->move(433, 271);
    ASSERT_TRUE(Placed(*strip, QRect(433, 271, 154, 32)));
    auto reference = Reference(*strip);
    tgaugepanel& expected = *reference->panels[0];
    Apply(expected, {true, false, false, true, false});
    const QRect place(QPoint(433, 271) + panel.pos(), panel.size());
    EXPECT_TRUE(WaitFor([&] { return Farthest(place, expected.ComposeLayer()) <= 1; }));
    EXPECT_FALSE(panel.BlendedPicture().isNull());
}

} // namespace
} // namespace zimo::test
