// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace zimo {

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

// The connection states and error codes the dial layers report, with the numbers of the
// Windows RAS API (its RASCONNSTATE values and its RAS error codes), so stored settings
// and peers agree.
namespace rasstate {
inline constexpr int OpenPort = 0;
inline constexpr int PortOpened = 1;
inline constexpr int ConnectDevice = 2;
inline constexpr int DeviceConnected = 3;
inline constexpr int AllDevicesConnected = 4;
inline constexpr int Authenticate = 5;
inline constexpr int AuthNotify = 6;
inline constexpr int AuthRetry = 7;
inline constexpr int AuthCallback = 8;
inline constexpr int AuthChangePassword = 9;
inline constexpr int AuthProject = 10;
inline constexpr int AuthLinkSpeed = 11;
inline constexpr int AuthAck = 12;
inline constexpr int ReAuthenticate = 13;
inline constexpr int Authenticated = 14;
inline constexpr int PrepareForCallback = 15;
inline constexpr int WaitForModemReset = 16;
inline constexpr int WaitForCallback = 17;
// The paused states: the dial waits for the user.
inline constexpr int Interactive = 4096;
inline constexpr int RetryAuthentication = 4097;
inline constexpr int CallbackSetByCaller = 4098;
inline constexpr int PasswordExpired = 4099;
inline constexpr int Connected = 8192;
inline constexpr int Disconnected = 8193;
// The steps of a dial that gets through, in their order.
inline constexpr int DialSteps[] = {
    OpenPort,     PortOpened,    ConnectDevice, DeviceConnected, AllDevicesConnected,
    Authenticate, Authenticated, Connected};
} // namespace rasstate

namespace raserror {
inline constexpr int InvalidParameter = 87;
inline constexpr int BufferTooSmall = 603;
inline constexpr int CannotOpenPhonebook = 621;
inline constexpr int DeviceNotFound = 608;
inline constexpr int CannotFindEntry = 623;
inline constexpr int RemoteDisconnection = 629;
inline constexpr int PortNotAvailable = 633;
inline constexpr int DeviceError = 651;
inline constexpr int LineBusy = 676;
inline constexpr int NoAnswer = 678;
inline constexpr int NoCarrier = 679;
inline constexpr int NoDialTone = 680;
inline constexpr int AuthenticationFailure = 691;
inline constexpr int PppTimeout = 718;
inline constexpr int NoConnection = 668;

// Which failures can clear by themselves, so that a redial may succeed, and which cannot.
// An error code missing here counts as one that can.
struct ErrorFault {
    int error;
    DialFault fault;
};
inline constexpr ErrorFault ErrorFaults[] = {
    {InvalidParameter, DialFault::Setup},
    {DeviceNotFound, DialFault::NoDevice},
    {CannotFindEntry, DialFault::NoEntry},
    {AuthenticationFailure, DialFault::LoginRefused},
    {RemoteDisconnection, DialFault::Transient},
    {PortNotAvailable, DialFault::Transient}, // another program holds the port
    {DeviceError, DialFault::Transient},
    {LineBusy, DialFault::Transient},
    {NoAnswer, DialFault::Transient},
    {NoCarrier, DialFault::Transient},
    {NoDialTone, DialFault::Transient},
    {PppTimeout, DialFault::Transient},
};
constexpr DialFault FaultOf(int error) {
    for (const ErrorFault& e : ErrorFaults) {
        if (e.error == error) {
            return e.fault;
        }
    }
    return DialFault::Transient;
}
} // namespace raserror

} // namespace zimo
