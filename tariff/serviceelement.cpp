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
    for (int i = 0; i < static_cast<int>(std::size(TariffMembers)); ++i) {
        e.tariff.*TariffMembers[i] = NumberField(f, teldaychargecount + i);
    }
    return e;
}

std::string FormatServiceElement(const ServiceElement& e) {
    std::string line = e.rasentry + "," + e.username + "," + e.password + "," + e.telnumber;
    for (const auto member : TariffMembers) {
        line += "," + std::to_string(e.tariff.*member);
    }
    return line;
}

std::string RedialNumber(const std::string& telnumber, int randomDigit) {
    if (telnumber.empty()) {
        return {};
    }
    return telnumber + static_cast<char>('0' + (randomDigit % 10 + 10) % 10);
}

} // namespace zimo
