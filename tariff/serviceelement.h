// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <iterator>
#include <string>

namespace zimo {

// Positions of the 17 comma-separated fields of a service element line.
enum ServiceField : int {
    rasentry = 0,
    username,
    password,
    telnumber,
    teldaychargecount,
    teldaychargetime,
    televeningchargecount,
    televeningchargetime,
    telnightchargecount,
    telnightchargetime,
    telfixedchargetype,
    providerbasiccharge,
    providerlimittime,
    provideradditionalchargecount,
    provideradditionalchargetime,
    telspecialchargetype,
    providerlimitbill,
    ServiceFieldCount
};

// The line a new service starts from.
inline constexpr const char* NewServiceTemplate = ",,,,10,180,10,180,10,240,0,0,0,10,180,1,1";

// The tariff of the chosen service: fields 4 to 16 of its line, in yen and seconds.
struct ActiveTariff {
    int teldaychargecount = 0;
    int teldaychargetime = 0;
    int televeningchargecount = 0;
    int televeningchargetime = 0;
    int telnightchargecount = 0;
    int telnightchargetime = 0;
    int telfixedchargetype = 0;
    int providerbasiccharge = 0;
    int providerlimittime = 0;
    int provideradditionalchargecount = 0;
    int provideradditionalchargetime = 0;
    int telspecialchargetype = 0;
    int providerlimitbill = 0;

    bool operator==(const ActiveTariff&) const = default;
};

// The flat-rate night services by the number stored in telfixedchargetype. The field keeps
// whatever number the line holds: any number above 0 makes late night units free.
enum class FlatRateNight : int {
    None = 0,
    Telehodai1800 = 1,
    Telehodai3600 = 2,
    InsTelehodai2400 = 3,
    InsTelehodai4800 = 4,
};
// The discount services by the number stored in telspecialchargetype; another number is
// none.
enum class DiscountService : int { None = 0, TimePlus = 1, AreaPlus = 2 };

inline bool HasFlatRateNight(const ActiveTariff& tariff) {
    return tariff.telfixedchargetype > 0;
}
inline FlatRateNight FlatRateNightOf(int telfixedchargetype) {
    return static_cast<FlatRateNight>(telfixedchargetype);
}
inline DiscountService DiscountServiceOf(const ActiveTariff& tariff) {
    return static_cast<DiscountService>(tariff.telspecialchargetype);
}

// The tariff's members in the order of their fields (teldaychargecount is field 4).
inline constexpr int ActiveTariff::*TariffMembers[] = {
    &ActiveTariff::teldaychargecount,
    &ActiveTariff::teldaychargetime,
    &ActiveTariff::televeningchargecount,
    &ActiveTariff::televeningchargetime,
    &ActiveTariff::telnightchargecount,
    &ActiveTariff::telnightchargetime,
    &ActiveTariff::telfixedchargetype,
    &ActiveTariff::providerbasiccharge,
    &ActiveTariff::providerlimittime,
    &ActiveTariff::provideradditionalchargecount,
    &ActiveTariff::provideradditionalchargetime,
    &ActiveTariff::telspecialchargetype,
    &ActiveTariff::providerlimitbill,
};
static_assert(std::size(TariffMembers) == ServiceFieldCount - teldaychargecount);

struct ServiceElement {
    std::string rasentry;
    std::string username;
    std::string password;
    std::string telnumber;
    ActiveTariff tariff;
};

// Splits a line into its fields; missing fields are empty, and a number field that is
// not a decimal integer reads as 0.
ServiceElement ParseServiceElement(const std::string& line);

// The 17-field line of an element; text fields are written as they are.
std::string FormatServiceElement(const ServiceElement& element);

// The number to dial: empty keeps the entry's own number; otherwise the redial number
// followed by one digit (0-9), so that each dial string differs from the last one.
std::string RedialNumber(const std::string& telnumber, int randomDigit);

} // namespace zimo
