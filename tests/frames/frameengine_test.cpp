// SPDX-License-Identifier: GPL-3.0-or-later
#include <array>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <ios>
#include <memory>
#include <string>
#include <utility>
#include <vector>
#include <xcb/xcb.h>

#include "frames/frameengine.h"
#include "tests/support/waituntil.h"

// The frame engine on the real X server, without the toolkit: layers made here, the
// engine's thread putting into a window of the test's own. Also built with
// ThreadSanitizer (scripts/test.sh --sanitize=thread).
namespace zimo {
namespace {

constexpr int kWidth = 40;
constexpr int kHeight = 12;
constexpr std::int64_t kInterval = 33'333'333; // 30 frames a second

// A bar of one colour over another, cut straight at the edge, and a value in glyphs of
// solid 3 x 5 blocks, one a character.
std::shared_ptr<const tframelayers> Layers(tpixel background, tpixel bar) {
    auto glyphs = std::make_shared<tglyphstrip>();
    glyphs->margin = 2;
    glyphs->cellheight = 8;
    std::array<int, tglyphstrip::kCount> advances{};
    advances.fill(4 * 64);
    glyphs->Arrange(advances);
    const std::vector<std::uint8_t> block(15, 255);
    for (const char c : std::string_view(kValueCharacters)) {
        glyphs->SetInk(c, 0, 0, 1, 3, 5, block.data());
    }
    auto l = std::make_shared<tframelayers>();
    l->width = kWidth;
    l->height = kHeight;
    l->logicalwidth = kWidth;
    l->empty.assign(kWidth * kHeight, background);
    l->full.assign(kWidth * kHeight, bar);
    l->frame.assign(kWidth * kHeight, 0);
    l->lowedge = -2;
    l->highedge = kWidth + 21;
    auto bounds = std::make_shared<std::vector<std::int16_t>>();
    for (int t = l->lowedge; t <= l->highedge; ++t) {
        bounds->insert(bounds->end(), kHeight, static_cast<std::int16_t>(std::clamp(t, 0, kWidth)));
    }
    l->bounds = bounds;
    l->valueink = 0xFF000000;
    l->valueright = 1;
    l->valuetop = 2;
    l->glyphs = glyphs;
    return l;
}

std::unique_ptr<const tframesnapshot> Snapshot(const std::shared_ptr<const tframelayers>& layers,
                                               tframemotion motion) {
    auto s = std::make_unique<tframesnapshot>();
    s->panels.push_back({5, 3, layers, motion});
    return s;
}

// The picture a motion comes to rest at, composed here.
std::vector<tpixel> RestingPicture(const std::shared_ptr<const tframelayers>& layers,
                                   tframemotion motion) {
    motion.position = static_cast<int>(motion.target);
    tframepicture picture(layers, motion);
    picture.Compose();
    return picture.pixels();
}

// A window of the test's own connection, mapped above all others and exposed, of the
// screen's depth or of a 32-bit visual.
class Window {
public:
    explicit Window(const char* display = nullptr, bool argb = false)
        : connection_(xcb_connect(display, nullptr)) {
        if (xcb_connection_has_error(connection_)) {
            return;
        }
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        xcb_visualid_t visual = screen->root_visual;
        std::uint8_t depth = XCB_COPY_FROM_PARENT;
        xcb_colormap_t colormap = XCB_NONE;
        if (argb) {
            for (auto d = xcb_screen_allowed_depths_iterator(screen); d.rem > 0;
                 xcb_depth_next(&d)) {
                if (d.data->depth == 32 && d.data->visuals_len > 0) {
                    visual = xcb_depth_visuals(d.data)->visual_id;
                    depth = 32;
                }
            }
            if (depth != 32) {
                return;
            }
            colormap = xcb_generate_id(connection_);
            xcb_create_colormap(connection_, XCB_COLORMAP_ALLOC_NONE, colormap, screen->root,
                                visual);
        }
        id = xcb_generate_id(connection_);
        const std::uint32_t values[] = {0, 0, 1, XCB_EVENT_MASK_EXPOSURE, colormap};
        xcb_create_window(connection_, depth, id, screen->root, 0, 0, 60, 30, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, visual,
                          XCB_CW_BACK_PIXEL | XCB_CW_BORDER_PIXEL | XCB_CW_OVERRIDE_REDIRECT |
                              XCB_CW_EVENT_MASK | (argb ? XCB_CW_COLORMAP : 0),
                          values);
        xcb_map_window(connection_, id);
        xcb_flush(connection_);
        while (xcb_generic_event_t* event = xcb_wait_for_event(connection_)) {
            const bool exposed = (event->response_type & 0x7F) == XCB_EXPOSE;
            std::free(event);
            if (exposed) {
                break;
            }
        }
    }
    ~Window() { xcb_disconnect(connection_); }

