// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "frames/framepicture.h"

namespace zimo {

class FrameWaker;
class XcbFrameSurface;

// What the user-interface thread hands the frame engine: each rate panel's place in the
// window (device pixels), its layers and where its value moves. Immutable once handed.
// A panel the engine shows already keeps its own position and maximum: the snapshot's
// are where a panel new to it starts.
struct tframesnapshot {
    struct Panel {
        int x = 0;
        int y = 0;
        std::shared_ptr<const tframelayers> layers;
        tframemotion motion;
        // Steps the value took since the last snapshot outside the frames, as a repaint
        // of the panel's own takes one: with the motion the engine had.
        int paintedsteps = 0;
    };
    std::vector<Panel> panels;
    // The screen lost what the engine put (an expose, a paint of the toolkit's): every
    // panel is put whole again.
    bool repaint = false;
};

// Where a panel's value stands in the frames shown.
struct tframeshown {
    int position = 0;
    int max = 0;
};

// Where the frames go: a part of a panel's picture to its place.
class tframesink {
public:
    virtual ~tframesink() = default;
    // The rows of part of picture at (x, y) of the window, x and y the panel's place.
    virtual bool Put(int x, int y, const tframerect& part, const tframepicture& picture) = 0;
    virtual bool Flush() = 0;
};

// The frames themselves, on whichever thread runs them: each tick moves every value two
// steps, as the panels' own animation does, and puts what changed.
class tframerunner {
public:
    // The pictures start from the snapshot; one whose size stays keeps what is shown, and
    // one of a panel shown already keeps its position and maximum.
    void Take(const tframesnapshot& snapshot);
    // One frame; false when a put failed.
    bool Tick(tframesink& sink);
    // Some value still moves: the next tick may show something new.
    bool Moving() const;
    const std::vector<tframepicture>& pictures() const { return pictures_; }
    // The snapshot's index of the panel each picture shows.
    const std::vector<std::size_t>& sources() const { return sources_; }

private:
    struct Place {
        int x = 0;
        int y = 0;
    };
    std::vector<Place> places_;
    std::vector<std::size_t> sources_;
    std::vector<tframepicture> pictures_;
};

// The frames of the rate panels on a thread of their own, with their own connection to
// the X server and their own timer. The user-interface thread only hands snapshots; the
// engine reads nothing else of the program. While no value moves it rests until the next
// snapshot.
class tframeengine {
public:
    // The most panels whose shown values the engine reports.
    static constexpr std::size_t kReported = 4;
    // The frame thread's name, as the system lists it.
    static constexpr const char* kThreadName = "zimo-frames";

    // On the display (nullptr: $DISPLAY); nullptr when the server or the window lacks what
    // the engine needs (the panels then paint as before). failed runs once on the frame
    // thread when the engine stops after a failed put.
    static std::unique_ptr<tframeengine> Start(const char* display, std::uint32_t window,
                                               std::int64_t intervalns,
                                               std::function<void()> failed = {});
    ~tframeengine();
    tframeengine(const tframeengine&) = delete;
    tframeengine& operator=(const tframeengine&) = delete;

    // From the user-interface thread: the engine shows this from its next frame on. A
    // snapshot not taken yet is replaced.
    void Hand(std::unique_ptr<const tframesnapshot> snapshot);
    // A put failed since the start: the engine stopped, the panels paint themselves.
    bool Failed() const { return failed_.load(std::memory_order_acquire); }
    // Frames run so far and whether the engine rests now, for tests and measurement.
    std::uint64_t Frames() const { return frames_.load(std::memory_order_acquire); }
    bool Resting() const { return resting_.load(std::memory_order_acquire); }
    // Where the value of the snapshot's panel stands in the frames shown: where it started
    // until the engine took it, then what its last frame showed. {} for a panel beyond
    // kReported or never handed.
    tframeshown Shown(std::size_t panel) const {
        return panel < kReported ? shown_[panel].load(std::memory_order_acquire) : tframeshown{};
    }

private:
    tframeengine(std::unique_ptr<XcbFrameSurface> surface, std::unique_ptr<FrameWaker> waker,
                 std::int64_t intervalns, std::function<void()> failed);
    void Run();
    void Report(const tframerunner& runner);
    void Fail();

    std::unique_ptr<XcbFrameSurface> surface_; // the frame thread's only
    std::unique_ptr<FrameWaker> waker_;
    std::int64_t intervalns_;
    std::atomic<const tframesnapshot*> slot_{nullptr};
    std::atomic<bool> stop_{false};
    std::atomic<bool> failed_{false};
    std::atomic<bool> resting_{true};
    std::atomic<std::uint64_t> frames_{0};
    std::array<std::atomic<tframeshown>, kReported> shown_{};
    bool handed_ = false; // the user-interface thread's only
    std::function<void()> failed_handler_;
    std::thread thread_;
};

} // namespace zimo
