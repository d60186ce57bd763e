// SPDX-License-Identifier: GPL-3.0-or-later
#include "monitor/paneltext.h"

#include "core/text.h"

namespace zimo {

// Turns times, amounts, tariffs and dial faults into the short texts shown on the panels. The
// functions keep no state, so the caller supplies the blink phase and the tariff band at each
// call.
std::string ClockValue(long long seconds, bool blinkphase) {
    const ClockText t = SecondsToClock(seconds);
    const char* separator = blinkphase ? ":" : " ";
    return t.hours + separator + t.minutes + separator + t.seconds;
}

std::string MoneyValue(long long yen) {
    return GroupDigits(std::to_string(yen)) + "Yen";
}

std::string CurrentTelTitle(const ActiveTariff& tariff, TariffBand band) {
    // Tested before the discount services, so a free night shows as such even when a discount
    // applies too.
    if (HasFlatRateNight(tariff) && band == LateNight) {
        return "No Charge";
    }
    switch (DiscountServiceOf(tariff)) {
    case DiscountService::TimePlus:
        return "Time Plus";
    case DiscountService::AreaPlus:
        return "Area Plus";
    case DiscountService::None:
        break;
    }
    return "Cur.Tel";
}

std::string DialFaultStatus(DialFault fault) {
    switch (fault) {
    case DialFault::NoEntry:
        return "No entry";
    case DialFault::Setup:
        return "Setup error";
    case DialFault::NoDevice:
        return "No device";
    case DialFault::NoSim:
        return "No SIM";
    case DialFault::PinRefused:
        return "PIN refused";
    case DialFault::LoginRefused:
        return "Login failed";
    case DialFault::Unknown:
    // Listed rather than left to a default; both share the plain "Closed" below.
    case DialFault::Transient:
        break;
    }
    return "Closed";
}

} // namespace zimo
