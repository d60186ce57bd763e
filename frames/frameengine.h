// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "frames/framepicture.h"

namespace zimo {

class FrameWaker;
class XcbFrameSurface;

// What the user-interface thread hands the frame engine: each rate panel's place in the
// window (device pixels), its layers and where its value moves. Immutable once handed.
struct tframesnapshot {
    struct Panel {
        int x = 0;
        int y = 0;
        std::shared_ptr<const tframelayers> layers;
        tframemotion motion;
    };
    std::vector<Panel> panels;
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
    // The pictures start from the snapshot; one whose size stays keeps what is shown.
    void Take(const tframesnapshot& snapshot);
    // One frame; false when a put failed.
    bool Tick(tframesink& sink);
    // Some value still moves: the next tick may show something new.
    bool Moving() const;
    const std::vector<tframepicture>& pictures() const { return pictures_; }

private:
    struct Place {
        int x = 0;
        int y = 0;
    };
    std::vector<Place> places_;
    std::vector<tframepicture> pictures_;
};

// The frames of the rate panels on a thread of their own, with their own connection to
// the X server and their own timer. The user-interface thread only hands snapshots; the
// engine reads nothing else of the program. While no value moves it rests until the next
// snapshot.
class tframeengine {
public:
    // On the display (nullptr: $DISPLAY); nullptr when the server or the window lacks what
    // the engine needs (the panels then paint as before).
    static std::unique_ptr<tframeengine> Start(const char* display, std::uint32_t window,
                                               std::int64_t intervalns);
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

private:
    tframeengine(std::unique_ptr<XcbFrameSurface> surface, std::unique_ptr<FrameWaker> waker,
                 std::int64_t intervalns);
    void Run();

    std::unique_ptr<XcbFrameSurface> surface_; // the frame thread's only
    std::unique_ptr<FrameWaker> waker_;
    std::int64_t intervalns_;
    std::atomic<const tframesnapshot*> slot_{nullptr};
    std::atomic<bool> stop_{false};
    std::atomic<bool> failed_{false};
    std::atomic<bool> resting_{true};
    std::atomic<std::uint64_t> frames_{0};
    std::thread thread_;
};

} // namespace zimo
