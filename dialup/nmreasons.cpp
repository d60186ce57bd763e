#include "dialup/nmreasons.h"

#include "dialup/raserrors.h"

namespace zimo {

namespace {

struct ReasonRow {
    NmReasonKind kind;
    std::uint32_t reason;
    int error;
    const char* text;
};

constexpr auto Device = NmReasonKind::Device;
constexpr auto Active = NmReasonKind::Active;

// NetworkManager's reasons and the errors the monitor knows them by. A reason missing
// here is a fault of the device (651).
constexpr ReasonRow Reasons[] = {
    {Device, 7, raserror::AuthenticationFailure, "the secrets (user name, password) were missing"},
    {Device, 12, raserror::AuthenticationFailure, "PPP failed to start"},
    {Device, 13, raserror::RemoteDisconnection, "PPP was disconnected"},
    {Device, 14, raserror::AuthenticationFailure, "PPP failed; the login may have been refused"},
    {Device, 23, raserror::LineBusy, "the line is busy"},
    {Device, 24, raserror::NoDialTone, "there is no dial tone"},
    {Device, 25, raserror::NoCarrier, "no carrier could be established"},
    {Device, 26, raserror::NoAnswer, "the dial timed out without an answer"},
    {Device, 27, raserror::DeviceError, "the dial failed"},
    {Device, 28, raserror::DeviceError, "the modem could not be initialised"},
    {Device, 31, raserror::DeviceError, "the network refused the registration"},
    {Device, 34, raserror::DeviceError, "the SIM PIN check failed"},
    {Device, 36, raserror::PortNotAvailable, "the device was removed"},
    {Device, 40, raserror::RemoteDisconnection, "the carrier was lost"},
    {Device, 43, raserror::PortNotAvailable, "the modem was not found"},
    {Device, 44, raserror::DeviceError, "the Bluetooth connection failed or timed out"},
    {Device, 45, raserror::DeviceError, "there is no SIM card"},
    {Device, 46, raserror::DeviceError, "the SIM card needs its PIN"},
    {Device, 52, raserror::DeviceError, "ModemManager is not running"},
    {Device, 57, raserror::DeviceError, "the modem failed"},
    {Active, 2, raserror::RemoteDisconnection, "someone else disconnected it"},
    {Active, 6, raserror::NoAnswer, "the connection attempt timed out"},
    {Active, 9, raserror::AuthenticationFailure, "no valid secrets were given"},
    {Active, 10, raserror::AuthenticationFailure, "the login was refused"},
    {Active, 11, raserror::CannotFindEntry, "the connection was removed"},
    {Active, 14, raserror::PortNotAvailable, "the device disappeared"},
};

const ReasonRow* RowOf(NmReasonKind kind, std::uint32_t reason) {
    for (const ReasonRow& row : Reasons) {
        if (row.kind == kind && row.reason == reason) {
            return &row;
        }
    }
    return nullptr;
}

std::string Sentence(const char* what) {
    return std::string("NetworkManager: ") + what + ".";
}

std::string Unknown(NmReasonKind kind, std::uint32_t reason) {
    return std::string(kind == Device ? "the device " : "the connection ") + "ended with reason " +
           std::to_string(reason);
}

} // namespace

NmFailure DialFailure(NmReasonKind kind, std::uint32_t reason) {
    if (const ReasonRow* row = RowOf(kind, reason)) {
        return {row->error, Sentence(row->text)};
    }
    return {raserror::DeviceError, Sentence(Unknown(kind, reason).c_str())};
}

NmFailure LineDrop(NmReasonKind kind, std::uint32_t reason) {
    const ReasonRow* row = RowOf(kind, reason);
    const std::string why = row != nullptr ? row->text : Unknown(kind, reason);
    return {raserror::RemoteDisconnection, Sentence(("the line went down: " + why).c_str())};
}

} // namespace zimo
