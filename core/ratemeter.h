// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <deque>

#include "platform/trafficcounters.h"

namespace zimo {

// What a rate panel is handed at each sample: the rate to move towards and what its
// texts show.
struct RateReading {
    std::int64_t averagerate = 0;       // bytes per second over the window
    std::int64_t lastintervalbytes = 0; // since the sample before; above 0 while flowing
    std::int64_t transferredbytes = 0;  // since the start; 0 before anything was counted
};

// One direction's flow: a sample of the link's counter once a second, and the average
// rate of the last minute of samples. It holds values only; a panel draws them.
class RateMeter {
public:
    static constexpr int kSampleWindow = 60;

    RateMeter(TrafficCounters& counters, TrafficDirection direction);

    void Start();
    void Stop();
    // Takes a sample once a second has passed since the last one; true when it did.
    // `now` is the caller's tick's reading of the monotonic clock, in seconds.
    bool Poll(std::int64_t now);

    // Bytes counted so far, or -1 when there is no counter (before a start, after a stop).
    std::int64_t ReadCounter() const;
    std::int64_t averagerate() const { return averagerate_; }
    std::int64_t lastintervalbytes() const { return lastintervalbytes_; }
    std::int64_t transferredbytes() const;
    RateReading Reading() const { return {averagerate_, lastintervalbytes_, transferredbytes()}; }
    // Stopped, with the samples since the stop taken: a poll changes nothing but the time
    // of the last sample.
    bool Resting() const;

private:
    void TakeSample(std::int64_t now);

    TrafficCounters& counters_;
    TrafficDirection direction_;
    bool started_ = false;
    std::int64_t lastsampletime_ = 0;
    std::int64_t lastcounter_ = 0;
    std::int64_t lastintervalbytes_ = 0;
    std::deque<std::int64_t> window_;
    std::int64_t averagerate_ = 0;
    std::int64_t startcounter_ = -1; // first reading after the start
};

} // namespace zimo
