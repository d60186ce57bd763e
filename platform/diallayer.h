// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QEvent>
#include <QObject>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/trafficcounters.h"

namespace zimo {

// What one dial asks for; the texts are already cut to their limits.
struct DialParams {
    std::string entryName;
    std::string phoneNumber; // empty: the entry's own number
    std::string callbackNumber;
    std::string userName;
    std::string password;
    std::string domain;
};

struct DialStatus {
    int state = 8193; // a connection state number (8192 connected, 8193 disconnected)
    int error = 0;    // 0, or the error code of a failed or dropped connection
    std::string deviceType;
    std::string deviceName;
};

using DialHandle = std::uint64_t; // 0: no connection

// Whether dialling again can help after a failed dial, and if not, what stands in the way.
enum class DialFault {
    Unknown,      // the layer cannot tell: the error code decides
    Transient,    // busy, no answer, no carrier, no dial tone, a lost line: it may clear
    NoEntry,      // the entry is gone
    Setup,        // the dial layer is misconfigured or missing
    NoDevice,     // the device is missing
    NoSim,        // the SIM card is missing
    PinRefused,   // the SIM's PIN was refused or not given
    LoginRefused, // the user name or password was refused
};

// Posted to the notifier of a dial for every state change, in the order they happen,
// through the event loop: a dial layer never calls back from inside Dial.
class DialNotification final : public QEvent {
public:
    DialNotification(int state, int error) : QEvent(Kind()), state(state), error(error) {}
    static QEvent::Type Kind() {
        static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
        return type;
    }
    const int state;
    const int error; // 0 = none
};

// The operating system's dial-up service: dial, hang up, status, phone-book entries,
// and the traffic counters of the connection.
class DialLayer {
public:
    virtual ~DialLayer() = default;
    // Returns 0 when dialing has started (handle set), or an error code at once.
    virtual int Dial(const DialParams& params, QObject* notifier, DialHandle& handle) = 0;
    virtual int HangUp(DialHandle handle) = 0;
    // Returns 0 and fills status, or an error code (status untouched).
    virtual int GetConnectStatus(DialHandle handle, DialStatus& status) = 0;
    // Fills at most capacity names; returns 0, or 603 when there were more.
    virtual int EnumEntries(std::vector<std::string>& names, std::size_t capacity) = 0;
    virtual TrafficCounters& Traffic() = 0;
    // A sentence on the last failure the layer found itself (a setup fault, say).
    virtual std::string LastErrorText() const { return {}; }
    // What kind of fault that last failure was.
    virtual DialFault LastFault() const { return DialFault::Unknown; }
};

} // namespace zimo
