// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <memory>

namespace zimo {

// What a frame thread sleeps on: a periodic timer (timerfd) that may rest, and a wake-up
// (eventfd) that any thread may ring.
class FrameWaker {
public:
    // nullptr when the kernel gives no timer or event descriptor.
    static std::unique_ptr<FrameWaker> Create();
    ~FrameWaker();
    FrameWaker(const FrameWaker&) = delete;
    FrameWaker& operator=(const FrameWaker&) = delete;

    // Ticks every interval from one interval after now; 0 or less rests.
    void Run(std::int64_t intervalns);
    void Rest() { Run(0); }
    // From any thread: the next Wait returns with woken set.
    void Wake();
    // Sleeps until a tick or a wake-up; ticks counts the ticks since the last Wait (more
    // than one when the thread fell behind).
    void Wait(std::uint64_t& ticks, bool& woken);

private:
    FrameWaker(int timer, int event) : timer_(timer), event_(event) {}
    int timer_;
    int event_;
};

} // namespace zimo
