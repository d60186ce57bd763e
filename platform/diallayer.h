// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QEvent>
#include <QObject>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/raserrors.h"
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
    int state = rasstate::Disconnected; // one of rasstate
    int error = 0;                      // 0, or the raserror code of a failed or dropped connection
    std::string deviceType;
    std::string deviceName;
};

using DialHandle = std::uint64_t; // 0: no connection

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
    // Fills at most capacity names; returns 0, or raserror::BufferTooSmall when there
    // were more.
    virtual int EnumEntries(std::vector<std::string>& names, std::size_t capacity) = 0;
    virtual TrafficCounters& Traffic() = 0;
    // A sentence on the last failure the layer found itself (a setup fault, say).
    virtual std::string LastErrorText() const { return {}; }
    // What kind of fault that last failure was.
    virtual DialFault LastFault() const { return DialFault::Unknown; }
};

} // namespace zimo
