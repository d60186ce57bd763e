// SPDX-License-Identifier: GPL-3.0-or-later
#include <QImage>
#include <QStringList>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/ratemeter.h"
#include "frames/frameengine.h"
#include "panels/mainpanels.h"
#include "panels/rassizepanel.h"
#include "panels/rateframes.h"
#include "tests/panels/panelfixture.h"
#include "testsupport/manualclock.h"
#include "testsupport/scenecounters.h"

namespace zimo {
namespace {

// What the panels showed after each frame of the scene below, taken from the drawing as
// it stood before the frame path was made cheaper: any change to what the user sees,
// frame by frame, shows here. The pictures these sums were taken from are kept in
// ZIMO_ANIMATION_REFERENCE, one row of the three panels side by side a frame, so that a
// frame that differs can be shown beside the one expected.
constexpr std::uint32_t kFrames[] = {
    0xacd790c9, 0xacd790c9, 0xacd790c9, 0xacd790c9, 0xacd790c9, 0xacd790c9, 0xacd790c9, 0xacd790c9,
    0xacd790c9, 0xacd790c9, 0xacd790c9, 0xacd790c9, 0xacd790c9, 0xacd790c9, 0xacd790c9, 0xacd790c9,
    0xacd790c9, 0xacd790c9, 0xacd790c9, 0xacd790c9, 0xacd790c9, 0xacd790c9, 0xacd790c9, 0xacd790c9,
    0xacd790c9, 0xacd790c9, 0xacd790c9, 0xacd790c9, 0xacd790c9, 0xacd790c9, 0x51f05a9d, 0x51f05a9d,
    0x51f05a9d, 0x51f05a9d, 0x51f05a9d, 0x51f05a9d, 0x51f05a9d, 0x51f05a9d, 0x51f05a9d, 0x51f05a9d,
    0x51f05a9d, 0x51f05a9d, 0x51f05a9d, 0x51f05a9d, 0x51f05a9d, 0x51f05a9d, 0x51f05a9d, 0x51f05a9d,
    0x51f05a9d, 0x51f05a9d, 0x51f05a9d, 0x51f05a9d, 0x51f05a9d, 0x51f05a9d, 0x51f05a9d, 0x51f05a9d,
    0x51f05a9d, 0x51f05a9d, 0x51f05a9d, 0x51f05a9d, 0xfac8c177, 0xa3941d42, 0xb10f49ba, 0x16c1a5c6,
    0xc591ac01, 0x5fd5289c, 0x6db922e9, 0xc208834e, 0x0c7cf421, 0x60ba10f5, 0x18bf53a3, 0x79bc0248,
    0xa9bcc885, 0xe2d171b9, 0xda4c7c12, 0xb58feb0b, 0xbff583e2, 0x0023a498, 0x5f07c8d6, 0x4a10f2b4,
    0x3149c516, 0xa6ece86d, 0xe366036f, 0x43c904d8, 0x6a3014fd, 0x1836d65a, 0x29dbf370, 0x1536d6ac,
    0x3921d992, 0xd88b3be3, 0xc902aa05, 0x5174dac5, 0xb67efd4e, 0xbf44b2e5, 0x280fd6d4, 0x1a11b945,
    0x0bb50b1f, 0xd2ecb961, 0xf170db33, 0x0e5c83b6, 0x30d64683, 0xf18a9c44, 0xc4f59804, 0x076d9637,
    0x7891b927, 0xcf808991, 0x0786aa51, 0xafeedc4e, 0x2dfdd288, 0x5236d067, 0x41c986da, 0xc9ad7f33,
    0xe0502baa, 0xb2c508f7, 0xcde2da83, 0x194881f9, 0x780989bb, 0x6601fc0e, 0x5da37f6d, 0x1c24fe17,
    0x44fd7416, 0x25634532, 0xd3687ba5, 0xc15c4a07, 0x1896fb9c, 0x4d850ce4, 0x89e8f43c, 0x6ce6bee0,
    0x601471b6, 0xf7a53fd3, 0x265e5ed9, 0x20882333, 0xea01f414, 0xdb6787e3, 0xa01084f4, 0x3a09b911,
    0xaa844e76, 0x8391afca, 0xc1a0b317, 0x142a7000, 0x5ee1c155, 0xc2b80316, 0x4b70c4d5, 0x93829515,
    0x3a0707f2, 0x152c9e43, 0xdc8ee3fe, 0x331ead78, 0x1e22f2e9, 0x5eeb9a67, 0x12bf41b0, 0x6202559b,
    0xfe2ef24e, 0x4dc60f2f, 0x812cdbdd, 0x35967e52, 0x470a8af8, 0x5d2f2175, 0x592539e2, 0x51178089,
    0xedf7dd83, 0xbc6f1622, 0x4f6ddca7, 0xbee4e407, 0x45ab2957, 0x55f1edb3, 0x09838a2d, 0xe6b3d68c,
    0x2bf28e3e, 0xa7a39e0e, 0xe73d1119, 0xe19c09a2, 0xcf9b0816, 0xa38ce776, 0x6de8a273, 0x51f2aec4,
    0xbdc9fc17, 0x0635e3f1, 0x7bea0704, 0xd91f5a3e, 0xd9fe1fa8, 0x6662e69d, 0xb4796baf, 0x5594fb8c,
    0xdbe6715c, 0x7af33293, 0x23bb8b3b, 0xe40fc04e, 0xa027e530, 0xb09ba38e, 0xc06c5100, 0x1ce171c8,
    0xb3ad7d7b, 0xc9203fee, 0xb0860022, 0xd691b974, 0x86be8543, 0x14a3fb66, 0x91343e3a, 0x0088d189,
    0xb5799a35, 0xb5926f97, 0x94283ba0, 0x871406b5, 0xfe7908d5, 0x7c81e773, 0x991beca6, 0x97c0d3e2,
    0x96ae867d, 0xd89598b9, 0x70ad044d, 0x701c05c0, 0x3b515391, 0x4f8f5112, 0x9082ba09, 0x37f3ab8b,
    0xb6e2ec1a, 0xa57cd70a, 0xa1034182, 0x703dc2a5, 0x89030f99, 0x58b59da4, 0x9146911c, 0x61b04f7a,
    0xa94098f0, 0x969bd251, 0x239af538, 0xc6587cb9, 0x9840a053, 0x33e86660, 0x65a1d713, 0xd84637a8,
    0x44f77de7, 0x72573c74, 0x1b16090b, 0x7e680eda, 0x06720482, 0xa4453e9c, 0xc56e40a3, 0x0517ba8b,
    0xe3d7e54f, 0x86a141fc, 0x6a48fc76, 0xb7a69d8c, 0x0d9f5950, 0xa5910a74, 0x6fef6f71, 0x8439c0e2,
    0x5b340f36, 0xcf643bdb, 0xa17e718c, 0x2aa7a504, 0x25314a52, 0x2a5ed3a1, 0xd111a5e6, 0x8df8d81c,
    0xd65edb06, 0xfb26446f, 0x9111ac1b, 0x4efd2479, 0x0a1933a0, 0x2e283d58, 0x2589edc6, 0x18580bc9,
    0x2671a7d6, 0x3a0d9c88, 0x881bb44a, 0x0093c41f, 0x0bb10c6e, 0xbcfc2ccb, 0xc7af7549, 0x628b3b7a,
    0x37522a29, 0xa18772ce, 0x403ae0fb, 0xac65bb71, 0xa9b0d234, 0x0db1cb1f, 0xc4868027, 0xd72c436b,
    0x4b83742b, 0xcff49c53, 0xfb849386, 0x6359681b, 0xae84b379, 0x903d0a33, 0x1b0250b4, 0xe4fc91e8,
    0xc08ec3ce, 0xac16441d, 0x480b75d1, 0xdbae8170, 0xd6c5ab72, 0x598d97a4, 0x9f2fd393, 0x73ab0d31,
    0xf60b293e, 0x5dee7787, 0xa957bad3, 0x6123ee85, 0xe5ebe00e, 0xe95df98a, 0x6eb1f23b, 0xee505da3,
    0x6a2d2032, 0x740c9c2b, 0xecccda85, 0x6daf8a20, 0x5e7a1872, 0xee0b6e5e, 0xc03cbb04, 0x1cc04f23,
    0xc34f524b, 0x99cd2277, 0xa6cba422, 0x5ff09d60, 0x33cd5778, 0xb01947a5, 0x27f4e88e, 0xda32128a,
    0x99ccf06a, 0x6e0450d5, 0x7298bfef, 0x331c6a5b, 0x3d3d139e, 0xf259b76f, 0xf89e9988, 0x247eda97,
    0xbe7e2b14, 0xe5880bc4, 0x23cb0d11, 0xee7e966d, 0xcf7b864f, 0xac73dafd, 0x4984a19a, 0xc6b430de,
    0x757679a8, 0xa1871c12, 0x9b266751, 0x98626654, 0xb9db5c52, 0xdf815d07, 0xe0273bc6, 0x79fec813,
    0x701a3815, 0xa72acf89, 0x73a226fc, 0x992f866f, 0x5803e970, 0x8c69fb48, 0xb445c979, 0x120240f3,
    0x9c0f8e93, 0x6a0a17d4, 0xaec9758b, 0xc4f4a8d2, 0x71af6186, 0xfffcb4f1, 0x770515f9, 0xb2b6ab80,
    0x877c967d, 0xb2e37744, 0x496ce388, 0xee011ca7, 0x5d974246, 0xe08fbbc8, 0xed785c3d, 0x507646c0,
    0x6dde6744, 0x9d8dd2cc, 0xfd4a9529, 0xe4ef4e59, 0x6f7c0cab, 0x01b43f99, 0x84d1df1d, 0xd98f51fe,
    0x2a9d5522, 0x5151069f, 0x9ffa6e00, 0x0f5f85c6, 0xbbdd9c67, 0x80eb6a0b, 0x5a488cdb, 0xf37b1f36,
    0x94778d4d, 0x1380d542, 0x871a07a1, 0x4b06acd4, 0x19683ba9, 0x83401e96, 0x879d4d10, 0xd70614e1,
    0x11adac12, 0xf8b3639c, 0xdd9e467d, 0x01e238c5, 0xe1708c57, 0xcb7a484e, 0xe0c50128, 0x63113142,
    0x989c5045, 0x6964c0b8, 0x6e5e6a9b, 0x9eb59d0f, 0x597fc412, 0xbe7093a8, 0x174b975e, 0xf3da97a6,
    0x8393a78f, 0x0bf81947, 0xb9fbd36a, 0x793b30d1, 0x251d67f2, 0x0dca4a9f, 0xa039db3b, 0xe6700cab,
    0x27107de7, 0xa820f6c3, 0x118afe73, 0xa852f893, 0xb59d8381, 0x7ba6f6f9, 0xffa29b39, 0xd8dd0ae8,
    0xd7d7b14f, 0xe91f7ad2, 0x1c3824fd, 0x3d1e33cf, 0x7c3b9bcd, 0x6dd66b86, 0xa4a7587b, 0x12016182,
    0x38525377, 0xd276aa6a, 0x94ef8129, 0xea7d2c7a, 0x2c3ce8be, 0xc9a32f42, 0xc1366451, 0x3730f478,
    0x78502c59, 0x09868976, 0x50487bf2, 0xf0dea13a, 0x34db3448, 0xfc52cd2a, 0x5e045ed1, 0x8923adad,
    0xa9e18ac5, 0x95d81cb9, 0x0e766da8, 0xc279a3f9, 0x3a57b76f, 0x46f87be5, 0xf885918f, 0xc9405024,
    0xb0d8bab3, 0xd90a2fe8, 0x558faf6a, 0xac223ac8, 0x0b3ee7b3, 0x1ef277c4, 0xc3b5b036, 0xb85c3724,
    0x99ef53aa, 0x296431f9, 0xd78d289a, 0x637b6338, 0x42b6b95e, 0x76418c64, 0x1630926b, 0xa8c83000,
    0xb3425c62, 0xf581bb38, 0x1c3359a6, 0xe7efbd15, 0xe545390e, 0xb5923066, 0xb5923066, 0xb5923066};

using test::SceneCounters;

// FNV-1a over the visible bytes of each row.
std::uint32_t Checksum(const tbitmapex& picture, std::uint32_t h) {
    const int bytes = picture.GetWidth() * picture.BitCount() / 8;
    for (int y = 0; y < picture.GetHeight(); ++y) {
        const std::uint8_t* row = picture.Bits() + picture.RowOffset(y);
        for (int i = 0; i < bytes; ++i) {
            h = (h ^ row[i]) * 16777619u;
        }
    }
    return h;
}

// The same for a frame engine's picture, whose pixels are the panel's with alpha.
std::uint32_t Checksum(const tframepicture& picture, std::uint32_t h) {
    for (const tpixel p : picture.pixels()) {
        for (int shift = 0; shift < 24; shift += 8) {
            h = (h ^ ((p >> shift) & 0xFF)) * 16777619u;
        }
    }
    return h;
}

// A screen that takes every picture.
class AnyScreen final : public tframesink {
public:
    bool Put(int, int, const tframerect&, const tframepicture&) override { return true; }
    bool Flush() override { return true; }
};

// The pictures of one frame side by side, top-aligned on black, in the panels' order.
QImage SideBySide(const std::vector<const tbitmapex*>& pictures) {
    int width = 0;
    int height = 0;
    for (const tbitmapex* p : pictures) {
        width += p->GetWidth();
        height = std::max(height, p->GetHeight());
    }
    QImage image(width, height, QImage::Format_RGB888);
    image.fill(Qt::black);
    int left = 0;
    for (const tbitmapex* p : pictures) {
        for (int y = 0; y < p->GetHeight(); ++y) {
            for (int x = 0; x < p->GetWidth(); ++x) {
                const tcolor c = p->GetPixel(x, y);
                image.setPixel(left + x, y, qRgb(RedOf(c), GreenOf(c), BlueOf(c)));
            }
        }
        left += p->GetWidth();
    }
    return image;
}

// The reference pictures: every frame's row, and the panels' sizes in its "panels" text
// ("WxH,WxH,WxH"), so that each panel's picture can be cut out again.
class ReferenceFrames {
public:
    explicit ReferenceFrames(const QImage& strip) : strip_(strip) {
        for (const QString& size : strip.text("panels").split(',', Qt::SkipEmptyParts)) {
            const QStringList wh = size.split('x');
            tbitmapex panel;
            panel.Allocate(wh.value(0).toInt(), wh.value(1).toInt(), 24);
            panels_.push_back(panel);
            rowHeight_ = std::max(rowHeight_, panel.GetHeight());
        }
    }
    int Count() const { return rowHeight_ > 0 ? strip_.height() / rowHeight_ : 0; }
    QImage Row(int f) const { return strip_.copy(0, f * rowHeight_, strip_.width(), rowHeight_); }
    // The sum of frame f, taken as the scene takes it from the panels.
    std::uint32_t Sum(int f);

private:
    QImage strip_;
    std::vector<tbitmapex> panels_;
    int rowHeight_ = 0;
};

// The two rate panels and a time panel on a wallpaper with some texture, at 30 frames a
// second: a connection that starts, flows, bursts, stalls, changes its display modes and
// ends, while the time panel's value blinks once a second.
class AnimationScene {
public:
    AnimationScene() {
        for (int y = 0; y < owner.capture.GetHeight(); ++y) {
            for (int x = 0; x < owner.capture.GetWidth(); ++x) {
                owner.capture.SetPixel(x, y, MakeColor(40 + x, 90 + y / 3, 160 + (x * y) % 64));
            }
        }
        clock.SetMonotonic(5000);
        for (const tpaneldesign& design : MainWindowPanels()) {
            const std::string name = design.name;
            if (name != "currentteltimepanel" && name != "rasreceivesizepanel" &&
                name != "rassendsizepanel") {
                continue;
            }
            auto p = CreateMainWindowPanel(design, &owner, test::Setup(folder));
            p->SetHibernation(false);
            p->SetVisible(true);
            p->Loaded();
            panels.push_back(std::move(p));
        }
    }