    void Destroy() {
        xcb_destroy_window(connection_, id);
        xcb_aux_sync();
    }
    // What the window shows where the panel stands.
    std::vector<tpixel> Pixels(std::uint32_t mask = 0xFFFFFFFF) {
        xcb_get_image_reply_t* reply = xcb_get_image_reply(
            connection_,
            xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, id, 5, 3, kWidth, kHeight, ~0u),
            nullptr);
        std::vector<tpixel> pixels;
        if (reply != nullptr && xcb_get_image_data_length(reply) == kWidth * kHeight * 4) {
            pixels.resize(kWidth * kHeight);
            std::memcpy(pixels.data(), xcb_get_image_data(reply), pixels.size() * 4);
            for (tpixel& p : pixels) {
                p &= mask;
            }
        }
        std::free(reply);
        return pixels;
    }

    xcb_window_t id = XCB_NONE;

private:
    void xcb_aux_sync() {
        std::free(
            xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    }
    xcb_connection_t* connection_;
};

std::vector<tpixel> Opaque(std::vector<tpixel> pixels) {
    for (tpixel& p : pixels) {
        p &= 0xFFFFFF;
    }
    return pixels;
}

// The threads of this process the system lists under that name.
int ThreadsNamed(const std::string& name) {
    int count = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string line;
        count += std::getline(comm, line) && line == name ? 1 : 0;
    }
    return count;
}

// The engine starts, moves the value over several frames, rests at the target, and wakes
// for the next values: what the window shows is the picture composed here.
TEST(FrameEngine, PutsEachFrameAndRestsUntilTheNextValues) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "needs an X display (run scripts/test.sh)";
    Window window;
    ASSERT_NE(window.id, XCB_NONE);
    auto engine = tframeengine::Start(nullptr, window.id, kInterval);
    ASSERT_NE(engine, nullptr);
    const auto layers = Layers(0xFF2040A0, 0xFFE0C010);
    const tframemotion first{0, 123, 4, 400};
    engine->Hand(Snapshot(layers, first));
    ASSERT_TRUE(test::WaitUntil([&] { return engine->Frames() > 0 && engine->Resting(); }));
    // From 0 to 123 a quarter of the gap at a time, two steps a frame.
    EXPECT_GE(engine->Frames(), 4u);
    EXPECT_EQ(window.Pixels(0xFFFFFF), Opaque(RestingPicture(layers, first)));

    const std::uint64_t frames = engine->Frames();
    const tframemotion second{123, 321, 2, 400};
    engine->Hand(Snapshot(layers, second));
    ASSERT_TRUE(test::WaitUntil([&] { return engine->Frames() > frames && engine->Resting(); }));
    EXPECT_EQ(window.Pixels(0xFFFFFF), Opaque(RestingPicture(layers, second)));
    EXPECT_EQ(engine->Shown(0).position, 321) << "the value its last frame showed";
    EXPECT_EQ(engine->Shown(0).max, 400);
    EXPECT_FALSE(engine->Failed());
    // Tools and the soak tell the frame thread apart by its name.
    EXPECT_EQ(ThreadsNamed("zimo-frames"), 1);
    engine.reset();
    EXPECT_EQ(ThreadsNamed("zimo-frames"), 0);
}

// Snapshots handed faster than the engine takes them: the last one is what it shows,
// and none is lost or read half-made.
TEST(FrameEngine, TheLastSnapshotHandedIsShown) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "needs an X display (run scripts/test.sh)";
    Window window;
    auto engine = tframeengine::Start(nullptr, window.id, kInterval);
    ASSERT_NE(engine, nullptr);
    const auto layers = Layers(0xFF103050, 0xFF70F0A0);
    for (int i = 0; i < 200; ++i) {
        engine->Hand(Snapshot(i % 2 == 0 ? Layers(0xFF000000 | i, 0xFFFFFFFF) : layers,
                              {i, 10 * i, 1, 2000}));
    }
    const tframemotion last{0, 1990, 1, 2000};
    engine->Hand(Snapshot(layers, last));
    const auto expected = Opaque(RestingPicture(layers, last));
    ASSERT_TRUE(
        test::WaitUntil([&] { return engine->Resting() && window.Pixels(0xFFFFFF) == expected; }));
}

