#include "tariff/serviceelement.h"

#include "core/text.h"

namespace zimo {

namespace {

int NumberField(const FieldArray& fields, int index) {
    int value = 0;
    return ParseInt32(fields[index], value) ? value : 0;
}

} // namespace

ServiceElement ParseServiceElement(const std::string& line) {
    FieldArray f;
    SplitFields(line, ',', -1, f);
    ServiceElement e;
    e.rasentry = f[rasentry];
    e.username = f[username];
    e.password = f[password];
    e.telnumber = f[telnumber];
    ActiveTariff& t = e.tariff;
    t.teldaychargecount = NumberField(f, teldaychargecount);
    t.teldaychargetime = NumberField(f, teldaychargetime);
    t.televeningchargecount = NumberField(f, televeningchargecount);
    t.televeningchargetime = NumberField(f, televeningchargetime);
    t.telnightchargecount = NumberField(f, telnightchargecount);
    t.telnightchargetime = NumberField(f, telnightchargetime);
    t.telfixedchargetype = NumberField(f, telfixedchargetype);
    t.providerbasiccharge = NumberField(f, providerbasiccharge);
    t.providerlimittime = NumberField(f, providerlimittime);
    t.provideradditionalchargecount = NumberField(f, provideradditionalchargecount);
    t.provideradditionalchargetime = NumberField(f, provideradditionalchargetime);
    t.telspecialchargetype = NumberField(f, telspecialchargetype);
    t.providerlimitbill = NumberField(f, providerlimitbill);
    return e;
}

std::string RedialNumber(const std::string& telnumber, int randomDigit) {
    if (telnumber.empty()) {
        return {};
    }
    return telnumber + static_cast<char>('0' + (randomDigit % 10 + 10) % 10);
}

} // namespace zimo