    trassizepanel& Rate(int i) const { return static_cast<trassizepanel&>(*panels[1 + i]); }

    // Frame f of the scene, then the checksum of what all three panels show; with an
    // engine, what it shows for the rate panels, driven as the monitor drives it: the
    // panels' frames elsewhere, a snapshot whenever their values or texts change.
    // offered: a snapshot is made at every frame, as events may come at any time, and the
    // engine takes those that bring it something new.
    std::uint32_t Frame(int f, tframerunner* engine = nullptr, bool offered = false) {
        const int second = f / 30;
        const int tick = f % 30;
        if (engine != nullptr && f == 0) {
            for (int i = 0; i < 2; ++i) {
                Rate(i).SetFramesElsewhere(true);
            }
        }
        bool changed = tick == 0 || f == 0;
        if (tick == 0) {
            Second(second);
        }
        // Bytes arrive in every frame, faster in a burst and none while stalled.
        const int rates[] = {3000, 3000, 2400, 24000, 24000, 0, 0, 1800, 1800, 5000, 5000, 0};
        counters.received += rates[second % 12] / 30;
        counters.sent += rates[second % 12] / 150;
        // The monitor's panel tick: a meter's due sample goes to its panel before the step.
        const std::int64_t now = clock.MonotonicSeconds();
        for (int i = 0; i < 2; ++i) {
            if (meters[i].Poll(now)) {
                Rate(i).SetReading(meters[i].Reading());
                changed = true;
            }
            if (engine == nullptr) {
                Rate(i).Animate();
            }
        }
        std::uint32_t h = 2166136261u;
        if (engine == nullptr) {
            for (const auto& p : panels) {
                h = Checksum(p->ComposeLayer(), h);
            }
            return h;
        }
        if (changed || offered) {
            tframesnapshot snapshot;
            for (int i = 0; i < 2; ++i) {
                snapshot.panels.push_back(RateFramePanel(Rate(i)));
                snapshot.panels.back().x = snapshot.panels.back().y = 0;
            }
            if (!offered || f == 0 || !BringsNothingNew(snapshot, taken)) {
                engine->Take(snapshot);
                taken = snapshot;
            }
        }
        AnyScreen screen;
        engine->Tick(screen);
        h = Checksum(panels[0]->ComposeLayer(), h);
        for (const tframepicture& picture : engine->pictures()) {
            h = Checksum(picture, h);
        }
        return engine->pictures().size() == 2 ? h : 0;
    }

