// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialup/simulatedline.h"

#include <QCoreApplication>
#include <QTimer>

#include "core/profiler.h"
#include "platform/raserrors.h"

namespace zimo {

namespace {

using Fault = SimulatedLineConfig::Fault;

// Plays the part of a modem and its provider on timers and a clock. Dial checks the entry, then
// lists the states to report, cut short where the configured fault strikes; Step works through
// that list, updating the status and posting one notification at a time. Each accepted dial gets a
// new handle, by which late timers and stale callers are recognised. Drops and traffic have no
// timers: they are worked out from the seconds since Connected whenever somebody asks. Counting
// must be started, and the line connected, before Read gives a total.
struct FaultRow {
    Fault fault;
    const char* name; // in the configuration
    int state;        // the dial step it fails at; -1: the dial fails at once
    int error;
    DialFault kind; // whether a redial may get through
    const char* text;
};

// The faults the line can show, and which of them a redial may get past.
constexpr FaultRow Faults[] = {
    {Fault::None, "none", -1, 0, DialFault::Transient, ""},
    {Fault::Busy, "busy", rasstate::ConnectDevice, raserror::LineBusy, DialFault::Transient,
     "The simulated line is busy."},
    {Fault::NoAnswer, "noanswer", rasstate::ConnectDevice, raserror::NoAnswer, DialFault::Transient,
     "The simulated line does not answer."},
    {Fault::NoCarrier, "nocarrier", rasstate::ConnectDevice, raserror::NoCarrier,
     DialFault::Transient, "The simulated modem found no carrier."},
    {Fault::NoDialTone, "nodialtone", rasstate::PortOpened, raserror::NoDialTone,
     DialFault::Transient, "The simulated modem hears no dial tone."},
    {Fault::AuthenticationFailure, "auth", rasstate::Authenticate, raserror::AuthenticationFailure,
     DialFault::LoginRefused, "The simulated provider refused the user name or password."},
    {Fault::NoEntry, "noentry", -1, raserror::CannotFindEntry, DialFault::NoEntry,
     "The simulated line has lost its entries."},
    {Fault::NoDevice, "nodevice", rasstate::OpenPort, raserror::DeviceNotFound, DialFault::NoDevice,
     "The simulated modem is not plugged in."},
    {Fault::PinRefused, "pin", rasstate::PortOpened, raserror::DeviceError, DialFault::PinRefused,
     "The simulated SIM card refused its PIN."},
};

// A fault without a row falls back to the first one, so "none" must stay at the top of the table.
const FaultRow& RowOf(Fault fault) {
    for (const FaultRow& row : Faults) {
        if (row.fault == fault) {
            return row;
        }
    }
    return Faults[0];
}

} // namespace

// Gives the same name column that LoadSimulatedLineConfig compares with, so a name written to the
// file reads back as the same fault.
const char* SimulatedFaultName(Fault fault) {
    return RowOf(fault).name;
}

// The file name is appended directly, so profileFolder must end with a separator.
SimulatedLineConfig LoadSimulatedLineConfig(const std::string& profileFolder) {
    SimulatedLineConfig c;
    const std::string path = profileFolder + "simulated_line";
    if (!ReadWholeFile(path)) {
        return c; // nothing to read, and nothing written back
    }
    const tprofiler p(path, profileFolder);
    std::vector<SimulatedLineConfig::Entry> entries;
    // Gaps in the numbering are allowed: entry1 and entry7 alone give two entries, each with the
    // speed key of its own number.
    for (int i = 1; i <= 99; ++i) {
        std::string name = p.readstring("entry" + std::to_string(i), "");
        if (name.empty()) {
            continue;
        }
        // The name says what the line is, so nobody takes it for a real one.
        if (name.rfind("Simulated", 0) != 0) {
            // The changed name is the one listed and dialled: "Home" must be requested as
            // "Simulated Home".
            name = "Simulated " + name;
        }
        entries.push_back({name, p.readinteger("speed" + std::to_string(i), 57600)});
    }
    // Entries from the file replace both built-in ones; with none in the file the built-in ones
    // stay.
    if (!entries.empty()) {
        c.entries = std::move(entries);
    }
    // A negative pause becomes 0: the steps then follow one another as fast as the event loop
    // runs.
    c.stepMilliseconds = std::max(0, p.readinteger("stepms", c.stepMilliseconds));
    const std::string fault = p.readstring("fault", "none");
    // The match is exact, and an unknown name leaves the fault at None.
    for (const FaultRow& row : Faults) {
        if (fault == row.name) {
            c.fault = row.fault;
        }
    }
    // Zero or less in dropafter, burstevery or quietevery turns that feature off, as each is
    // tested with > 0 before use.
    c.dropAfterSeconds = p.readinteger("dropafter", c.dropAfterSeconds);
    c.receiveRate = p.readinteger("receiverate", c.receiveRate);
    c.sendRate = p.readinteger("sendrate", c.sendRate);
    c.burstEvery = p.readinteger("burstevery", c.burstEvery);
    c.burstLength = p.readinteger("burstlength", c.burstLength);
    c.burstFactor = p.readinteger("burstfactor", c.burstFactor);
    c.quietEvery = p.readinteger("quietevery", c.quietEvery);
    c.quietLength = p.readinteger("quietlength", c.quietLength);
    return c;
}

// The clock is kept by reference and must outlive the line.
SimulatedLine::SimulatedLine(SimulatedLineConfig config, const Clock& clock)
    : config_(std::move(config)), clock_(clock) {}

// The pending single-shot timers are bound to timerContext_, so they end with this object and no
// Step runs after it.
SimulatedLine::~SimulatedLine() = default;

// Records what LastErrorText and LastFault will tell and hands the code back, so a caller can fail
// in one return statement.
int SimulatedLine::Fail(int error, DialFault fault, std::string text) {
    lastErrorText_ = std::move(text);
    lastFault_ = fault;
    return error;
}

// The refusals come before anything is changed: they leave handle unset and an earlier line as it
// was.
int SimulatedLine::Dial(const DialParams& params, QObject* notifier, DialHandle& handle) {
    const FaultRow& fault = RowOf(config_.fault);
    const SimulatedLineConfig::Entry* entry = nullptr;
    // There is no break, so among entries with the same name the last one decides the speed.
    for (const auto& e : config_.entries) {
        if (e.name == params.entryName) {
            entry = &e;
        }
    }
    if (entry == nullptr) {
        return Fail(raserror::CannotFindEntry, DialFault::NoEntry,
                    "The simulated line has no entry \"" + params.entryName + "\".");
    }
    // The error test keeps "none" out, which also has state -1 but error 0.
    if (fault.error != 0 && fault.state < 0) {
        return Fail(fault.error, fault.kind, fault.text);
    }
    // Ends the previous line first. The new number differs from the old one, so a timer still
    // waiting for handle 1 does nothing once handle 2 is current.
    HangUp(handle_);
    handle_ = ++lastHandle_;
    handle = handle_;
    notifier_ = notifier;
    speed_ = entry->speed;
    connected_ = false;
    tallies_[0] = tallies_[1] = Tally{};
    // Set before the first step runs, so a status query straight after Dial already finds
    // OpenPort.
    status_ = DialStatus{rasstate::OpenPort, 0, "modem", entry->name};
    lastErrorText_.clear();
    lastFault_ = DialFault::Unknown;

    // Every step up to the one the fault stops at, which then reports its error.
    steps_.clear();
    for (const int state : rasstate::DialSteps) {
        steps_.push_back({state, 0});
        // The failing state is listed twice, first as reached and then with its error: "busy" ends
        // with (2, 0) and (2, 676).
        if (fault.error != 0 && state == fault.state) {
            steps_.push_back({state, fault.error});
            break;
        }
    }
    // The first step is reported through the event loop too, never from inside Dial.
    QTimer::singleShot(0, &timerContext_, [this, h = handle_] { Step(h, 0); });
    return 0;
}

// Does nothing if the line was hung up or dialled again while the timer ran.
void SimulatedLine::Step(DialHandle handle, std::size_t index) {
    if (handle != handle_ || index >= steps_.size()) {
        return;
    }
    // The status is updated before the notification is posted, so a handler that queries it sees
    // at least this step.
    const auto [state, error] = steps_[index];
    status_.state = state;
    status_.error = error;
    if (error != 0) {
        const FaultRow& fault = RowOf(config_.fault);
        Fail(error, fault.kind, fault.text);
    }
    // This moment is second 0 for both the traffic pattern and the drop.
    if (state == rasstate::Connected) {
        connected_ = true;
        connectedAt_ = clock_.MonotonicSeconds();
    }
    // The QPointer turns null when the receiver is deleted; the steps go on without it. The event
    // queue owns the posted notification.
    if (notifier_) {
        QCoreApplication::postEvent(notifier_, new DialNotification(state, error));
    }
    // An error ends the walk but leaves the handle valid until HangUp. With the default 500 ms,
    // the fourth item is due about 1500 ms after the first.
    if (error == 0 && index + 1 < steps_.size()) {
        QTimer::singleShot(config_.stepMilliseconds, &timerContext_,
                           [this, handle, index] { Step(handle, index + 1); });
    }
}

// Handle 0 is accepted as nothing to do, while a stale handle gets NoConnection and leaves the
// current line alone. No notification is posted for a hang-up.
int SimulatedLine::HangUp(DialHandle handle) {
    if (handle == 0 || handle != handle_) {
        return handle == 0 ? 0 : raserror::NoConnection;
    }
    handle_ = 0;
    connected_ = false;
    counting_ = false;
    steps_.clear();
    return 0;
}

// With dropAfterSeconds at 60 the line is up at second 59 and dropped at 60. connected_ stays true
// until HangUp, so the final byte totals can still be read.
bool SimulatedLine::Dropped() const {
    return connected_ && config_.dropAfterSeconds > 0 &&
           clock_.MonotonicSeconds() - connectedAt_ >= config_.dropAfterSeconds;
}

// A drop is reported inside the status while the call itself returns 0, the place where
// TRasControler::RefreshStatus looks for it. Only the caller's copy is changed, not status_.
int SimulatedLine::GetConnectStatus(DialHandle handle, DialStatus& status) {
    if (handle == 0 || handle != handle_) {
        return raserror::NoConnection;
    }
    status = status_;
    if (Dropped()) {
        status.state = rasstate::Disconnected;
        status.error = Fail(raserror::RemoteDisconnection, DialFault::Transient,
                            "The simulated line dropped.");
    }
    return 0;
}

int SimulatedLine::EnumEntries(std::vector<std::string>& names, std::size_t capacity) {
    names.clear();
    for (const auto& e : config_.entries) {
        // Tested before adding, so the error means a name was left out: two entries with capacity
        // 2 return 0, with capacity 1 they return one name and 603.
        if (names.size() == capacity) {
            return raserror::BufferTooSmall;
        }
        names.push_back(e.name);
    }
    return 0;
}

// Start and Stop open and close Read without touching the totals, so bytes for the time spent
// stopped are included after the next Start.
void SimulatedLine::Start() {
    counting_ = true;
}
void SimulatedLine::Stop() {
    counting_ = false;
}

// Returns the total for the first given number of seconds of the connection. With the default
// receive settings, 20 seconds give 3 × 24000 + 17 × 3000 = 123000 bytes.
std::int64_t SimulatedLine::BytesAfter(std::int64_t seconds, TrafficDirection direction) const {
    const bool send = direction == TrafficDirection::Send;
    const int rate = send ? config_.sendRate : config_.receiveRate;
    // Carries on from the last reading, so a long connection costs no more per sample.
    Tally& tally = tallies_[send ? 0 : 1];
    // A tally can only be carried forward, so an earlier time is counted again from zero.
    if (seconds < tally.seconds) {
        tally = Tally{};
    }
    for (; tally.seconds < seconds; ++tally.seconds) {
        const std::int64_t s = tally.seconds;
        // Quiet seconds close their period and bursts open theirs: with quietEvery 60 and
        // quietLength 10, seconds 50 to 59 are quiet.
        const bool quiet = config_.quietEvery > 0 &&
                           s % config_.quietEvery >= config_.quietEvery - config_.quietLength;
        const bool burst = config_.burstEvery > 0 && s % config_.burstEvery < config_.burstLength;
        // Quiet wins where the two overlap. The rate is widened first so the product is formed in
        // 64 bits.
        tally.bytes += quiet ? 0 : burst ? std::int64_t{rate} * config_.burstFactor : rate;
    }
    return tally.bytes;
}

// Returns -1 for no reading, which a caller can tell from a total of 0 bytes.
std::int64_t SimulatedLine::Read(TrafficDirection direction) const {
    if (!counting_ || !connected_) {
        return -1;
    }
    std::int64_t seconds = clock_.MonotonicSeconds() - connectedAt_;
    // The total stops growing at the drop: with a drop after 60 seconds, a reading at second 75
    // still counts 60.
    if (config_.dropAfterSeconds > 0) {
        seconds = std::min<std::int64_t>(seconds, config_.dropAfterSeconds);
    }
    return BytesAfter(seconds, direction);
}

// The speed of the dialled entry, held back as 0 until the Connected step has run.
std::int64_t SimulatedLine::ConnectSpeed() const {
    return connected_ ? speed_ : 0;
}

} // namespace zimo
