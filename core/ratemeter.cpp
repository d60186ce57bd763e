// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/ratemeter.h"

#include <numeric>

namespace zimo {

// Turns a growing byte counter into an average rate. Start notes the first reading, and Poll lets
// TakeSample run once at least a second has passed; each sample is compared with the one before to
// feed the window. Polling must go on after Stop, because only the samples of -1 that follow empty
// the window and bring the meter to rest.
RateMeter::RateMeter(TrafficCounters& counters, TrafficDirection direction)
    : counters_(counters), direction_(direction) {}

void RateMeter::Start() {
    counters_.Start();
    started_ = true;
    startcounter_ = counters_.Read(direction_);
}

void RateMeter::Stop() {
    if (!started_) {
        return;
    }
    counters_.Stop();
    started_ = false;
}

std::int64_t RateMeter::ReadCounter() const {
    if (!started_) {
        return -1;
    }
    const std::int64_t c = counters_.Read(direction_);
    return c < 0 ? -1 : c;
}

bool RateMeter::Resting() const {
    // Takes two samples after a stop: from a last count of 1000 the first gives an interval of
    // -1001 and clears the window, the second gives 0.
    return !started_ && lastcounter_ == -1 && lastintervalbytes_ == 0 && window_.empty();
}

std::int64_t RateMeter::transferredbytes() const {
    return startcounter_ >= 0 && lastcounter_ > startcounter_ ? lastcounter_ - startcounter_ : 0;
}

bool RateMeter::Poll(std::int64_t now) {
    if (now < lastsampletime_) {
        // When the clock reads earlier than the last sample, the wait starts again from now;
        // otherwise no sample would come until it had caught up.
        lastsampletime_ = now;
    }
    if (now - lastsampletime_ < 1) {
        return false;
    }
    TakeSample(now);
    return true;
}

void RateMeter::TakeSample(std::int64_t now) {
    const std::int64_t c = ReadCounter();
    // A last count of 0 or -1 is no base for a difference, so such a sample only stores its
    // reading.
    if (lastcounter_ > 0) {
        const std::int64_t d = c - lastcounter_;
        if (d <= 0) {
            // One sample without flow empties the window, so the average drops to 0 at once
            // instead of fading over a minute.
            window_.clear();
        } else {
            // Poll ensures at least one second here, so this never divides by zero. 5000 bytes in
            // 2 seconds give 2500.
            const std::int64_t rate = d / (now - lastsampletime_);
            if (static_cast<int>(window_.size()) >= kSampleWindow) {
                window_.pop_front();
            }
            window_.push_back(rate);
        }
        averagerate_ = window_.empty()
                           ? 0
                           : std::accumulate(window_.begin(), window_.end(), std::int64_t{0}) /
                                 static_cast<std::int64_t>(window_.size());
    }
    lastintervalbytes_ = c - lastcounter_;
    lastcounter_ = c;
    lastsampletime_ = now;
    // If the counter could not be read at Start, the first good reading becomes the base of
    // transferredbytes.
    if (started_ && startcounter_ < 0 && c >= 0) {
        startcounter_ = c;
    }
}

} // namespace zimo
