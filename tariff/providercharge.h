#pragma once

#include "tariff/serviceelement.h"

namespace zimo {

// The provider side of the monitor's accounting. The port-opened handling sets
// providerunitstart and currentproviderbill to 0; totalproviderbill runs over the month.
struct ProviderAccount {
    int providerunitstart = 0; // the window in which the next unit begins
    int providerunitend = 0;
    int currentproviderbill = 0; // this connection, yen
    int totalproviderbill = 0;   // this month, yen
};

// Charges every metered unit that has begun by currentprovidertime (seconds since the
// line came up). totalprovidertime is the month's provider time including this
// connection's. A unit is charged only once the month's time has passed the included
// time, and never beyond the cap (providerlimitbill, 0 = none).
void ProviderTick(ProviderAccount& account, const ActiveTariff& tariff, int currentprovidertime,
                  int totalprovidertime);

} // namespace zimo
