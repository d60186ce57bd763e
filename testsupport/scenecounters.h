// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/trafficcounters.h"

namespace zimo::test {

// Byte counters that hold whatever the scene sets.
class SceneCounters : public TrafficCounters {
public:
    void Start() override {}
    void Stop() override {}
    std::int64_t Read(TrafficDirection d) const override {
        return d == TrafficDirection::Send ? sent : received;
    }
    std::int64_t ConnectSpeed() const override { return 57600; }
    std::int64_t sent = 1;
    std::int64_t received = 1;
};

} // namespace zimo::test
