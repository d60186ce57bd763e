// SPDX-License-Identifier: GPL-3.0-or-later
#include <QGuiApplication>
#include <QImage>
#include <algorithm>
#include <array>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "frames/framepicture.h"
#include "frames/ratemotion.h"
#include "panels/gaugepanel.h"
#include "panels/glyphstrips.h"
#include "tests/panels/panelfixture.h"

namespace zimo::test {
namespace {

// The panel's picture as the engine's pixels: opaque, 0xAARRGGBB.
std::vector<tpixel> PixelsOf(const tbitmapex& picture) {
    std::vector<tpixel> pixels;
    for (int y = 0; y < picture.GetHeight(); ++y) {
        const std::uint8_t* row = picture.Bits() + picture.RowOffset(y);
        for (int x = 0; x < picture.GetWidth(); ++x, row += 3) {
            pixels.push_back(0xFF000000u | row[2] << 16 | row[1] << 8 | row[0]);
        }
    }
    return pixels;
}

struct Look {
    const char* name;
    bool gauge;
    tbevelingtype beveling;
    bool maxautoadjust;
    bool blink;
    bool seethrough;
    const char* title;
};

void PrintTo(const Look& look, std::ostream* os) {
    *os << look.name;
}

// A panel dressed as a rate panel may be, on a wallpaper with some texture, at the
// application's pixel ratio (also run at 2).
class FramePicture : public testing::TestWithParam<Look> {
protected:
    void SetUp() override {
        const double scale = qGuiApp->devicePixelRatio();
        const int w = static_cast<int>(100 * scale);
        const int h = static_cast<int>(250 * scale);
        SetSize(owner.capture, w, h);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                owner.capture.SetPixel(x, y, MakeColor(40 + x, 90 + y / 3, 160 + (x * y) % 64));
            }
        }
        const Look& look = GetParam();
        panel = std::make_unique<tgaugepanel>(&owner, "framepanel", test::Setup(folder));
        panel->SetGaugeVisible(look.gauge);
        panel->SetBeveling(look.beveling);
        panel->SetMaxAutoAdjust(look.maxautoadjust);
        panel->SetBlinkSignal(look.blink);
        panel->SetTransparentBackground(look.seethrough);
        panel->SetTitle(look.title);
        panel->SetCenter("中");
        panel->SetMax(1000);
        panel->Loaded();
    }

    // The panel painted at that position with its rate text.
    void Paint(int position) {
        std::array<char, 32> buffer;
        panel->SetPosition(position);
        panel->SetValue(std::string(RateText(position, buffer)));
        panel->Paint();
    }

    TempFolder folder;
    SeeThroughOwner owner;
    std::unique_ptr<tgaugepanel> panel;
};

