#pragma once

namespace zimo {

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
inline constexpr int Authenticated = 14;
inline constexpr int Connected = 8192;
inline constexpr int Disconnected = 8193;
} // namespace rasstate

namespace raserror {
inline constexpr int InvalidParameter = 87;
inline constexpr int BufferTooSmall = 603;
inline constexpr int CannotOpenPhonebook = 621;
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
} // namespace raserror

} // namespace zimo
