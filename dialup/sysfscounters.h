// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

#include "platform/trafficcounters.h"

namespace zimo {

// The byte counters of a network interface, from /sys/class/net/IFACE/statistics. The
// count starts at 0 with Start; a counter that shrinks or an interface that was replaced
// starts a new baseline, so the count never goes back.
class SysfsTrafficCounters final : public TrafficCounters {
public:
    explicit SysfsTrafficCounters(std::string netFolder = "/sys/class/net/");

    void SetInterface(const std::string& name);
    void SetConnectSpeed(std::int64_t bps) { speed_ = bps; }

    void Start() override;
    void Stop() override;
    std::int64_t Read(TrafficDirection direction) const override;
    std::int64_t ConnectSpeed() const override { return speed_; }

private:
    struct Counter {
        std::int64_t carried = 0; // counted before the current baseline
        std::int64_t base = -1;   // raw value the current baseline starts from; -1: none yet
        std::int64_t last = 0;    // last raw value read
        long ifindex = -1;
    };
    std::int64_t ReadRaw(const char* file) const;

    std::string netFolder_;
    std::string interface_;
    bool started_ = false;
    std::int64_t speed_ = 0;
    mutable Counter counters_[2]; // send, receive
};

} // namespace zimo
