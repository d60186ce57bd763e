// SPDX-License-Identifier: GPL-3.0-or-later
#include "frames/frameengine.h"

#include <algorithm>

#include <pthread.h>

#include "platform/framewaker.h"
#include "platform/xcbframesurface.h"

namespace zimo {

namespace {

// Puts into the engine's window.
class tsurfacesink final : public tframesink {
public:
    explicit tsurfacesink(XcbFrameSurface& surface) : surface_(surface) {}
    // The surface gets a pointer to the part's first pixel and the full picture width as stride: a
    // part at (3, 2) of a picture 100 pixels wide starts at pixel 203.
    bool Put(int x, int y, const tframerect& part, const tframepicture& picture) override {
        const int width = picture.layers().width;
        return surface_.Put(
            x + part.x, y + part.y, part.width, part.height,
            picture.pixels().data() + static_cast<std::size_t>(part.y) * width + part.x, width);
    }
    bool Flush() override { return surface_.Flush(); }

private:
    XcbFrameSurface& surface_;
};

} // namespace

// Matches the snapshot to the pictures by order: i counts its panels, n the ones that can be
// drawn. Places, sources and pictures share the index n and must keep the same length.
void tframerunner::Take(const tframesnapshot& snapshot) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < snapshot.panels.size(); ++i) {
        const tframesnapshot::Panel& panel = snapshot.panels[i];
        if (panel.layers == nullptr || !panel.layers->Usable()) {
            continue; // not one the engine can draw: it shows nothing there
        }
        if (n < pictures_.size()) {
            tframemotion motion = panel.motion;
            // The slot still shows the same panel, so its value goes on from where the frames have
            // it. The painted steps are replayed before the new motion is taken, because they were
            // made towards the old target.
            if (sources_[n] == i) {
                for (int step = 0; step < panel.paintedsteps; ++step) {
                    pictures_[n].PaintedStep();
                }
                motion.position = pictures_[n].position();
                motion.max = pictures_[n].max();
            }
            pictures_[n].Take(panel.layers, motion);
            // At a new place, or after the screen lost the picture, the pixels remembered as shown
            // no longer hold, so the next frame has to put the whole picture.
            if (snapshot.repaint || places_[n].x != panel.x || places_[n].y != panel.y) {
                pictures_[n].Forget();
            }
            places_[n] = {panel.x, panel.y};
            sources_[n] = i;
        } else {
            pictures_.emplace_back(panel.layers, panel.motion);
            places_.push_back({panel.x, panel.y});
            sources_.push_back(i);
        }
        ++n;
    }
    // Panels that are gone leave a surplus at the end; all three lists are cut to the n still in
    // use.
    pictures_.erase(pictures_.begin() + static_cast<std::ptrdiff_t>(n), pictures_.end());
    places_.resize(n);
    sources_.resize(n);
}

bool tframerunner::Tick(tframesink& sink) {
    bool put = false;
    for (std::size_t i = 0; i < pictures_.size(); ++i) {
        tframepicture& picture = pictures_[i];
        // Two steps a frame, as the panel's animation takes them.
        picture.Step();
        picture.Step();
        const tframerect part = picture.Compose();
        if (part.Empty()) {
            continue;
        }
        if (!sink.Put(places_[i].x, places_[i].y, part, picture)) {
            return false;
        }
        put = true;
    }
    // Without a put there is nothing to flush, and the frame still counts as a success.
    return !put || sink.Flush();
}

bool tframerunner::Moving() const {
    return std::any_of(pictures_.begin(), pictures_.end(),
                       [](const tframepicture& p) { return p.Moving(); });
}

// An interval of 0 is refused too, since Run passes 0 to the waker to stop its timer.
std::unique_ptr<tframeengine> tframeengine::Start(const char* display, std::uint32_t window,
                                                  std::int64_t intervalns,
                                                  std::function<void()> failed) {
    auto surface = XcbFrameSurface::Open(display, window);
    auto waker = FrameWaker::Create();
    if (surface == nullptr || waker == nullptr || intervalns <= 0) {
        return nullptr;
    }
    return std::unique_ptr<tframeengine>(
        new tframeengine(std::move(surface), std::move(waker), intervalns, std::move(failed)));
}

