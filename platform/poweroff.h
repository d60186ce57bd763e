// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace zimo {

// Asks the system to power off.
class PowerControl {
public:
    virtual ~PowerControl() = default;
    // False when the request was refused or could not be made.
    virtual bool PowerOff() = 0;
};

// Through systemd-logind on the system bus.
class LogindPowerControl final : public PowerControl {
public:
    bool PowerOff() override;
};

} // namespace zimo
