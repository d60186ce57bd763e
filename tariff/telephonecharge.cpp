#include "tariff/telephonecharge.h"

#include <algorithm>

#include "core/text.h"

namespace zimo {

TelephoneUnitPrice TelephoneUnit(TariffBand band, const ActiveTariff& t) {
    switch (t.telspecialchargetype) {
    case 1: // タイムプラス
        return {10, band == LateNight ? 420 : 300};
    case 2: // エリアプラス
        return {10, band == LateNight ? 240 : 180};
    default:
        break;
    }
    switch (band) {
    case WeekdayDaytime:
        return {t.teldaychargecount, t.teldaychargetime};
    case LateNight:
        return {t.telnightchargecount, t.telnightchargetime};
    case Evening:
    case HolidayDaytime:
        break;
    }
    return {t.televeningchargecount, t.televeningchargetime};
}

void TelephoneTick(TelephoneAccount& a, const ActiveTariff& tariff, TariffBand band,
                   std::int64_t currentteltime) {
    const TelephoneUnitPrice unit = TelephoneUnit(band, tariff);
    if (unit.seconds <= 0) {
        // No unit ever begins in this band. The window moves along with the time, as it
        // does through a flat-rate night, so that the next band does not catch up on the
        // hours spent here at its own price.
        a.telunitstart = a.telunitend = std::max(a.telunitstart, currentteltime);
        return;
    }
    // The first tick of a connection, or the first after a band without units.
    if (a.telunitstart == 0 || a.telunitend <= a.telunitstart) {
        a.telunitend = a.telunitstart + unit.seconds;
    }
    const bool free = tariff.telfixedchargetype > 0 && band == LateNight;
    // A unit begins just after telunitstart; ticks held up catch up on every unit since.
    while (a.telunitstart < currentteltime) {
        if (!free) {
            a.currenttelbill = SaturatingAdd(a.currenttelbill, unit.yen);
            a.totaltelbill = SaturatingAdd(a.totaltelbill, unit.yen);
        }
        a.telunitstart += unit.seconds;
        a.telunitend += unit.seconds;
    }
}

int FlatRateMonthlyFee(int telfixedchargetype) {
    switch (telfixedchargetype) {
    case 1:
        return 1800; // テレホーダイ1800
    case 2:
        return 3600; // テレホーダイ3600
    case 3:
        return 2400; // INSテレホーダイ2400
    case 4:
        return 4800; // INSテレホーダイ4800
    default:
        return 0;
    }
}

} // namespace zimo
