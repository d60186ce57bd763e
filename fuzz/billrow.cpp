// SPDX-License-Identifier: GPL-3.0-or-later
#include "fuzz/billrow.h"

#include "core/text.h"

namespace zimo::fuzz {

namespace {

// Turns one line of a bill log into a BillRow. ReadBillRow checks the number of fields and the
// kind, then gives the third field to ReadClock, which sets its result only once all three parts
// have passed.
bool ReadClock(const std::string& text, std::int64_t& seconds) {
    FieldArray parts;
    if (SplitFields(text, ':', -1, parts) != 3 || parts[1].size() != 2 || parts[2].size() != 2) {
        return false;
    }
    std::int64_t hours = 0;
    int minutes = 0;
    int secs = 0;
    if (!ParseInt64(parts[0], hours) || hours < 0 || !ParseInt32(parts[1], minutes) ||
        !ParseInt32(parts[2], secs) || minutes < 0 || minutes > 59 || secs < 0 || secs > 59) {
        return false;
    }
    // 1:02:03 gives 3600 + 120 + 3 = 3723.
    seconds = hours * 3600 + minutes * 60 + secs;
    return true;
}

} // namespace

bool ReadBillRow(const std::string& line, BillRow& row) {
    FieldArray fields;
    if (SplitFields(line, ',', -1, fields) != 4 ||
        (fields[1] != "teltime" && fields[1] != "providertime")) {
        return false;
    }
    // A bad time or amount still returns false with these two already replaced.
    row.date = fields[0];
    row.kind = fields[1];
    return ReadClock(fields[2], row.seconds) && ParseInt64(fields[3], row.yen);
}

} // namespace zimo::fuzz
