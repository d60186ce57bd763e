// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/diallayer.h"

namespace zimo {

// How the simulated line behaves; read from the profile file "simulated_line".
struct SimulatedLineConfig {
    struct Entry {
        std::string name;
        std::int64_t speed = 57600; // bps
    };
    enum class Fault {
        None,
        Busy,
        NoAnswer,
        NoCarrier,
        NoDialTone,
        AuthenticationFailure,
        NoEntry,    // the entry is gone: every dial fails at once
        NoDevice,   // the modem is not there
        PinRefused, // the SIM card refuses its PIN
    };

    std::vector<Entry> entries{{"Simulated 56K", 57600}, {"Simulated ISDN", 64000}};
    int stepMilliseconds = 500; // each dial step
    Fault fault = Fault::None;
    int dropAfterSeconds = 0; // 0: the line stays up
    // Traffic, per second of connection: a steady flow with bursts and quiet spells.
    int receiveRate = 3000; // bytes per second
    int sendRate = 600;
    int burstEvery = 20; // seconds; 0: no bursts
    int burstLength = 3;
    int burstFactor = 8;
    int quietEvery = 0; // seconds; 0: never quiet
    int quietLength = 0;
};

// The value of the key "fault" that names a fault.
const char* SimulatedFaultName(SimulatedLineConfig::Fault fault);

// Reads the configuration from a profile file; missing keys keep the defaults.
SimulatedLineConfig LoadSimulatedLineConfig(const std::string& profileFolder);

// A dial-up line that needs no modem: it walks through the states of a real dial with a
// pause between steps, can fail as a real line fails, and moves bytes in a pattern that
// follows the clock, so a test can drive it without waiting.
class SimulatedLine final : public DialLayer, private TrafficCounters {
public:
    SimulatedLine(SimulatedLineConfig config, const Clock& clock);
    ~SimulatedLine() override;

    int Dial(const DialParams& params, QObject* notifier, DialHandle& handle) override;
    int HangUp(DialHandle handle) override;
    int GetConnectStatus(DialHandle handle, DialStatus& status) override;
    int EnumEntries(std::vector<std::string>& names, std::size_t capacity) override;
    TrafficCounters& Traffic() override { return *this; }
    std::string LastErrorText() const override { return lastErrorText_; }
    DialFault LastFault() const override { return lastFault_; }

    const SimulatedLineConfig& Config() const { return config_; }

private:
    void Start() override;
    void Stop() override;
    std::int64_t Read(TrafficDirection direction) const override;
    std::int64_t ConnectSpeed() const override;

    int Fail(int error, DialFault fault, std::string text);
    void Step(DialHandle handle, std::size_t index);
    bool Dropped() const;
    std::int64_t BytesAfter(std::int64_t seconds, TrafficDirection direction) const;

    SimulatedLineConfig config_;
    const Clock& clock_;
    QObject timerContext_;
    QPointer<QObject> notifier_;
    DialHandle handle_ = 0;
    DialHandle lastHandle_ = 0;
    std::int64_t speed_ = 0;
    std::vector<std::pair<int, int>> steps_; // (state, error) still to report
    DialStatus status_;
    std::string lastErrorText_;
    DialFault lastFault_ = DialFault::Unknown;
    bool connected_ = false;
    std::int64_t connectedAt_ = 0;
    bool counting_ = false;
    struct Tally {
        std::int64_t seconds = 0;
        std::int64_t bytes = 0;
    };
    mutable Tally tallies_[2]; // send, receive
};

} // namespace zimo
