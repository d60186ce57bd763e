// Until the monitor window exists, zimo reports what the foundation can tell: where its
// files live, the tariff band of the clock and the configured services.
#include <QCoreApplication>
#include <cstdio>

#include "core/clockhelpers.h"
#include "core/paths.h"
#include "core/profiler.h"
#include "platform/systemclock.h"
#include "tariff/servicelist.h"
#include "tariff/telephonecharge.h"

namespace {

const char* BandName(zimo::TariffBand band) {
    switch (band) {
    case zimo::WeekdayDaytime:
        return "weekday daytime (08:00-18:59)";
    case zimo::Evening:
        return "evening (19:00-22:59)";
    case zimo::LateNight:
        return "late night (23:00-07:59)";
    case zimo::HolidayDaytime:
        return "holiday daytime (08:00-18:59)";
    }
    return "?";
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv); // the user's locale, for the service order
    const zimo::SystemClock clock;
    const std::string folder = zimo::DefaultProfileFolder();
    std::printf("Zimo - profile folder %s\n", folder.c_str());

    const zimo::TariffBand band = zimo::CurrentTariffBand(clock);
    std::printf("Telephone tariff band now: %d, %s\n", static_cast<int>(band), BandName(band));

    zimo::servicelist services(folder + "element_raslist");
    services.Load();
    const int current =
        zimo::tprofiler("profile_mainform", folder).readinteger("currentelementindex", -1);
    if (services.count() == 0) {
        std::printf("No services configured yet.\n");
    }
    for (int i = 0; i < services.count(); ++i) {
        const zimo::ServiceElement e = zimo::ParseServiceElement(services.lines()[i]);
        const zimo::TelephoneUnitPrice unit = zimo::TelephoneUnit(band, e.tariff);
        std::printf("%c %d: %s (user %s): now %d yen / %d s, provider %d yen / %d s\n",
                    i == current ? '*' : ' ', i, e.rasentry.c_str(), e.username.c_str(), unit.yen,
                    unit.seconds, e.tariff.provideradditionalchargecount,
                    e.tariff.provideradditionalchargetime);
    }
    return 0;
}