// A 32-bit window takes the pixels with their alpha, premultiplied as they are.
TEST(FrameEngine, AnArgbWindowTakesTheAlpha) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "needs an X display (run scripts/test.sh)";
    Window window(nullptr, true);
    ASSERT_NE(window.id, XCB_NONE) << "the display has no 32-bit visual";
    auto engine = tframeengine::Start(nullptr, window.id, kInterval);
    ASSERT_NE(engine, nullptr);
    const auto layers = Layers(0x80402010, 0xC0906030);
    const tframemotion motion{0, 200, 1, 400};
    engine->Hand(Snapshot(layers, motion));
    const auto expected = RestingPicture(layers, motion);
    ASSERT_TRUE(test::WaitUntil([&] { return engine->Resting() && window.Pixels() == expected; }));
}

// Layers over black and over white give premultiplied frames: a background that lets
// all or half of what lies beneath through, under an opaque bar and value. They are the
// frames of opaque layers whose background is that alpha over nothing. Over-white layers
// of another size are not composed.
TEST(FramePicture, BlendedLayersGivePremultipliedFrames) {
    for (const auto& [overwhite, beneath] : {std::pair<tpixel, tpixel>{0xFFFFFFFF, 0x00000000},
                                             std::pair<tpixel, tpixel>{0xFF808080, 0x7F000000}}) {
        auto blended = std::make_shared<tframelayers>(*Layers(0xFF000000, 0xFF402010));
        blended->emptyoverwhite.assign(kWidth * kHeight, overwhite);
        blended->fulloverwhite = blended->full;
        ASSERT_TRUE(blended->Usable());
        const tframemotion motion{0, 200, 1, 400};
        tframepicture picture(blended, motion);
        while (picture.Moving()) {
            picture.Step();
            picture.Compose();
        }
        EXPECT_EQ(picture.pixels(), RestingPicture(Layers(beneath, 0xFF402010), motion))
            << std::hex << overwhite;
    }
    auto uneven = std::make_shared<tframelayers>(*Layers(0xFF000000, 0xFFFFFFFF));
    uneven->emptyoverwhite.assign(kWidth * kHeight, 0xFFFFFFFF);
    uneven->fulloverwhite.assign(kWidth * kHeight - 1, 0xFFFFFFFF);
    EXPECT_FALSE(uneven->Usable());
}

// What the engine cannot serve, it refuses at the start: the panels then paint as before.
TEST(FrameEngine, RefusesAWindowItCannotPutInto) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "needs an X display (run scripts/test.sh)";
    const char* display16 = std::getenv("ZIMO_TEST_DISPLAY16");
    ASSERT_NE(display16, nullptr) << "needs the 16-bit display (run scripts/test.sh)";
    Window shallow(display16);
    ASSERT_NE(shallow.id, XCB_NONE);
    EXPECT_EQ(tframeengine::Start(display16, shallow.id, kInterval), nullptr) << "depth 16";
    Window gone;
    const xcb_window_t id = gone.id;
    gone.Destroy();
    EXPECT_EQ(tframeengine::Start(nullptr, id, kInterval), nullptr) << "no such window";
    EXPECT_EQ(tframeengine::Start(":999", id, kInterval), nullptr) << "no such display";
}

// A window that goes while the engine puts into it: the engine stops and says so.
TEST(FrameEngine, StopsWhenAPutFails) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "needs an X display (run scripts/test.sh)";
    Window window;
    auto engine = tframeengine::Start(nullptr, window.id, kInterval);
    ASSERT_NE(engine, nullptr);
    window.Destroy();
    const auto layers = Layers(0xFF000000, 0xFFFFFFFF);
    engine->Hand(Snapshot(layers, {0, 1000, 30, 1000}));
    EXPECT_TRUE(test::WaitUntil([&] { return engine->Failed(); }));
}

// Read at once after the first snapshot, before the engine took it, the values shown are
// where that snapshot starts them.
TEST(FrameEngine, ShowsTheFirstSnapshotsValuesBeforeItsFirstFrame) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "needs an X display (run scripts/test.sh)";
    Window window;
    auto engine = tframeengine::Start(nullptr, window.id, kInterval);
    ASSERT_NE(engine, nullptr);
    engine->Hand(Snapshot(Layers(0xFF000000, 0xFFFFFFFF), {500, 500, 1, 900}));
    EXPECT_EQ(engine->Shown(0).position, 500);
    EXPECT_EQ(engine->Shown(0).max, 900);
}

