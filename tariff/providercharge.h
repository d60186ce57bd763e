// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "tariff/serviceelement.h"

namespace zimo {

// The provider side of the monitor's accounting. The port-opened handling sets
// providerunitstart and currentproviderbill to 0; totalproviderbill runs over the month.
// Seconds and yen are 64-bit, as on the telephone side.
struct ProviderAccount {
    std::int64_t providerunitstart = 0; // the window in which the next unit begins
    std::int64_t providerunitend = 0;
    std::int64_t currentproviderbill = 0; // this connection, yen
    std::int64_t totalproviderbill = 0;   // this month, yen
};

// Charges every metered unit that has begun by currentprovidertime (seconds since the
// line came up). totalprovidertime is the month's provider time including this
// connection's. A unit is charged only once the month's time has passed the included
// time, and never beyond the cap (providerlimitbill, 0 = none). A unit of 0 s or less
// charges nothing and its window follows the time, so a tariff with units that takes
// over during the connection starts with its first unit.
void ProviderTick(ProviderAccount& account, const ActiveTariff& tariff,
                  std::int64_t currentprovidertime, std::int64_t totalprovidertime);

} // namespace zimo