    // What the panels show now, side by side.
    QImage Picture() const {
        std::vector<const tbitmapex*> pictures;
        for (const auto& p : panels) {
            pictures.push_back(&p->ComposeLayer());
        }
        return SideBySide(pictures);
    }
    std::string PanelSizes() const {
        std::string sizes;
        for (const auto& p : panels) {
            const tbitmapex& picture = p->ComposeLayer();
            sizes += (sizes.empty() ? "" : ",") + std::to_string(picture.GetWidth()) + "x" +
                     std::to_string(picture.GetHeight());
        }
        return sizes;
    }

    test::TempFolder folder;
    test::SeeThroughOwner owner;
    ManualClock clock;
    SceneCounters counters;
    RateMeter meters[2] = {{counters, TrafficDirection::Receive},
                           {counters, TrafficDirection::Send}};
    std::vector<std::unique_ptr<tgaugepanel>> panels;
    tframesnapshot taken; // the engine's last

private:
    // What the monitor's one-second tick does to the panels.
    void Second(int s) {
        clock.AdvanceSecond();
        for (int i = 0; i < 2; ++i) {
            Rate(i).setstepdivisor(s == 0 ? 1 : 30);
        }
        if (s == 1) {
            for (int i = 0; i < 2; ++i) {
                meters[i].Start();
                Rate(i).SetReading(meters[i].Reading());
            }
        }
        if (s == 9) {
            Rate(0).Setdisplaymode(RateDisplayMode::ShortTotal);
            Rate(1).Setdisplaymode(RateDisplayMode::TotalBytes);
        }
        if (s == 13) {
            for (int i = 0; i < 2; ++i) {
                meters[i].Stop();
            }
        }
        tgaugepanel& time = *panels[0];
        time.SetPosition(s);
        const std::string mm = std::to_string(100 + s).substr(1);
        time.SetValue(s % 2 == 0 ? "0:00:" + mm : "0 00 " + mm);
    }
};

std::uint32_t ReferenceFrames::Sum(int f) {
    const QImage row = Row(f);
    std::uint32_t h = 2166136261u;
    int left = 0;
    for (tbitmapex& panel : panels_) {
        for (int y = 0; y < panel.GetHeight(); ++y) {
            for (int x = 0; x < panel.GetWidth(); ++x) {
                const QRgb c = row.pixel(left + x, y);
                panel.SetPixel(x, y, MakeColor(qRed(c), qGreen(c), qBlue(c)));
            }
        }
        h = Checksum(panel, h);
        left += panel.GetWidth();
    }
    return h;
}

QImage LoadReference() {
    QImage strip(ZIMO_ANIMATION_REFERENCE);
    return strip.convertToFormat(QImage::Format_RGB888);
}

constexpr int kFrameCount = static_cast<int>(std::size(kFrames));
// Where a failure leaves its pictures: the test's working folder, where its output is.
constexpr const char* kFailureFolder = "animationframes-failures";
// The most frames a failure shows as pictures, each the first of a run of frames that
// differ; the count says how many differ in all.
constexpr int kPicturedFrames = 4;

// The panels' own paint, and the frame engine's pictures in their place. A failure
// pictures the panels' own paint.
enum class Drawn { Paint, Engine, EngineOfferedEveryFrame };
class AnimationFrames : public testing::TestWithParam<Drawn> {};

TEST_P(AnimationFrames, ShowTheSamePicturesFrameForFrame) {
    AnimationScene scene;
    tframerunner engine;
    const ReferenceFrames reference(LoadReference());
    // ZIMO_WRITE_ANIMATION_REFERENCE=file keeps what this drawing shows as the new
    // reference, for a change meant to alter the pictures (the sums are then renewed too).
    const char* renew = std::getenv("ZIMO_WRITE_ANIMATION_REFERENCE");
    std::vector<QImage> rows;
    int differing = 0;
    int first = -1;
    int pictures = 0;
    bool previousDiffered = false;
    std::string pictured;
    std::filesystem::remove_all(kFailureFolder); // none left from an earlier run
    for (int f = 0; f < kFrameCount; ++f) {
        const std::uint32_t sum = scene.Frame(f, GetParam() == Drawn::Paint ? nullptr : &engine,
                                              GetParam() == Drawn::EngineOfferedEveryFrame);
        if (renew != nullptr) {
            rows.push_back(scene.Picture());
        }
        const bool differs = sum != kFrames[f];
        const bool runStarts = differs && !previousDiffered;
        previousDiffered = differs;
        if (!differs) {
            continue;
        }
        ++differing;
        first = first < 0 ? f : first;
        if (runStarts && pictures++ < kPicturedFrames) {
            std::filesystem::create_directories(kFailureFolder);
            const std::string stem =
                (std::filesystem::absolute(kFailureFolder) / ("frame-" + std::to_string(f) + "-"))
                    .string();
            EXPECT_TRUE(reference.Row(f).save(QString::fromStdString(stem + "expected.png")));
            EXPECT_TRUE(scene.Picture().save(QString::fromStdString(stem + "actual.png")));
            pictured += "\n  " + stem + "expected.png\n  " + stem + "actual.png";
        }
    }
    if (renew != nullptr) {
        QImage out(rows.front().width(), rows.front().height() * kFrameCount,
                   QImage::Format_RGB888);
        for (int f = 0; f < kFrameCount; ++f) {
            for (int y = 0; y < rows[f].height(); ++y) {
                for (int x = 0; x < rows[f].width(); ++x) {
                    out.setPixel(x, f * rows[f].height() + y, rows[f].pixel(x, y));
                }
            }
        }
        out.setText("panels", QString::fromStdString(scene.PanelSizes()));
        EXPECT_TRUE(out.save(renew, "PNG", 0)); // the smallest file
    }
    EXPECT_EQ(differing, 0) << "first at frame " << first << " (second " << first / 30 << ", tick "
                            << first % 30 << "); expected and shown:" << pictured;
}

std::string DrawnName(const testing::TestParamInfo<Drawn>& info) {
    switch (info.param) {
    case Drawn::Paint:
        return "Paint";
    case Drawn::Engine:
        return "Engine";
    default:
        return "EngineOfferedEveryFrame";
    }
}
INSTANTIATE_TEST_SUITE_P(PaintAndEngine, AnimationFrames,
                         testing::Values(Drawn::Paint, Drawn::Engine,
                                         Drawn::EngineOfferedEveryFrame),
                         DrawnName);

// The reference pictures are the ones the sums were taken from, so that what a failure
// shows as expected is what the sums expect.
TEST(AnimationReference, PicturesAreTheSummedOnes) {
    ReferenceFrames reference(LoadReference());
    ASSERT_EQ(reference.Count(), kFrameCount)
        << "reference pictures in " << ZIMO_ANIMATION_REFERENCE;
    int differing = 0;
    for (int f = 0; f < kFrameCount; ++f) {
        differing += reference.Sum(f) != kFrames[f] ? 1 : 0;
    }
    EXPECT_EQ(differing, 0);
}

} // namespace
} // namespace zimo