// Whoever started the engine hears of the failure from the frame thread, once.
TEST(FrameEngine, SaysWhenItStops) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "needs an X display (run scripts/test.sh)";
    Window window;
    std::atomic<int> told{0};
    auto engine = tframeengine::Start(nullptr, window.id, kInterval, [&] { ++told; });
    ASSERT_NE(engine, nullptr);
    window.Destroy();
    engine->Hand(Snapshot(Layers(0xFF000000, 0xFFFFFFFF), {0, 1000, 30, 1000}));
    ASSERT_TRUE(test::WaitUntil([&] { return told.load() > 0; }));
    engine.reset();
    EXPECT_EQ(told.load(), 1);
}

// The runner's own account of motion: it moves while a step changes the value, and a
// panel whose layers it cannot compose is left out rather than drawn wrong.
TEST(FrameRunner, MovesUntilTheTargetAndLeavesOutWhatItCannotCompose) {
    tframerunner runner;
    tframesnapshot snapshot;
    snapshot.panels.push_back({0, 0, Layers(0xFF000000, 0xFFFFFFFF), {0, 7, 2, 10}});
    auto broken = std::make_shared<tframelayers>(*Layers(0xFF000000, 0xFFFFFFFF));
    broken->glyphs = nullptr;
    snapshot.panels.push_back({50, 0, broken, {0, 7, 2, 10}});
    runner.Take(snapshot);
    ASSERT_EQ(runner.pictures().size(), 1u);
    struct : tframesink {
        int puts = 0;
        bool Put(int, int, const tframerect&, const tframepicture&) override {
            return ++puts, true;
        }
        bool Flush() override { return true; }
    } sink;
    int frames = 0;
    while (runner.Moving() && frames < 10) {
        ASSERT_TRUE(runner.Tick(sink));
        ++frames;
    }
    // 0, 3, 5, 6, 7: two steps a frame.
    EXPECT_EQ(frames, 2);
    EXPECT_EQ(runner.pictures()[0].position(), 7);
    EXPECT_EQ(sink.puts, 2);
    ASSERT_TRUE(runner.Tick(sink));
    EXPECT_EQ(sink.puts, 2) << "an unchanged frame puts nothing";
}

// A snapshot for a panel the runner shows already brings new targets and layers but not
// its value: the frames carry on from where they stand, and a repaint puts them whole.
TEST(FrameRunner, APanelShownKeepsItsValueAndARepaintPutsItWhole) {
    struct : tframesink {
        std::vector<tframerect> parts;
        bool Put(int, int, const tframerect& part, const tframepicture&) override {
            parts.push_back(part);
            return true;
        }
        bool Flush() override { return true; }
    } sink;
    tframerunner runner;
    tframesnapshot snapshot;
    snapshot.panels.push_back({0, 0, Layers(0xFF000000, 0xFFFFFFFF), {0, 300, 1, 400}});
    runner.Take(snapshot);
    ASSERT_TRUE(runner.Tick(sink));
    ASSERT_EQ(runner.pictures()[0].position(), 300);

    // What the snapshot says of the value is stale: the runner's own stands.
    snapshot.panels[0].motion = {0, 200, 1, 100};
    runner.Take(snapshot);
    EXPECT_EQ(runner.pictures()[0].position(), 300);
    EXPECT_EQ(runner.pictures()[0].max(), 400);
    sink.parts.clear();
    ASSERT_TRUE(runner.Tick(sink));
    EXPECT_EQ(runner.pictures()[0].position(), 200);
    ASSERT_EQ(sink.parts.size(), 1u);
    EXPECT_LT(sink.parts[0].width * sink.parts[0].height, kWidth * kHeight) << "what changed";

    // Nothing moves, but the screen lost the picture.
    snapshot.repaint = true;
    runner.Take(snapshot);
    sink.parts.clear();
    ASSERT_TRUE(runner.Tick(sink));
    ASSERT_EQ(sink.parts.size(), 1u);
    EXPECT_EQ(sink.parts[0].width * sink.parts[0].height, kWidth * kHeight);

    // The first panel left out: the one now in its slot starts from its own value.
    auto broken = std::make_shared<tframelayers>(*Layers(0xFF000000, 0xFFFFFFFF));
    broken->glyphs = nullptr;
    snapshot.repaint = false;
    snapshot.panels[0].layers = broken;
    snapshot.panels.push_back({0, 20, Layers(0xFF000000, 0xFFFFFFFF), {50, 50, 1, 100}});
    runner.Take(snapshot);
    ASSERT_EQ(runner.pictures().size(), 1u);
    EXPECT_EQ(runner.pictures()[0].position(), 50);
}

} // namespace
} // namespace zimo
