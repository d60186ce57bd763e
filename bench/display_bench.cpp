// SPDX-License-Identifier: GPL-3.0-or-later
// The gauge panel's paint, layer rebuild and a frame of the main window's seven panels,
// each beside a memcpy of the same pixels.

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include <QApplication>
#include <benchmark/benchmark.h>

#include "bitmap/fonts.h"
#include "bitmap/graphicops.h"
#include "core/text.h"
#include "frames/framepicture.h"
#include "panels/backgroundowner.h"
#include "panels/mainpanels.h"
#include "panels/rassizepanel.h"
#include "testsupport/scenecounters.h"
#include "testsupport/tempfolder.h"

namespace zimo {
namespace {

class Owner : public QWidget, public tbackgroundowner {
public:
    Owner() {
        resize(89, 238);
        SetSize(capture, 89, 238);
        for (int y = 0; y < 238; ++y) {
            for (int x = 0; x < 89; ++x) {
                capture.SetPixel(x, y, MakeColor(40 + x, 90 + y / 3, 160));
            }
        }
    }
    const tbitmapex* BackgroundCapture() const override { return &capture; }
    // Under a compositing manager: the see-through panels are blended.
    bool Composited() const override { return composited; }
    tbitmapex capture;
    bool composited = false;
};

// The main window's seven panels with their starting texts and colours, all visible.
struct Window {
    explicit Window(bool composited = false) {
        owner.composited = composited;
        for (const tpaneldesign& design : MainWindowPanels()) {
            auto p = CreateMainWindowPanel(design, &owner, {folder.path(), 24, {}});
            p->SetHibernation(false);
            p->SetVisible(true);
            p->Loaded();
            panels.push_back(std::move(p));
        }
    }
    ~Window() {
        for (auto& p : panels) {
            p.reset();
        }
    }
    // The sending rate panel, shown, stepping a thirtieth of the gap as the monitor's do.
    trassizepanel& SendingRate() {
        auto& rate = static_cast<trassizepanel&>(*panels[5]);
        rate.SetVisible(true);
        rate.setstepdivisor(30);
        return rate;
    }
    test::TempFolder folder;
    Owner owner;
    test::SceneCounters counters;
    std::vector<std::unique_ptr<tgaugepanel>> panels;
};

void PanelPaintCached(benchmark::State& state) {
    Window w;
    tgaugepanel& panel = *w.panels[0];
    panel.SetPosition(25);
    if (state.range(0) == 0) {
        // The pixel work alone, without the two texts.
        panel.SetTitle("");
        panel.SetValue("");
    }
    for (auto _ : state) {
        panel.Paint();
        benchmark::DoNotOptimize(panel.ComposeLayer().Bits());
    }
}
BENCHMARK(PanelPaintCached)->ArgName("texts")->Arg(1)->Arg(0);

void RebuildLayersBothBlends(benchmark::State& state) {
    Window w;
    tgaugepanel& panel = *w.panels[0];
    for (auto _ : state) {
        panel.RebuildLayers();
        benchmark::DoNotOptimize(panel.GaugeLayer().Bits());
    }
}
BENCHMARK(RebuildLayersBothBlends);

void SevenPanelFrame(benchmark::State& state) {
    Window w;
    for (auto _ : state) {
        for (auto& p : w.panels) {
            p->Paint();
        }
    }
}
BENCHMARK(SevenPanelFrame);

// The rate panel's frame while its value moves: a sample once a second, and the shown
// rate stepping towards it in every frame; opaque, or blended by a compositing manager.
void RatePanelAnimate(benchmark::State& state) {
    Window w(state.range(0) != 0);
    trassizepanel& rate = w.SendingRate();
    RateMeter meter(w.counters, TrafficDirection::Send);
    meter.Start();
    std::int64_t tick = 0;
    for (auto _ : state) {
        if (++tick % 30 == 0) {
            w.counters.sent += 4000 + (tick / 30 % 7) * 1500;
        }
        if (meter.Poll(tick / 30)) {
            rate.SetReading(meter.Reading());
        }
        rate.Animate();
        benchmark::DoNotOptimize(rate.ComposeLayer().Bits());
    }
}
BENCHMARK(RatePanelAnimate)->ArgName("blended")->Arg(0)->Arg(1);

// The same motion as the frame engine runs it: the panel's layers and motion handed once a
// second, and each frame two steps and a compose from them; opaque, or blended by a
// compositing manager. Cold: before each frame the caches hold other data, as after a
// wake-up on a busy core.
void RatePanelEngineFrame(benchmark::State& state) {
    const bool cold = state.range(1) != 0;
    std::vector<std::uint8_t> other(cold ? 64 << 20 : 0);
    Window w(state.range(0) != 0);
    trassizepanel& rate = w.SendingRate();
    RateMeter meter(w.counters, TrafficDirection::Send);
    meter.Start();
    rate.Animate();
    tframepicture picture(rate.FrameLayers(), rate.FrameMotion());
    std::int64_t tick = 0;
    for (auto _ : state) {
        if (++tick % 30 == 0) {
            state.PauseTiming();
            w.counters.sent += 4000 + (tick / 30 % 7) * 1500;
            if (meter.Poll(tick / 30)) {
                rate.SetReading(meter.Reading());
            }
            rate.Animate();
            picture.Take(rate.FrameLayers(), rate.FrameMotion());
            state.ResumeTiming();
        }
        if (cold) {
            state.PauseTiming();
            for (std::size_t i = 0; i < other.size(); i += 64) {
                ++other[i];
            }
            benchmark::ClobberMemory();
            state.ResumeTiming();
        }
        picture.Step();
        picture.Step();
        benchmark::DoNotOptimize(picture.Compose());
    }
}
BENCHMARK(RatePanelEngineFrame)->ArgNames({"blended", "cold"})->Args({0, 0})->Args({1, 0});
BENCHMARK(RatePanelEngineFrame)->ArgNames({"blended", "cold"})->Args({0, 1})->Iterations(300);

// What the user-interface thread does for the engine at each sample: the panel's layers.
void RatePanelFrameLayers(benchmark::State& state) {
    Window w;
    trassizepanel& rate = w.SendingRate();
    rate.Animate();
    for (auto _ : state) {
        benchmark::DoNotOptimize(rate.FrameLayers());
    }
}
BENCHMARK(RatePanelFrameLayers);

// A rate's value text as it changes at every frame: composed from single glyphs in a
// face without style, laid out in a bold one.
void ChangingValueText(benchmark::State& state) {
    tfontface face;
    face.Use({"Arial", 8, {state.range(0) != 0, false, false, false}});
    tbitmapex bitmap;
    SetSize(bitmap, 73, 30);
    std::int64_t rate = 21000;
    for (auto _ : state) {
        const std::string text = GroupDigits(std::to_string(++rate)) + "B/sec";
        face.Draw(bitmap, 73 - face.TextWidthOf(text) - 3, 17, text, 255);
        benchmark::DoNotOptimize(bitmap.Bits());
    }
}
BENCHMARK(ChangingValueText)->ArgName("bold")->Arg(0)->Arg(1);

// The same pixels as one panel (73 x 30, rows of 220 bytes), or seven.
void MemcpyPanelPixels(benchmark::State& state) {
    const std::size_t bytes = 220 * 30 * static_cast<std::size_t>(state.range(0));
    std::vector<std::uint8_t> from(bytes, 7);
    std::vector<std::uint8_t> to(bytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(MemcpyPanelPixels)->Arg(1)->Arg(7);

} // namespace
} // namespace zimo

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    zimo::InstallFontSubstitutions();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
