#pragma once

#include "core/clockhelpers.h"
#include "tariff/serviceelement.h"

namespace zimo {

// The telephone side of the monitor's accounting. The port-opened handling sets
// telunitstart and currenttelbill to 0; totaltelbill runs over the month.
struct TelephoneAccount {
    int telunitstart = 0; // the window in which the next unit begins
    int telunitend = 0;
    int currenttelbill = 0; // this connection, yen
    int totaltelbill = 0;   // this month, yen
};

struct TelephoneUnitPrice {
    int yen = 0;
    int seconds = 0;
};

// The unit of a band: the tariff's own, or a discount service's fixed units.
TelephoneUnitPrice TelephoneUnit(TariffBand band, const ActiveTariff& tariff);

// Charges every unit that has begun by currentteltime (seconds since the port opened),
// each in full at the price of the given band. Under a flat-rate night service late
// night units cost nothing, but the window still moves on.
void TelephoneTick(TelephoneAccount& account, const ActiveTariff& tariff, TariffBand band,
                   int currentteltime);

// Monthly fee of a flat-rate night service (telfixedchargetype); 0 for none.
int FlatRateMonthlyFee(int telfixedchargetype);

} // namespace zimo
