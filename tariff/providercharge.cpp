#include "tariff/providercharge.h"

#include <algorithm>

namespace zimo {

void ProviderTick(ProviderAccount& a, const ActiveTariff& t, int currentprovidertime,
                  int totalprovidertime) {
    const int h = t.provideradditionalchargecount;
    const int l = t.provideradditionalchargetime;
    if (l <= 0) {
        return;
    }
    if (a.providerunitstart == 0) {
        a.providerunitend = l;
    }
    while (a.providerunitstart < currentprovidertime) {
        // The month's time at the unit's first second, so units caught up after a late
        // tick are judged as if they had been charged on time.
        const int monthTime = totalprovidertime - (currentprovidertime - (a.providerunitstart + 1));
        if (monthTime > t.providerlimittime) {
            int charge = h;
            if (t.providerlimitbill > 0) {
                charge = std::min(h, std::max(0, t.providerlimitbill - a.totalproviderbill));
            }
            a.currentproviderbill += charge;
            a.totalproviderbill += charge;
        }
        a.providerunitstart += l;
        a.providerunitend += l;
    }
}

} // namespace zimo
