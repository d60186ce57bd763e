// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/framewaker.h"

#include <cerrno>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/timerfd.h>
#include <unistd.h>

namespace zimo {

// Lets a thread sleep in poll on two kernel descriptors, a monotonic timer and an event counter,
// and learn which of them fired. Run arms or disarms the timer, Wake adds to the counter, and Wait
// reads whichever is ready, which resets it. Both are non-blocking, so a read that finds nothing
// fails instead of hanging.
std::unique_ptr<FrameWaker> FrameWaker::Create() {
    const int timer = timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK);
    const int event = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (timer < 0 || event < 0) {
        if (timer >= 0) {
            close(timer);
        }
        if (event >= 0) {
            close(event);
        }
        return nullptr;
    }
    return std::unique_ptr<FrameWaker>(new FrameWaker(timer, event));
}

FrameWaker::~FrameWaker() {
    close(timer_);
    close(event_);
}

void FrameWaker::Run(std::int64_t intervalns) {
    // Left all zero, this disarms the timer.
    itimerspec timing{};
    if (intervalns > 0) {
        // The nanosecond part must stay below one second: 1500000000 becomes 1 s and 500000000 ns.
        timing.it_interval.tv_sec = intervalns / 1000000000;
        timing.it_interval.tv_nsec = intervalns % 1000000000;
        timing.it_value = timing.it_interval;
    }
    timerfd_settime(timer_, 0, &timing, nullptr);
}

void FrameWaker::Wake() {
    const std::uint64_t one = 1;
    // A full counter still wakes the reader: nothing is lost by a failed write.
    [[maybe_unused]] const ssize_t n = write(event_, &one, sizeof one);
}

void FrameWaker::Wait(std::uint64_t& ticks, bool& woken) {
    ticks = 0;
    woken = false;
    pollfd fds[] = {{timer_, POLLIN, 0}, {event_, POLLIN, 0}};
    while (poll(fds, 2, -1) < 0 && errno == EINTR) {
    }
    std::uint64_t count = 0;
    // If Run rearms the timer between poll and this read, the read fails and ticks stays 0.
    if ((fds[0].revents & POLLIN) != 0 && read(timer_, &count, sizeof count) == sizeof count) {
        ticks = count;
    }
    // Several Wake calls before this read merge into one wake-up, since it takes their sum.
    if ((fds[1].revents & POLLIN) != 0 && read(event_, &count, sizeof count) == sizeof count) {
        woken = true;
    }
}

} // namespace zimo
