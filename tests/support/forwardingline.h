// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "platform/diallayer.h"

namespace zimo::test {

// A dial layer that hands every call on to another one; a test overrides the calls it
// watches or answers itself.
class ForwardingLine : public DialLayer {
public:
    explicit ForwardingLine(DialLayer& line) : line_(line) {}
    int Dial(const DialParams& params, QObject* notifier, DialHandle& handle) override {
        return line_.Dial(params, notifier, handle);
    }
    int HangUp(DialHandle handle) override { return line_.HangUp(handle); }
    int GetConnectStatus(DialHandle handle, DialStatus& status) override {
        return line_.GetConnectStatus(handle, status);
    }
    int EnumEntries(std::vector<std::string>& names, std::size_t capacity) override {
        return line_.EnumEntries(names, capacity);
    }
    TrafficCounters& Traffic() override { return line_.Traffic(); }
    std::string LastErrorText() const override { return line_.LastErrorText(); }
    DialFault LastFault() const override { return line_.LastFault(); }

protected:
    DialLayer& line_;
};

} // namespace zimo::test