// Every edge of the bar, the ends beyond it, a negative value and the longest: the
// frame shows what the panel paints, pixel for pixel.
TEST_P(FramePicture, ShowsWhatThePanelPaintsAtEveryPosition) {
    std::vector<int> positions = {-5, 0, 1, 999999999, -2147483647 - 1};
    for (int p = 2; p <= 1150; p += 3) {
        positions.push_back(p);
    }
    std::unique_ptr<tframepicture> picture;
    for (const int p : positions) {
        const int max = panel->Max();
        Paint(p);
        const auto layers = panel->FrameLayers();
        ASSERT_NE(layers, nullptr);
        const tframemotion motion{p, p, 1, max};
        if (picture == nullptr) {
            picture = std::make_unique<tframepicture>(layers, motion);
        } else {
            picture->Take(layers, motion);
        }
        picture->Compose();
        ASSERT_EQ(picture->pixels(), PixelsOf(panel->ComposeLayer())) << "at " << p;
        ASSERT_EQ(picture->max(), panel->Max()) << "at " << p;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Looks, FramePicture,
    testing::Values(Look{"Plain", true, bldouble, false, false, true, "Received"},
                    Look{"NoBar", false, bldouble, false, false, true, "Sent"},
                    Look{"SingleFrame", true, blsingle, false, false, true, ""},
                    Look{"NoFrame", true, blnone, false, false, false, "Sending"},
                    Look{"AutoMaxBlinking", true, bldouble, true, true, true, "Receiving"}),
    [](const auto& info) { return std::string(info.param.name); });

// A window that the window system blends over the desktop: its see-through panels are
// drawn over black and over white.
class CompositedOwner : public SeeThroughOwner {
public:
    bool Composited() const override { return true; }
};

// The blended picture as the engine's pixels.
std::vector<tpixel> PixelsOf(const QImage& premultiplied) {
    std::vector<tpixel> pixels;
    for (int y = 0; y < premultiplied.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(premultiplied.constScanLine(y));
        pixels.insert(pixels.end(), row, row + premultiplied.width());
    }
    return pixels;
}

struct SeeThroughLook {
    const char* name;
    bool halftone;
    bool foreground;
    bool interlace;
    bool twocolors;
};

void PrintTo(const SeeThroughLook& look, std::ostream* os) {
    *os << look.name;
}

class BlendedFramePicture : public testing::TestWithParam<SeeThroughLook> {
protected:
    void SetUp() override {
        const SeeThroughLook& look = GetParam();
        panel = std::make_unique<tgaugepanel>(&owner, "framepanel", test::Setup(folder));
        panel->SetTransparentBackgroundHalftone(look.halftone);
        panel->SetTransparentForeground(look.foreground);
        panel->SetInterlace(look.interlace);
        panel->SetGaugeLeftColor(look.twocolors ? MakeColor(0x20, 0xE0, 0x40) : 0);
        panel->SetGaugeRightColor(look.twocolors ? MakeColor(0xF0, 0x30, 0x90) : 0);
        panel->SetTitle("Received");
        panel->SetCenter("中");
        panel->SetMax(1000);
        panel->Loaded();
    }

    TempFolder folder;
    CompositedOwner owner;
    std::unique_ptr<tgaugepanel> panel;
};

// Through the animation up, down and to the ends, each frame composing only what moved:
// the engine's frame is the panel's blended picture, pixel for pixel, and the part it
// gives holds every pixel that changed.
TEST_P(BlendedFramePicture, IsThePanelsBlendedPictureAtEveryStep) {
    panel->Paint();
    const auto layers = panel->FrameLayers();
    ASSERT_NE(layers, nullptr);
    ASSERT_TRUE(layers->Blended());
    tframepicture picture(layers, {-5, 0, 1, 1000});
    std::vector<tpixel> shown;
    for (const std::int64_t target : {1150, 0, 999999999, 400, -2147483647 - 1}) {
        picture.Take(layers, {picture.position(), target, 3, picture.max()});
        do {
            picture.Step();
            const tframerect part = picture.Compose();
            std::array<char, 32> buffer;
            panel->SetPosition(picture.position());
            panel->SetValue(std::string(RateText(picture.position(), buffer)));
            panel->Paint();
            ASSERT_EQ(picture.pixels(), PixelsOf(panel->BlendedPicture()))
                << "at " << picture.position();
            if (shown.empty()) {
                shown = picture.pixels();
            }
            for (int y = part.y; y < part.y + part.height; ++y) {
                const std::size_t at = static_cast<std::size_t>(y) * layers->width + part.x;
                std::copy_n(picture.pixels().begin() + at, part.width, shown.begin() + at);
            }
            ASSERT_EQ(shown, picture.pixels())
                << "a change outside the part at " << picture.position();
        } while (picture.Moving());
    }
}

INSTANTIATE_TEST_SUITE_P(Looks, BlendedFramePicture,
                         testing::Values(SeeThroughLook{"Clear", false, false, false, false},
                                         SeeThroughLook{"Halftone", true, false, false, false},
                                         SeeThroughLook{"SeeThroughBar", false, true, false, true},
                                         SeeThroughLook{"HalftoneSeeThroughBar", true, true, false,
                                                        false},
                                         SeeThroughLook{"Interlaced", false, false, true, true},
                                         SeeThroughLook{"Everything", true, true, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Moving one step changes only the value's digits and the bar's edge: only that part is
// given to put, it holds every pixel that changed, and an unchanged frame gives nothing.
TEST(FramePictureParts, TheChangedPartHoldsEveryChangeAndNoMore) {
    TempFolder folder;
    SeeThroughOwner owner;
    tgaugepanel panel(&owner, "framepanel", test::Setup(folder));
    panel.SetMax(1000);
    panel.Loaded();
    const auto layers = panel.FrameLayers();
    ASSERT_NE(layers, nullptr);
    tframepicture picture(layers, {400, 500, 1, 1000});
    const tframerect all = picture.Compose();
    EXPECT_EQ(all.width, layers->width);
    EXPECT_EQ(all.height, layers->height);
    const std::vector<tpixel> before = picture.pixels();
    picture.Step();
    EXPECT_EQ(picture.position(), 500);
    const tframerect part = picture.Compose();
    ASSERT_FALSE(part.Empty());
    EXPECT_LT(part.width * part.height, layers->width * layers->height);
    int left = layers->width, right = -1, top = layers->height, bottom = -1;
    for (int y = 0; y < layers->height; ++y) {
        for (int x = 0; x < layers->width; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * layers->width + x;
            if (picture.pixels()[i] != before[i]) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    EXPECT_EQ(part.x, left);
    EXPECT_EQ(part.y, top);
    EXPECT_EQ(part.width, right - left + 1);
    EXPECT_EQ(part.height, bottom - top + 1);
    EXPECT_FALSE(picture.Moving());
    EXPECT_TRUE(picture.Compose().Empty());
}

// A value face that lays its texts out itself (a styled one), or a panel not built yet:
// nothing for the engine, whose panels then paint as before.
TEST(FramePictureParts, NoLayersWhereTheEngineCannotComposeThePanel) {
    TempFolder folder;
    SeeThroughOwner owner;
    tgaugepanel panel(&owner, "framepanel", test::Setup(folder));
    EXPECT_EQ(panel.FrameLayers(), nullptr);
    panel.Loaded();
    EXPECT_NE(panel.FrameLayers(), nullptr);
    panel.SetValueFont({"Arial", 8, {true, false, false, false}});
    EXPECT_EQ(panel.FrameLayers(), nullptr);
}

// Panels that draw their values in one face at one scale take one strip of its glyphs;
// one with another face takes its own, and a strip no panel uses any more is let go.
TEST(FramePictureParts, PanelsWithOneValueFaceShareItsGlyphs) {
    TempFolder folder;
    SeeThroughOwner owner;
    tglyphstrips strips;
    std::vector<std::unique_ptr<tgaugepanel>> panels;
    for (const char* name : {"send", "receive", "other"}) {
        panels.push_back(std::make_unique<tgaugepanel>(&owner, name, test::Setup(folder)));
        panels.back()->ShareValueGlyphs(&strips);
        panels.back()->Loaded();
    }
    tgaugepanel& send = *panels[0];
    tgaugepanel& receive = *panels[1];
    tgaugepanel& other = *panels[2];
    other.SetValueFont({"Arial", 10, {}});
    const auto glyphs = [](tgaugepanel& panel) {
        const auto layers = panel.FrameLayers();
        return layers != nullptr ? layers->glyphs : nullptr;
    };
    auto shared = glyphs(send);
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(glyphs(receive), shared);
    EXPECT_NE(glyphs(other), shared);
    EXPECT_NE(glyphs(other), nullptr);

    const std::weak_ptr<const tglyphstrip> old = shared;
    shared.reset();
    for (tgaugepanel* panel : {&send, &receive}) {
        panel->SetValueFont({"Arial", 10, {}});
    }
    EXPECT_EQ(glyphs(send), glyphs(other)) << "the other face's strip";
    EXPECT_EQ(glyphs(receive), glyphs(other));
    EXPECT_TRUE(old.expired());

    tgaugepanel alone(&owner, "alone", test::Setup(folder));
    alone.Loaded();
    alone.SetValueFont({"Arial", 10, {}});
    EXPECT_NE(glyphs(alone), glyphs(other)) << "a panel that shares nothing";
}

} // namespace
} // namespace zimo::test
