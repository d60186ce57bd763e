// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "platform/trafficcounters.h"

namespace zimo::test {

// Byte counters the test sets, counting how often they were started and stopped.
class FakeCounters : public TrafficCounters {
public:
    void Start() override { ++starts; }
    void Stop() override { ++stops; }
    std::int64_t Read(TrafficDirection d) const override {
        return d == TrafficDirection::Send ? sent : received;
    }
    std::int64_t ConnectSpeed() const override { return 57600; }
    std::int64_t sent = 0;
    std::int64_t received = -1;
    int starts = 0;
    int stops = 0;
};

} // namespace zimo::test
