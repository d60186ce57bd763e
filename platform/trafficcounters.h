// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace zimo {

enum class TrafficDirection { Send, Receive };

// The cumulative byte counters of the connection's link and its connect speed. Start and
// Stop may be called more than once (both rate meters call them); between Stop and the
// next Start there is no counter.
class TrafficCounters {
public:
    virtual ~TrafficCounters() = default;
    virtual void Start() = 0;
    virtual void Stop() = 0;
    // Bytes since the counter's own beginning, or -1 when there is no counter.
    virtual std::int64_t Read(TrafficDirection direction) const = 0;
    // Bits per second of the link; 0 when unknown.
    virtual std::int64_t ConnectSpeed() const = 0;
};

} // namespace zimo
