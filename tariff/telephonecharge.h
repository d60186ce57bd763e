// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "core/clockhelpers.h"
#include "tariff/serviceelement.h"

namespace zimo {

// The telephone side of the monitor's accounting. The port-opened handling sets
// telunitstart and currenttelbill to 0; totaltelbill runs over the month. Seconds and
// yen are 64-bit: a month's total read from a hand-edited profile may be far beyond
// what a connection adds.
struct TelephoneAccount {
    std::int64_t telunitstart = 0; // the window in which the next unit begins
    std::int64_t telunitend = 0;
    std::int64_t currenttelbill = 0; // this connection, yen
    std::int64_t totaltelbill = 0;   // this month, yen
};

struct TelephoneUnitPrice {
    int yen = 0;
    int seconds = 0;
};

// The unit of a band: the tariff's own, or a discount service's fixed units.
TelephoneUnitPrice TelephoneUnit(TariffBand band, const ActiveTariff& tariff);

// Charges every unit that has begun by currentteltime (seconds since the port opened),
// each in full at the price of the band in which it began; now is the wall clock at
// currentteltime. Under a flat-rate night service late night units cost nothing, but the
// window still moves on. A band whose unit is 0 s or less is free too, and its window
// follows the time, so the next band's first unit begins at that next band's first second.
void TelephoneTick(TelephoneAccount& account, const ActiveTariff& tariff, const LocalDateTime& now,
                   std::int64_t currentteltime);

// Monthly fee of a flat-rate night service (telfixedchargetype); 0 for none.
int FlatRateMonthlyFee(int telfixedchargetype);

} // namespace zimo