// The thread starts inside the initialiser list. It is the last member declared, so everything Run
// reads is already built; a member added after it would not be.
tframeengine::tframeengine(std::unique_ptr<XcbFrameSurface> surface,
                           std::unique_ptr<FrameWaker> waker, std::int64_t intervalns,
                           std::function<void()> failed)
    : surface_(std::move(surface)), waker_(std::move(waker)), intervalns_(intervalns),
      failed_handler_(std::move(failed)), thread_([this] { Run(); }) {}

// The flag is set before the wake-up, so the woken thread finds it and returns. Only after the
// join can nobody else reach the slot, and a snapshot left there is freed.
tframeengine::~tframeengine() {
    stop_.store(true, std::memory_order_release);
    waker_->Wake();
    thread_.join();
    delete slot_.exchange(nullptr, std::memory_order_acq_rel);
}

void tframeengine::Hand(std::unique_ptr<const tframesnapshot> snapshot) {
    if (!handed_ && snapshot != nullptr) {
        // Until the engine takes its first snapshot its values are where that one starts
        // them; its own reports come only after it took it.
        for (std::size_t i = 0; i < snapshot->panels.size() && i < kReported; ++i) {
            const tframemotion& m = snapshot->panels[i].motion;
            shown_[i].store({m.position, m.max}, std::memory_order_release);
        }
        handed_ = true;
    }
    // The exchange passes ownership to the slot and gives back a snapshot the engine has not
    // taken, which is freed here; if it was taken, this is null. Waking comes last so that the
    // thread finds the new one.
    delete slot_.exchange(snapshot.release(), std::memory_order_acq_rel);
    waker_->Wake();
}

void tframeengine::Run() {
    // So that tools and the soak can tell the frame thread from the toolkit's.
    pthread_setname_np(pthread_self(), kThreadName);
    tframerunner runner;
    tsurfacesink sink(*surface_);
    bool running = false;
    while (true) {
        std::uint64_t ticks = 0;
        bool woken = false;
        waker_->Wait(ticks, woken);
        if (stop_.load(std::memory_order_acquire)) {
            return;
        }
        bool frame = ticks > 0;
        if (woken) {
            // The slot can be empty after a wake-up, when an earlier pass already took the newest
            // snapshot.
            if (std::unique_ptr<const tframesnapshot> s{
                    slot_.exchange(nullptr, std::memory_order_acq_rel)};
                s != nullptr) {
                runner.Take(*s);
                Report(runner);
                std::size_t largest = 0;
                for (const tframepicture& p : runner.pictures()) {
                    largest = std::max(largest, p.pixels().size());
                }
                // Room for the largest picture is reserved before the first put of this snapshot,
                // as a part can be as large as the whole picture.
                if (!surface_->Reserve(largest)) {
                    Fail();
                    return;
                }
                // New values show at once; the timer carries on from there.
                frame = frame || !running;
            }
        }
        if (!frame) {
            continue;
        }
        const bool put = runner.Tick(sink);
        // Reported even when a put failed, so that Shown gives the last positions before the
        // engine stops.
        Report(runner);
        if (!put) {
            Fail();
            return;
        }
        const bool moving = runner.Moving();
        // The timer is touched only when movement starts or ends. While it is off, the thread
        // sleeps until Hand or the destructor wakes it.
        if (moving != running) {
            waker_->Run(moving ? intervalns_ : 0);
            running = moving;
        }
        // Before the count: whoever sees this frame counted sees whether it rests after it.
        resting_.store(!moving, std::memory_order_release);
        frames_.fetch_add(1, std::memory_order_acq_rel);
    }
}

void tframeengine::Report(const tframerunner& runner) {
    for (std::size_t i = 0; i < runner.pictures().size(); ++i) {
        // Indexed by the snapshot's panel, not by the picture: if panel 0 cannot be drawn, the
        // first picture belongs to panel 1 and reports there.
        if (const std::size_t panel = runner.sources()[i]; panel < kReported) {
            const tframepicture& p = runner.pictures()[i];
            shown_[panel].store({p.position(), p.max()}, std::memory_order_release);
        }
    }
}

// The flag is set first, so the handler already sees Failed() as true. The handler runs on the
// frame thread and must not destroy the engine, whose destructor joins that thread.
void tframeengine::Fail() {
    failed_.store(true, std::memory_order_release);
    if (failed_handler_) {
        failed_handler_();
    }
}

} // namespace zimo
