// SPDX-License-Identifier: GPL-3.0-or-later
#include "tariff/providercharge.h"

#include <algorithm>

#include "core/text.h"

namespace zimo {

void ProviderTick(ProviderAccount& a, const ActiveTariff& t, std::int64_t currentprovidertime,
                  std::int64_t totalprovidertime) {
    const std::int64_t h = t.provideradditionalchargecount;
    const std::int64_t l = t.provideradditionalchargetime;
    if (l <= 0) {
        a.providerunitstart = a.providerunitend =
            std::max(a.providerunitstart, currentprovidertime);
        return;
    }
    // The first tick of a connection, or the first after a tariff without units.
    if (a.providerunitstart == 0 || a.providerunitend <= a.providerunitstart) {
        a.providerunitend = a.providerunitstart + l;
    }
    while (a.providerunitstart < currentprovidertime) {
        // The month's time at the unit's first second, so units caught up after a late
        // tick are judged as if they had been charged on time.
        const std::int64_t monthTime =
            totalprovidertime - (currentprovidertime - (a.providerunitstart + 1));
        if (monthTime > t.providerlimittime) {
            std::int64_t charge = h;
            if (t.providerlimitbill > 0) {
                charge = std::min(
                    h, std::max<std::int64_t>(0, t.providerlimitbill - a.totalproviderbill));
            }
            a.currentproviderbill = SaturatingAdd(a.currentproviderbill, charge);
            a.totalproviderbill = SaturatingAdd(a.totalproviderbill, charge);
        }
        a.providerunitstart += l;
        a.providerunitend += l;
    }
}

} // namespace zimo
