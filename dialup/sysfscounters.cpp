// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialup/sysfscounters.h"

#include <charconv>

#include "platform/files.h"

namespace zimo {

SysfsTrafficCounters::SysfsTrafficCounters(std::string netFolder)
    : netFolder_(std::move(netFolder)) {}

// A refused name leaves interface_ empty, which Read answers with -1. The baselines stay, since
// Read notices a different interface by its ifindex.
void SysfsTrafficCounters::SetInterface(const std::string& name) {
    // A name from outside must not lead the reader out of the folder.
    interface_ = name.find('/') == std::string::npos && name != "." && name != ".." ? name : "";
}

// Baselines are dropped here but taken by the first successful Read after it, which therefore
// returns 0.
void SysfsTrafficCounters::Start() {
    started_ = true;
    counters_[0] = counters_[1] = Counter{};
}

void SysfsTrafficCounters::Stop() {
    started_ = false;
}

// Parses the first line as a whole decimal number. A missing file, an empty line, trailing
// characters or an overflowing number give -1.
std::int64_t SysfsTrafficCounters::ReadRaw(const char* file) const {
    const auto text = ReadWholeFile(netFolder_ + interface_ + "/" + file);
    if (!text) {
        return -1;
    }
    std::int64_t value = -1;
    const auto end = text->find_first_of("\r\n");
    const std::string digits = text->substr(0, end);
    const auto [ptr, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return error == std::errc() && ptr == digits.data() + digits.size() ? value : -1;
}

std::int64_t SysfsTrafficCounters::Read(TrafficDirection direction) const {
    if (!started_ || interface_.empty()) {
        return -1;
    }
    const bool send = direction == TrafficDirection::Send;
    const std::int64_t raw = ReadRaw(send ? "statistics/tx_bytes" : "statistics/rx_bytes");
    const long ifindex = static_cast<long>(ReadRaw("ifindex"));
    if (raw < 0 || ifindex < 0) {
        return -1;
    }
    // The entry is mutable so that a const Read can move its baseline. With base 1000 and last
    // 1500, a raw value of 200 carries 500 over, sets base to 0 and returns 700.
    Counter& c = counters_[send ? 0 : 1];
    if (c.base < 0) {
        c.base = raw;
    } else if (ifindex != c.ifindex || raw < c.last) {
        // A new interface or a reset counter counts from its own zero.
        c.carried += c.last - c.base;
        c.base = 0;
    }
    c.last = raw;
    c.ifindex = ifindex;
    return c.carried + (raw - c.base);
}

} // namespace zimo
