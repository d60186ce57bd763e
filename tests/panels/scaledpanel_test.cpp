// SPDX-License-Identifier: GPL-3.0-or-later
#include <QGuiApplication>
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>

#include "panels/gaugepanel.h"
#include "tests/panels/panelfixture.h"

namespace zimo::test {
namespace {

// The scale the run asks for in QT_SCALE_FACTOR; 1 without it. Also run at scale 2.
double AskedScale() {
    const char* factor = std::getenv("QT_SCALE_FACTOR");
    return factor != nullptr ? std::atof(factor) : 1.0;
}

constexpr tcolor kPlain = 0x00A0B0C0; // one colour beneath the panel

// A panel on a plain see-through background, drawn at the application's pixel ratio.
class ScaledPanel : public testing::Test {
protected:
    void SetUp() override {
        scale = qGuiApp->devicePixelRatio();
        ASSERT_DOUBLE_EQ(scale, AskedScale());
        const int w = static_cast<int>(100 * scale);
        const int h = static_cast<int>(250 * scale);
        SetSize(owner.capture, w, h);
        FillRect(owner.capture, 0, 0, w, h, kPlain);
        panel = std::make_unique<tgaugepanel>(&owner, "scaledpanel", test::Setup(folder));
        panel->SetTransparentBackgroundHalftone(false);
        panel->SetTransparentForeground(false);
        panel->SetGaugeVisible(false);
        panel->Loaded();
    }

    const tbitmapex& Picture() {
        panel->Paint();
        return panel->ComposeLayer();
    }

    TempFolder folder;
    SeeThroughOwner owner;
    std::unique_ptr<tgaugepanel> panel;
    double scale = 1;
};

// At a scale the picture has the device pixels of the panel, and each frame line is as
// thick as a logical pixel: at 2 a line is 2 pixels, not one.
TEST_F(ScaledPanel, TheFrameLinesAreAsThickAsALogicalPixel) {
    StripTextsAndFrame(*panel);
    panel->SetBeveling(bldouble);
    const tbitmapex& picture = Picture();
    const int s = static_cast<int>(scale);
    ASSERT_EQ(picture.GetWidth(), 73 * s);
    ASSERT_EQ(picture.GetHeight(), 30 * s);
    const int middle = picture.GetWidth() / 2;
    // Two dark lines at the top, then the background.
    for (int y = 0; y < 2 * s; ++y) {
        EXPECT_EQ(picture.GetPixel(middle, y), kFrameDark) << "row " << y;
    }
    EXPECT_EQ(picture.GetPixel(middle, 2 * s), kPlain);
    // One light line at the bottom and at the right, one dark at the left.
    for (int i = 1; i <= s; ++i) {
        EXPECT_EQ(picture.GetPixel(middle, picture.GetHeight() - i), kFrameLight) << i;
        EXPECT_EQ(picture.GetPixel(picture.GetWidth() - i, 15 * s), kFrameLight) << i;
        EXPECT_EQ(picture.GetPixel(i - 1, 15 * s), kFrameDark) << i;
    }
    EXPECT_EQ(picture.GetPixel(middle, picture.GetHeight() - s - 1), kPlain);
    EXPECT_EQ(picture.GetPixel(s, 15 * s), kPlain);
}

// The texts are laid out at the scaled size, not drawn at 1 and doubled: their ink is as
// many times taller, and its edges are not made of 2 x 2 blocks of one colour.
TEST_F(ScaledPanel, TheTextsAreDrawnAtTheScaleNotDoubled) {
    panel->SetBeveling(blnone);
    panel->SetTitle("");
    panel->SetValue("0:12:34");
    const tbitmapex& picture = Picture();
    int top = picture.GetHeight();
    int bottom = -1;
    int inked = 0;
    int plainblocks = 0;
    for (int y = 0; y + 1 < picture.GetHeight(); y += 2) {
        for (int x = 0; x + 1 < picture.GetWidth(); x += 2) {
            const tcolor a = picture.GetPixel(x, y);
            const bool ink = a != kPlain || picture.GetPixel(x + 1, y) != kPlain ||
                             picture.GetPixel(x, y + 1) != kPlain ||
                             picture.GetPixel(x + 1, y + 1) != kPlain;
            if (!ink) {
                continue;
            }
            top = std::min(top, y);
            bottom = std::max(bottom, y + 1);
            ++inked;
            plainblocks += a == picture.GetPixel(x + 1, y) && a == picture.GetPixel(x, y + 1) &&
                           a == picture.GetPixel(x + 1, y + 1);
        }
    }
    ASSERT_GT(inked, 0);
    // Digits of an 11-pixel font are 8 pixels tall.
    EXPECT_GE(bottom - top + 1, static_cast<int>(7 * scale)) << top << ".." << bottom;
    EXPECT_LE(bottom - top + 1, static_cast<int>(11 * scale)) << top << ".." << bottom;
    // Doubled, every block would be one colour.
    EXPECT_LT(plainblocks, inked * 3 / 4) << plainblocks << " of " << inked << " blocks";
}

} // namespace
} // namespace zimo::test
