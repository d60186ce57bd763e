// SPDX-License-Identifier: GPL-3.0-or-later
#include "tariff/telephonecharge.h"

#include <algorithm>

#include "core/text.h"

namespace zimo {

TelephoneUnitPrice TelephoneUnit(TariffBand band, const ActiveTariff& t) {
    switch (DiscountServiceOf(t)) {
    case DiscountService::TimePlus: // タイムプラス
        return {10, band == LateNight ? 420 : 300};
    case DiscountService::AreaPlus: // エリアプラス
        return {10, band == LateNight ? 240 : 180};
    case DiscountService::None:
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

namespace {

constexpr std::int64_t SecondsPerHour = 3600;
constexpr std::int64_t SecondsPerDay = 86400;

// The wall clock at connection second x, told from the tick's reading at second g: only
// the hour and the weekday, which are all a band depends on.
class ConnectionClock {
public:
    ConnectionClock(const LocalDateTime& now, std::int64_t g)
        : g_(g), secondOfDay_(now.hour * SecondsPerHour + now.minute * 60 + now.second),
          weekday_(now.weekday) {}

    TariffBand BandAt(std::int64_t x) const {
        const std::int64_t t = secondOfDay_ + (x - g_);
        const std::int64_t days = FloorDiv(t, SecondsPerDay);
        const std::int64_t weekday = ((weekday_ - 1 + days) % 7 + 7) % 7 + 1;
        return TariffBandAt(static_cast<int>((t - days * SecondsPerDay) / SecondsPerHour),
                            static_cast<int>(weekday));
    }
    // The first second after x at which the band differs from x's, or a second past g
    // when it lasts until g: bands change only on the hour.
    std::int64_t NextBandStart(std::int64_t x) const {
        const TariffBand band = BandAt(x);
        const std::int64_t t = secondOfDay_ + (x - g_);
        std::int64_t next =
            x + (SecondsPerHour - (t - FloorDiv(t, SecondsPerHour) * SecondsPerHour));
        while (next <= g_ && BandAt(next) == band) {
            next += SecondsPerHour;
        }
        return next;
    }

private:
    static std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
        return a / b - (a % b != 0 && (a < 0) != (b < 0) ? 1 : 0);
    }
    std::int64_t g_;
    std::int64_t secondOfDay_;
    int weekday_;
};

} // namespace

void TelephoneTick(TelephoneAccount& a, const ActiveTariff& tariff, const LocalDateTime& now,
                   std::int64_t currentteltime) {
    const ConnectionClock clock(now, currentteltime);
    // A unit begins just after telunitstart. Each one, also when a held-up tick catches up
    // on it, takes its price, its length and whether it is free from the band in which it
    // began, as a tick on time would have done.
    while (a.telunitstart < currentteltime) {
        const TariffBand band = clock.BandAt(a.telunitstart + 1);
        const TelephoneUnitPrice unit = TelephoneUnit(band, tariff);
        if (unit.seconds <= 0) {
            // No unit ever begins in this band. The window moves along with the time, as it
            // does through a flat-rate night, so that the next band does not catch up on the
            // hours spent here at its own price: its first unit begins at its first second.
            a.telunitstart = a.telunitend =
                std::min(currentteltime, clock.NextBandStart(a.telunitstart + 1) - 1);
            continue;
        }
        // The first unit of a connection, or the first after a band without units.
        if (a.telunitstart == 0 || a.telunitend <= a.telunitstart) {
            a.telunitend = a.telunitstart + unit.seconds;
        }
        if (!HasFlatRateNight(tariff) || band != LateNight) {
            a.currenttelbill = SaturatingAdd(a.currenttelbill, unit.yen);
            a.totaltelbill = SaturatingAdd(a.totaltelbill, unit.yen);
        }
        a.telunitstart += unit.seconds;
        a.telunitend += unit.seconds;
    }
}

int FlatRateMonthlyFee(int telfixedchargetype) {
    switch (FlatRateNightOf(telfixedchargetype)) {
    case FlatRateNight::Telehodai1800:
        return 1800; // テレホーダイ1800
    case FlatRateNight::Telehodai3600:
        return 3600; // テレホーダイ3600
    case FlatRateNight::InsTelehodai2400:
        return 2400; // INSテレホーダイ2400
    case FlatRateNight::InsTelehodai4800:
        return 4800; // INSテレホーダイ4800
    case FlatRateNight::None:
        break;
    }
    return 0;
}

} // namespace zimo
