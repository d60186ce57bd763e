// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialup/nmreasons.h"

#include "platform/raserrors.h"

namespace zimo {

namespace {

// Turns the reason number NetworkManager gives for a state change into the dial layer's error
// code, a fault that tells whether a redial may help, and a readable sentence. Both public
// functions look up the pair of kind and number in one constant table: a failed dial takes all
// three values from the row, a dropped line only its text. A pair without a row still gets a
// complete result that names the number. Nothing here keeps state between calls.
struct ReasonRow {
    NmReasonKind kind;
    std::uint32_t reason;
    int error;
    DialFault fault; // whether a redial may get through
    const char* text;
};

constexpr auto Device = NmReasonKind::Device;
constexpr auto Active = NmReasonKind::Active;
constexpr auto Transient = DialFault::Transient;

// NetworkManager's reasons, the errors the monitor knows them by, and which of them a
// redial may get past. A reason missing here is a fault of the device
// (raserror::DeviceError) that may clear.
constexpr ReasonRow Reasons[] = {
    {Device, 7, raserror::AuthenticationFailure, DialFault::LoginRefused,
     "the secrets (user name, password) were missing"},
    {Device, 12, raserror::DeviceError, DialFault::Setup, "PPP failed to start"},
    {Device, 13, raserror::RemoteDisconnection, Transient, "PPP was disconnected"},
    {Device, 14, raserror::AuthenticationFailure, DialFault::LoginRefused,
     "PPP failed; the login may have been refused"},
    {Device, 23, raserror::LineBusy, Transient, "the line is busy"},
    {Device, 24, raserror::NoDialTone, Transient, "there is no dial tone"},
    {Device, 25, raserror::NoCarrier, Transient, "no carrier could be established"},
    {Device, 26, raserror::NoAnswer, Transient, "the dial timed out without an answer"},
    {Device, 27, raserror::DeviceError, Transient, "the dial failed"},
    {Device, 28, raserror::DeviceError, Transient, "the modem could not be initialised"},
    {Device, 31, raserror::DeviceError, Transient, "the network refused the registration"},
    {Device, 34, raserror::DeviceError, DialFault::PinRefused, "the SIM PIN check failed"},
    {Device, 36, raserror::DeviceNotFound, DialFault::NoDevice, "the device was removed"},
    {Device, 40, raserror::RemoteDisconnection, Transient, "the carrier was lost"},
    {Device, 43, raserror::DeviceNotFound, DialFault::NoDevice, "the modem was not found"},
    {Device, 44, raserror::DeviceError, Transient, "the Bluetooth connection failed or timed out"},
    {Device, 45, raserror::DeviceError, DialFault::NoSim, "there is no SIM card"},
    {Device, 46, raserror::DeviceError, DialFault::PinRefused, "the SIM card needs its PIN"},
    {Device, 52, raserror::DeviceError, Transient, "ModemManager is not running"},
    {Device, 57, raserror::DeviceError, Transient, "the modem failed"},
    {Active, 2, raserror::RemoteDisconnection, Transient, "someone else disconnected it"},
    {Active, 6, raserror::NoAnswer, Transient, "the connection attempt timed out"},
    {Active, 9, raserror::AuthenticationFailure, DialFault::LoginRefused,
     "no valid secrets were given"},
    {Active, 10, raserror::AuthenticationFailure, DialFault::LoginRefused, "the login was refused"},
    {Active, 11, raserror::CannotFindEntry, DialFault::NoEntry, "the connection was removed"},
    {Active, 14, raserror::DeviceNotFound, DialFault::NoDevice, "the device disappeared"},
};

// Kind and number are compared together because the two enumerations reuse numbers: 14 is failed
// PPP for a device, but a vanished device for an active connection. The first match wins, so a
// second row with the same pair would never be reached. Null means that the table has no row.
const ReasonRow* RowOf(NmReasonKind kind, std::uint32_t reason) {
    for (const ReasonRow& row : Reasons) {
        if (row.kind == kind && row.reason == reason) {
            return &row;
        }
    }
    return nullptr;
}

// The prefix and the closing full stop are added here, so the table's texts must carry neither.
std::string Sentence(const char* what) {
    return std::string("NetworkManager: ") + what + ".";
}

// Keeps the raw number, so that a reason without a row can still be looked up: Device 99 gives
// "the device ended with reason 99".
std::string Unknown(NmReasonKind kind, std::uint32_t reason) {
    return std::string(kind == Device ? "the device " : "the connection ") + "ended with reason " +
           std::to_string(reason);
}

} // namespace

NmFailure DialFailure(NmReasonKind kind, std::uint32_t reason) {
    if (const ReasonRow* row = RowOf(kind, reason)) {
        return {row->error, row->fault, Sentence(row->text)};
    }
    return {raserror::DeviceError, Transient, Sentence(Unknown(kind, reason).c_str())};
}

NmFailure LineDrop(NmReasonKind kind, std::uint32_t reason) {
    const ReasonRow* row = RowOf(kind, reason);
    const std::string why = row != nullptr ? row->text : Unknown(kind, reason);
    // The row's error and fault are not used here. Device 36 stands in the table as DeviceNotFound
    // and NoDevice, yet a drop for it gives RemoteDisconnection and Transient, with "the line went
    // down: the device was removed" as its text.
    return {raserror::RemoteDisconnection, Transient,
            Sentence(("the line went down: " + why).c_str())};
}

} // namespace zimo
