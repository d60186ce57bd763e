// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>

#include "bitmap/shading.h"
#include "panels/gaugepanel.h"
#include "tests/panels/panelfixture.h"
#include "tests/support/qtwait.h"

namespace zimo {
namespace {

using test::HalfWay;
using test::SeeThroughOwner;

// Checks a gauge panel by reading pixels out of the layers it builds. The fixture makes a panel
// without texts or frame, loads it and hands out a reference; a test then changes properties and
// compares the background, gauge and composed layers. With nothing drawn over them, a composed
// pixel equal to the gauge pixel counts as bar, and so the bar's shape can be measured. Later
// tests cover repaints, moves, hiding, oversized panels and clicks, and the last one runs in a
// child process because it ends the program.
constexpr tcolor kCapture = MakeColor(100, 50, 200);
constexpr tcolor kWhite = 16777215;

class GaugePanelTest : public testing::Test {
protected:
    // Replaces the panel made before, so a reference from an earlier call is dead after the next
    // one. Without an owner argument the panel sits on the see-through owner.
    tgaugepanel& Make(int depth = 24, QWidget* owner = nullptr) {
        panel = std::make_unique<tgaugepanel>(owner != nullptr ? owner : &this->owner, "gauge",
                                              test::Setup(folder, depth));
        test::StripTextsAndFrame(*panel);
        panel->Loaded();
        return *panel;
    }
    // Whether pixel (x, y) of the composed panel shows the bar.
    bool Bar(int x, int y) const {
        // Holds only while the gauge picture differs from the background at this pixel and no text
        // or frame covers it; a test that draws either cannot count the bar this way.
        return panel->ComposeLayer().GetPixel(x, y) == panel->GaugeLayer().GetPixel(x, y);
    }
    int BarPixels() const {
        int n = 0;
        for (int y = 0; y < panel->height(); ++y) {
            for (int x = 0; x < panel->width(); ++x) {
                n += Bar(x, y) ? 1 : 0;
            }
        }
        return n;
    }
    // The bar's extent in row y: how many pixels from the left it covers.
    int BarRow(int y) const {
        int x = 0;
        while (x < panel->width() && Bar(x, y)) {
            ++x;
        }
        return x;
    }

