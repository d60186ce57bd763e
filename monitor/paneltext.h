// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "core/clockhelpers.h"
#include "platform/diallayer.h"
#include "tariff/serviceelement.h"

namespace zimo {

// "1:02:05", or "1 02 05" while the separators blink off.
std::string ClockValue(long long seconds, bool blinkphase);

// "1,230Yen".
std::string MoneyValue(long long yen);

// The current telephone panel's title: what kind of charging applies right now.
std::string CurrentTelTitle(const ActiveTariff& tariff, TariffBand band);

// The status panel's short reason for a dial that failed for good ("Login failed").
std::string DialFaultStatus(DialFault fault);

} // namespace zimo
