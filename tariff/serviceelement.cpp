// SPDX-License-Identifier: GPL-3.0-or-later
#include "tariff/serviceelement.h"

#include "core/text.h"
#include "platform/secretmemory.h"

namespace zimo {

namespace {

int NumberField(const FieldArray& fields, int index) {
    int value = 0;
    // The result of the parse decides, so whatever a failed one may leave in value is not used.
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
    // Relies on TariffMembers following the order of ServiceField: i = 0 fills teldaychargecount
    // from field 4, i = 12 fills providerlimitbill from field 16.
    for (int i = 0; i < static_cast<int>(std::size(TariffMembers)); ++i) {
        e.tariff.*TariffMembers[i] = NumberField(f, teldaychargecount + i);
    }
    // Wiped only after e.password has taken its copy; that one lives on in the returned element.
    WipeText(f[password]);
    return e;
}

std::string FormatServiceElement(const ServiceElement& e) {
    // Appended in place: the temporaries of a chain of + would each leave the password in
    // freed memory.
    std::string line;
    // Room for the longest line, so that growing never moves the password to a new buffer: 12 for
    // each number is a comma and up to 11 characters, as in -2147483648, and 3 are the commas
    // after the first texts.
    line.reserve(e.rasentry.size() + e.username.size() + e.password.size() + e.telnumber.size() +
                 std::size(TariffMembers) * 12 + 3);
    for (const std::string* text : {&e.rasentry, &e.username, &e.password}) {
        line.append(*text).append(1, ',');
    }
    line += e.telnumber;
    for (const auto member : TariffMembers) {
        line += "," + std::to_string(e.tariff.*member);
    }
    return line;
}

std::string RedialNumber(const std::string& telnumber, int randomDigit) {
    if (telnumber.empty()) {
        return {};
    }
    // The remainder of a negative number is negative in C++, so 10 is added and the remainder
    // taken again: -3 gives 7, and 13 gives 3.
    return telnumber + static_cast<char>('0' + (randomDigit % 10 + 10) % 10);
}

} // namespace zimo