    test::TempFolder folder;
    SeeThroughOwner owner;
    QWidget plain; // an ordinary owner
    // Declared last so that it is destroyed first. The owners are Qt parents and delete their
    // children, so an owner going first would leave this pointer to delete the panel a second
    // time.
    std::unique_ptr<tgaugepanel> panel;
};

TEST_F(GaugePanelTest, IsAWindowlessChildOfItsOwner) {
    tgaugepanel& p = Make();
    EXPECT_EQ(p.parentWidget(), &owner);
    EXPECT_EQ(p.size(), QSize(73, 30));
    owner.show();
    EXPECT_FALSE(p.testAttribute(Qt::WA_NativeWindow));
    // internalWinId only reports an existing handle, whereas winId would create the native window
    // whose absence is checked here.
    EXPECT_EQ(p.internalWinId(), 0u);
}

// Where the pen's line from (t - 19, 0) to (t + 1, 30) lies in row y, clipped to the panel.
int PenColumn(int t, int y) {
    constexpr int shift = 100; // room for the parts of the line left of the panel
    // The line may start left of the panel, so it is drawn on a bitmap with 100 spare pixels on
    // each side: for t = 1 it runs from -18 to 2, here from 82 to 102.
    tbitmapex line;
    SetSize(line, 73 + 2 * shift, 30);
    DrawLine(line, t - 19 + shift, 0, t + 1 + shift, 30, kWhite);
    int x = 0;
    while (x < line.GetWidth() && line.GetPixel(x, y) != kWhite) {
        ++x;
    }
    // If row y has no white pixel, x has reached the width, 273, and 173 is clamped to 73, a full
    // row. A line left of the panel gives a negative column and so 0.
    return std::clamp(x - shift, 0, 73);
}

TEST_F(GaugePanelTest, BarFollowsThePositionWithASlantedEdge) {
    tgaugepanel& p = Make();
    // For 25 of 50, t = trunc(0.5 * 93) = 46, so the edge starts at 27 in row 0 and is near 27 +
    // 19.3 = 46 in row 29. For 2 of 100, t = 1 and the edge starts at -18, so only the lowest rows
    // show a pixel. A maximum of 0 gives no bar.
    struct Case {
        int position, max;
        int top, bottom; // bar extent in rows 0 and 29
        int pixels;
    };
    // t = trunc(position / max * 93); the bar ends where the polygon's outline, drawn
    // with the pen, begins: near x = t - 19 + 20 y / 30.
    for (const Case& c : {Case{0, 50, 0, 0, 0}, Case{5, 0, 0, 0, 0}, Case{-3, 50, 0, 0, 0},
                          Case{50, 50, 73, 73, 73 * 30}, Case{60, 50, 73, 73, 73 * 30},
                          Case{25, 50, 27, 46, -1}, Case{1, 100, 0, 0, 0}, Case{2, 100, 0, 1, 2}}) {
        // Both setters run under one lock, so no paint sees the new maximum with the old position.
        p.BeginUpdate();
        p.SetMax(c.max);
        p.SetPosition(c.position);
        p.EndUpdate();
        EXPECT_EQ(BarRow(0), c.top) << c.position << "/" << c.max;
        EXPECT_EQ(BarRow(29), c.bottom) << c.position << "/" << c.max;
        if (c.pixels >= 0) {
            EXPECT_EQ(BarPixels(), c.pixels) << c.position << "/" << c.max;
        }
    }
}

TEST_F(GaugePanelTest, BarEndsWhereThePensOutlineBegins) {
    tgaugepanel& p = Make();
    p.SetMax(100);
    for (const int position : {2, 30, 50, 80}) {
        p.SetPosition(position);
        const int t = GaugeCutOffset(position, 100, 73);
        for (int y = 0; y < 30; ++y) {
            EXPECT_EQ(BarRow(y), PenColumn(t, y)) << "t " << t << ", row " << y;
        }
    }
}

TEST_F(GaugePanelTest, WithoutABarThePanelIsItsBackground) {
    tgaugepanel& p = Make();
    p.SetMax(50);
    p.SetPosition(0);
    EXPECT_EQ(p.ComposeLayer().GetPixel(40, 15), HalfWay(kCapture, kWhite));
    p.SetGaugeVisible(false);
    p.SetPosition(50);
    EXPECT_EQ(p.ComposeLayer().GetPixel(40, 15), HalfWay(kCapture, kWhite));
}

TEST_F(GaugePanelTest, AutoMaxRulesApplyAtTheNextPaint) {
    tgaugepanel& p = Make();
    p.SetMaxAutoAdjust(true);
    p.SetMax(1);
    for (int position = 0; position <= 30; position += 10) {
        p.SetPosition(position);
    }
    EXPECT_EQ(p.Max(), 30);
    EXPECT_EQ(BarPixels(), 73 * 30);

    p.SetMaxAutoAdjust(false);
    p.SetMaxAutoFix(true);
    p.SetMax(50);
    p.SetPosition(5);
    EXPECT_EQ(p.Max(), 50) << "5 is not below a tenth of 50";
    // 4 is below 50 / 10, so the maximum drops to the position itself and the bar fills the panel.
    p.SetPosition(4);
    EXPECT_EQ(p.Max(), 4);
    EXPECT_EQ(BarPixels(), 73 * 30);
}

TEST_F(GaugePanelTest, LoadingWithMaxAutoAdjustStartsTheScaleAtOne) {
    panel = std::make_unique<tgaugepanel>(&owner, "gauge", test::Setup(folder));
    panel->SetMax(50);
    panel->SetMaxAutoAdjust(true);
    panel->Loaded();
    EXPECT_EQ(panel->Max(), 1);
}

TEST_F(GaugePanelTest, SeeThroughBackgroundIsWashedTowardWhite) {
    tgaugepanel& p = Make();
    EXPECT_EQ(p.BackgroundLayer().GetPixel(0, 0), HalfWay(kCapture, kWhite));
    p.SetTransparentBackgroundHalftone(false);
    EXPECT_EQ(p.BackgroundLayer().GetPixel(0, 0), kCapture);
    p.SetInterlace(true);
    EXPECT_EQ(p.BackgroundLayer().GetPixel(5, 2), HalfWay(kCapture, kWhite));
    EXPECT_EQ(p.BackgroundLayer().GetPixel(5, 3), HalfWay(kCapture, kInterlaceGrey))
        << "interlace washes even without halftone";
}

TEST_F(GaugePanelTest, BackgroundIsCutFromTheCaptureAtThePanelsPlace) {
    for (int y = 0; y < 250; ++y) {
        // The blue part of column 20 equals the row number. The panel will stand at (8, 40), so
        // its pixel (12, 3) lies over (20, 43) of the capture and must have blue 43.
        owner.capture.SetPixel(20, y, MakeColor(0, 0, y));
    }
    tgaugepanel& p = Make();
    p.move(8, 40);
    p.SetTransparentBackgroundHalftone(false);
    EXPECT_EQ(p.BackgroundLayer().GetPixel(12, 3), MakeColor(0, 0, 43));
}

TEST_F(GaugePanelTest, GaugeLetsHalfTheBackgroundThrough) {
    tgaugepanel& p = Make();
    tbitmapex shade;
    SetSize(shade, 73, 30);
    DiagonalShade(shade, 73, 30, p.GaugeColor());
    // The expected value nests two averages: the capture is first averaged with white, and that
    // background then with the shade. The order matters, since it gives the shade half of the
    // weight and the capture a quarter.
    EXPECT_EQ(p.GaugeLayer().GetPixel(30, 10),
              HalfWay(shade.GetPixel(30, 10), HalfWay(kCapture, kWhite)));
    p.SetTransparentForeground(false);
    EXPECT_EQ(p.GaugeLayer().GetPixel(30, 10), shade.GetPixel(30, 10));
    p.SetGaugeRightColor(255);
    TwoColorShade(shade, 73, 30, 0, 255);
    EXPECT_EQ(p.GaugeLayer().GetPixel(30, 10), shade.GetPixel(30, 10))
        << "a left colour of 0 counts once the right one is set";
}

TEST_F(GaugePanelTest, PaletteModeUsesThePalettesColoursOnly) {
    tgaugepanel& p = Make(8);
    // The first colour is not shown as given but as the palette's sky blue, while 255 and sky blue
    // itself come through unchanged. Two opposite corners are read because they would differ if
    // the gauge were shaded.
    for (auto [gauge, shown] : {std::pair{16764074, kSkyBlue}, {255, 255}, {kSkyBlue, kSkyBlue}}) {
        p.SetGaugeColor(gauge);
        EXPECT_EQ(p.GaugeLayer().GetPixel(0, 0), shown);
        EXPECT_EQ(p.GaugeLayer().GetPixel(72, 29), shown);
    }
    EXPECT_EQ(p.BackgroundLayer().GetPixel(3, 3), kCapture) << "no halftone";
    p.SetInterlace(true);
    EXPECT_EQ(p.BackgroundLayer().GetPixel(3, 3), kCapture);
}

TEST_F(GaugePanelTest, OrdinaryOwnerGivesSilver) {
    tgaugepanel& p = Make(24, &plain);
    tbitmapex silver;
    SetSize(silver, 73, 30);
    DiagonalShade(silver, 73, 30, kSilver);
    EXPECT_EQ(p.BackgroundLayer().GetPixel(0, 0), silver.GetPixel(0, 0));
    EXPECT_EQ(p.BackgroundLayer().GetPixel(70, 20), silver.GetPixel(70, 20));
    EXPECT_NE(silver.GetPixel(0, 0), silver.GetPixel(70, 0));

    // This call destroys the first panel, so p must not be used from here on.
    tgaugepanel& q = Make(8, &plain);
    EXPECT_EQ(q.BackgroundLayer().GetPixel(70, 20), kSilver);
    q.SetTransparentBackground(false);
    EXPECT_EQ(q.BackgroundLayer().GetPixel(70, 20), kSilver);
}

TEST_F(GaugePanelTest, SeeThroughOffGivesSilverOnASeeThroughOwnerToo) {
    tgaugepanel& p = Make(8);
    p.SetTransparentBackground(false);
    EXPECT_EQ(p.BackgroundLayer().GetPixel(10, 10), kSilver);
}

// The first row of the title's ink (dark, not the frame) in the title's columns.
int FirstInkRow(const tgaugepanel& p) {
    // Row 0 and the columns below 3 are left out to skip the frame. Its dark colour is excluded as
    // well, since the double frame has a dark line in row 1. The background needs a red part of at
    // least 150, or it would count as ink.
    for (int y = 1; y < 15; ++y) {
        for (int x = 3; x < 30; ++x) {
            const tcolor c = p.ComposeLayer().GetPixel(x, y);
            if (c != kFrameDark && RedOf(c) < 150) {
                return y;
            }
        }
    }
    return -1;
}

TEST_F(GaugePanelTest, FrameStylesPlaceTheTitle) {
    tgaugepanel& p = Make(8, &plain); // solid silver behind the text
    p.SetTitleColor(0);
    p.SetTitle("Ty");
    p.SetBeveling(blsingle);
    const int single = FirstInkRow(p);
    EXPECT_EQ(p.ComposeLayer().GetPixel(10, 0), kFrameDark);
    EXPECT_NE(p.ComposeLayer().GetPixel(10, 1), kFrameDark);
    p.SetBeveling(bldouble);
    EXPECT_EQ(FirstInkRow(p), single + 1);
    EXPECT_EQ(p.ComposeLayer().GetPixel(10, 1), kFrameDark);
    EXPECT_EQ(p.ComposeLayer().GetPixel(72, 15), kFrameLight);
    EXPECT_EQ(p.ComposeLayer().GetPixel(0, 15), kFrameDark);
}

constexpr tcolor kBlue = 16711680;

bool BlueInk(tcolor c) {
    return BlueOf(c) > RedOf(c) + 40;
}

// The lowest row with blue ink, or -1.
int LowestInkRow(const tbitmapex& b, int fromx, int tox, int toy) {
    for (int y = toy - 1; y >= 0; --y) {
        for (int x = fromx; x < tox; ++x) {
            if (BlueInk(b.GetPixel(x, y))) {
                return y;
            }
        }
    }
    return -1;
}

// Commas and descenders reach as deep below the digits inside the frame as they do in
// the text drawn on its own: nothing of them is lost under the frame or the panel's edge.
TEST_F(GaugePanelTest, ValueDescendersLieInsideTheFrame) {
    tgaugepanel& p = Make(8, &plain); // solid silver behind the text
    p.SetBeveling(bldouble);
    p.SetValueColor(kBlue);
    tbitmapex free;
    SetSize(free, 120, 40);
    const auto lowest = [&](const std::string& value) {
        p.SetValue(value);
        // Cleared for each text, or the ink of a deeper earlier text would be taken for the lowest
        // row of this one.
        FillRect(free, 0, 0, 120, 40, kSilver);
        DrawText(free, 0, 10, value, p.ValueFont(), kBlue);
        // Inside the frame only: the light line is row 29, the panel's last.
        return std::pair{LowestInkRow(p.ComposeLayer(), 1, 72, 29), LowestInkRow(free, 0, 120, 40)};
    };
    // Each pair differs just in the parts that reach below the line: the second text has points
    // for commas and lacks the p or g.
    for (const auto& [text, without] : {std::pair{"2,480B/sec", "2.480B/sec"},
                                        {"57,600bps", "57.600bs"},
                                        {"Dialing", "Dialin"}}) {
        const auto [panel, drawn] = lowest(text);
        const auto [panelbody, drawnbody] = lowest(without);
        // Without this check a font with no deeper parts would make both differences 0, and the
        // next comparison would pass without testing a thing.
        ASSERT_GT(drawn, drawnbody) << text << " reaches below the line";
        EXPECT_EQ(panel - panelbody, drawn - drawnbody) << text;
    }
}

TEST_F(GaugePanelTest, BlinkSignalDrawsTitleAndValueRed) {
    tgaugepanel& p = Make(8, &plain);
    p.SetTitle("Cur.Tel");
    p.SetValue("0:00:00");
    p.SetTitleColor(32768);
    p.SetValueColor(16711680);
    auto reddish = [&] {
        int n = 0;
        for (int y = 0; y < 30; ++y) {
            for (int x = 0; x < 73; ++x) {
                const tcolor c = p.ComposeLayer().GetPixel(x, y);
                n += RedOf(c) > GreenOf(c) + 60 && RedOf(c) > BlueOf(c) + 60 ? 1 : 0;
            }
        }
        return n;
    };
    EXPECT_EQ(reddish(), 0);
    p.SetBlinkSignal(true);
    EXPECT_GT(reddish(), 20);
}

TEST_F(GaugePanelTest, UpdateLockHoldsPaintsButNotRebuilds) {
    tgaugepanel& p = Make();
    p.SetMax(50);
    p.BeginUpdate();
    p.SetPosition(50);
    // No pixel counts as bar yet, for the composed layer still shows the state before the lock.
    // The property change below rebuilds the background at once, while the paint held back comes
    // with EndUpdate.
    EXPECT_EQ(BarPixels(), 0);
    p.SetTransparentBackgroundHalftone(false);
    EXPECT_EQ(p.BackgroundLayer().GetPixel(0, 0), kCapture) << "rebuilt under the lock";
    p.EndUpdate();
    EXPECT_EQ(BarPixels(), 73 * 30);
}

TEST_F(GaugePanelTest, HiddenPanelHoldsNoLayers) {
    tgaugepanel& p = Make();
    p.SetVisible(false);
    EXPECT_EQ(p.BackgroundLayer().GetWidth(), 1);
    EXPECT_EQ(p.ComposeLayer().GetWidth(), 1);
    EXPECT_EQ(p.GaugeLayer().GetWidth(), 1);
    EXPECT_EQ(p.MaskLayer().GetWidth(), 1);
    EXPECT_EQ(p.GaugeCutLayer().GetWidth(), 1);
    p.SetPosition(3); // no paint while hidden
    p.SetVisible(true);
    EXPECT_EQ(p.BackgroundLayer().GetWidth(), 73);
    EXPECT_EQ(p.GaugeLayer().GetWidth(), 73);
}

TEST_F(GaugePanelTest, MovingTheOwnerRebuildsFromTheNewCapture) {
    tgaugepanel& p = Make();
    p.SetTransparentBackgroundHalftone(false);
    p.Paint();
    FillRect(owner.capture, 0, 0, 100, 250, 255);
    p.Paint();
    EXPECT_EQ(p.ComposeLayer().GetPixel(5, 5), kCapture) << "layers are cached";
    owner.move(owner.pos() + QPoint(7, 3));
    p.Paint();
    EXPECT_EQ(p.ComposeLayer().GetPixel(5, 5), 255);
}

// The window system paints a moved panel before anything else asks it to: that paint
// shows the background of the new place, not the picture composed at the old one.
TEST_F(GaugePanelTest, AMovedPanelShowsTheCaptureOfItsNewPlace) {
    for (int x = 0; x < 100; ++x) {
        // The red part of column x is 2 * x, at most 198, so a grabbed pixel tells which owner
        // column lies behind it: with the panel at x = 10 its pixel 5 must have red 30, and at x =
        // 20 it must have 50.
        FillRect(owner.capture, x, 0, x + 1, 250, MakeColor(2 * x, 0, 0));
    }
    tgaugepanel& p = Make();
    p.SetTransparentBackgroundHalftone(false);
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    test::Drain();
    for (const bool resized : {false, true}) {
        p.SetValue(resized ? "2" : "1"); // composed here, shown at the next paint event
        if (resized) {
            p.setGeometry(20, 0, 60, 30);
        } else {
            p.move(10, 0);
        }
        const QImage shown = p.grab().toImage();
        EXPECT_EQ(shown.pixelColor(5, 10).red(), 2 * (p.x() + 5))
            << (resized ? "resized" : "moved");
    }
}

TEST_F(GaugePanelTest, TinyPanelsDrawNothing) {
    tgaugepanel& p = Make();
    // At a width of 2 Paint does nothing, not even to the layers; RebuildLayers is what gives them
    // up.
    p.resize(2, 30);
    p.Paint();
    EXPECT_EQ(p.ComposeLayer().GetWidth(), 73) << "the old layers stay untouched";
    p.RebuildLayers();
    EXPECT_EQ(p.ComposeLayer().GetWidth(), 1);
}

TEST_F(GaugePanelTest, RestoreDefaultColorsBringsBackTheDesign) {
    panel = std::make_unique<tgaugepanel>(&owner, "gauge", test::Setup(folder));
    panel->SetTitleColor(8388608);
    panel->SetGaugeLeftColor(11205030);
    // The colours in force when Loaded runs are the ones restored later. The value and gauge
    // colours were not set before it, so their initial 0 and 16764074 come back.
    panel->Loaded();
    panel->SetTitleColor(1);
    panel->SetValueColor(2);
    panel->SetGaugeColor(3);
    panel->SetGaugeLeftColor(4);
    panel->RestoreDefaultColors();
    EXPECT_EQ(panel->TitleColor(), 8388608);
    EXPECT_EQ(panel->ValueColor(), 0);
    EXPECT_EQ(panel->GaugeColor(), 16764074);
    EXPECT_EQ(panel->GaugeLeftColor(), 11205030);
}

// A repaint by the window system shows the composed image.
TEST_F(GaugePanelTest, WidgetShowsTheComposedPixels) {
    tgaugepanel& p = Make();
    p.SetMax(50);
    p.SetPosition(50);
    owner.show();
    const QImage shown = p.grab().toImage();
    // The image keeps red in the highest colour byte and tcolor keeps it in the lowest, so the
    // colour is rebuilt from its parts; the mask drops alpha.
    EXPECT_EQ(shown.pixelColor(10, 10).rgb() & 0xFFFFFF,
              static_cast<unsigned>(qRgb(RedOf(p.ComposeLayer().GetPixel(10, 10)),
                                         GreenOf(p.ComposeLayer().GetPixel(10, 10)),
                                         BlueOf(p.ComposeLayer().GetPixel(10, 10)))) &
                  0xFFFFFF);
}

// A panel too big for its pictures shows nothing and says so; it does not end the program.
TEST_F(GaugePanelTest, APanelTooBigForMemoryIsToldNotFatal) {
    tgaugepanel& p = Make();
    p.resize(40000, 40000); // 6.4 GB of pixels
    p.RebuildLayers();
    EXPECT_NE(p.ComposeLayer().GetWidth(), 40000);
    const auto boxes = QApplication::topLevelWidgets();
    EXPECT_TRUE(std::any_of(boxes.begin(), boxes.end(),
                            [](QWidget* w) { return w->objectName() == "problembox"; }));
    p.resize(73, 30);
    p.RebuildLayers();
    EXPECT_EQ(p.ComposeLayer().GetWidth(), 73);
}

// A press that is dragged off the panel and let go there is no click.
TEST_F(GaugePanelTest, AClickCountsOnlyWhenReleasedInsideThePanel) {
    tgaugepanel& p = Make();
    owner.show();
    int clicks = 0;
    int doubles = 0;
    p.OnClick = [&] { ++clicks; };
    p.OnDblClick = [&] { ++doubles; };
    QTest::mousePress(&p, Qt::LeftButton, {}, QPoint(10, 10));
    // x = 200 is beyond the panel's 73 pixels. This release also has to end the press, or the next
    // one, inside the panel, would count as a click.
    QTest::mouseRelease(&p, Qt::LeftButton, {}, QPoint(200, 10));
    EXPECT_EQ(clicks, 0);
    QTest::mouseRelease(&p, Qt::LeftButton, {}, QPoint(10, 10)); // no press before it
    EXPECT_EQ(clicks, 0);
    QTest::mousePress(&p, Qt::RightButton, {}, QPoint(10, 10));
    QTest::mouseRelease(&p, Qt::RightButton, {}, QPoint(10, 10));
    EXPECT_EQ(clicks, 0);
    QTest::mouseClick(&p, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(clicks, 1);
    QTest::mouseDClick(&p, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(doubles, 1);
}

class BrokenCaptureOwner : public QWidget, public tbackgroundowner {
public:
    const tbitmapex* BackgroundCapture() const override { return &capture; }
    tbitmapex capture; // 8 bits: no block transfer from it can work
};

TEST(GaugePanelDeathTest, FailureWhilePaintingSavesThenEndsWithCodeOne) {
    // The threadsafe style starts the test binary again for the child process and does not just
    // fork, which matters as Qt may already have threads running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    test::TempFolder folder;
    // The statement runs in the child alone. Both conditions are needed: exit code 1, and the
    // hook's text on stderr, which proves that the hook ran before the exit.
    EXPECT_EXIT(
        {
            BrokenCaptureOwner owner;
            tpanelsetup setup = test::Setup(folder);
            setup.beforepaintfailureexit = [] { fprintf(stderr, "totals saved\n"); };
            tgaugepanel panel(&owner, "gauge", setup);
            panel.Paint();
        },
        testing::ExitedWithCode(1), "totals saved");
}

} // namespace
} // namespace zimo
