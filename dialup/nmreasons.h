// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

#include "platform/diallayer.h"

namespace zimo {

// The numbers of NetworkManager's D-Bus API that its dial layer reads.
namespace nmstate {
// NMDeviceState
inline constexpr std::uint32_t DeviceDisconnected = 30;
inline constexpr std::uint32_t DevicePrepare = 40;
inline constexpr std::uint32_t DeviceConfig = 50;
inline constexpr std::uint32_t DeviceNeedAuth = 60;
inline constexpr std::uint32_t DeviceIpConfig = 70;
inline constexpr std::uint32_t DeviceIpCheck = 80;
inline constexpr std::uint32_t DeviceSecondaries = 90;
inline constexpr std::uint32_t DeviceActivated = 100;
inline constexpr std::uint32_t DeviceDeactivating = 110;
inline constexpr std::uint32_t DeviceFailed = 120;
// NMActiveConnectionState
inline constexpr std::uint32_t ActiveActivating = 1;
inline constexpr std::uint32_t ActiveActivated = 2;
inline constexpr std::uint32_t ActiveDeactivating = 3;
inline constexpr std::uint32_t ActiveDeactivated = 4;
} // namespace nmstate

// Which of NetworkManager's two reason enumerations a number belongs to: a device's
// (NMDeviceStateReason) or an active connection's (NMActiveConnectionStateReason).
enum class NmReasonKind { Device, Active };

struct NmFailure {
    int error;        // the dial layer's error code
    DialFault fault;  // whether a redial may get through
    std::string text; // a sentence for LastErrorText
};

// The error a dial ends with when NetworkManager gives this reason before the line is up.
NmFailure DialFailure(NmReasonKind kind, std::uint32_t reason);

// The line went down after it was up: always the remote disconnection, so the monitor
// dials again as it does for any lost line; the text says what NetworkManager told.
NmFailure LineDrop(NmReasonKind kind, std::uint32_t reason);

} // namespace zimo
