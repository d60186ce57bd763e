// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>

#include "fuzz/billrow.h"
#include "fuzz/monitorproperties.h"
#include "fuzz/property.h"
#include "monitor/monthlyreset.h"

namespace zimo::fuzz {

namespace {

struct ClosingMonth {
    std::int64_t seconds = 0;
    std::int64_t yen = 0;
    const char* kind = "teltime";
    int year = 2000;
    int month = 1;
    int day = 1;
};

// The bytes after the log's end: eight for the seconds, eight for the yen, then the kind
// and the date; missing bytes count as zero. Totals are never negative.
ClosingMonth ClosingMonthOf(const std::string& bytes) {
    unsigned char b[20] = {};
    std::memcpy(b, bytes.data(), std::min(bytes.size(), sizeof b));
    const auto wide = [&](int at) {
        std::uint64_t v = 0;
        for (int i = 7; i >= 0; --i) {
            v = v << 8 | b[at + i];
        }
        return static_cast<std::int64_t>(v & INT64_MAX);
    };
    return {
        wide(0),        wide(8),       (b[16] & 1) ? "providertime" : "teltime", 1970 + b[17] % 130,
        1 + b[18] % 12, 1 + b[19] % 28};
}

std::string CheckViewerFields(const std::string& line, const std::string& date,
                              const ClosingMonth& m) {
    BillRow row;
    if (!ReadBillRow(line, row)) {
        return "the viewer cannot read the month's line " + Shown(line);
    }
    if (row.date != date || row.kind != m.kind) {
        return "the viewer finds another date or kind in " + Shown(line);
    }
    if (row.seconds != m.seconds || row.yen != m.yen) {
        return "the viewer finds another time or amount in " + Shown(line) + " for " +
               std::to_string(m.seconds) + " s and " + std::to_string(m.yen) + " yen";
    }
    return {};
}

// Closes the month at its totals and writes its line as the monitor does; the totals then
// start again from a floor of 0.
std::string LogMonth(const std::string& path, const ClosingMonth& m, const std::string& date,
                     bool maybelogged, std::string& line) {
    PendingBill tel;
    PendingBill provider;
    BillTotals telTotals;
    BillTotals providerTotals;
    const bool isTel = std::string(m.kind) == "teltime";
    PendingBill& pending = isTel ? tel : provider;
    BillTotals& running = isTel ? telTotals : providerTotals;
    running = {m.seconds, m.yen};
    CloseMonth(pending, date, m.kind, running, 0);
    pending.maybelogged = maybelogged;
    line = pending.lines.front();
    if (const WriteError e =
            FlushPendingBills(path, {tel, telTotals, 0}, {provider, providerTotals, 0})) {
        return "the closing month cannot be logged: " + *e;
    }
    if (!pending.empty() || running.seconds != 0 || running.yen != 0) {
        return "the logged month's totals did not start again";
    }
    return {};
}

} // namespace

std::string BillLogProperty(const std::string& input, const std::string& folder) {
    const std::string path = folder + "log_bill";
    if (const WriteError e = WriteFileAtomically(path, input)) {
        return "cannot set up the file: " + *e;
    }
    const std::optional<Lines> before = ReadLines(path);
    if (!before) {
        return "a regular file was not read";
    }
    const std::size_t end = std::strlen(input.c_str());
    const ClosingMonth m = ClosingMonthOf(end < input.size() ? input.substr(end + 1) : "");
    const std::string date = BillLogDate(m.year, m.month, m.day);
    std::string line;
    if (std::string broken = LogMonth(path, m, date, false, line); !broken.empty()) {
        return broken;
    }
    Lines expected = *before;
    expected.push_back(line);
    if (ReadLines(path) != expected) {
        return "logging a month did not add exactly its line at the end: " + Shown(line);
    }
    // Only ever added to: every old byte stays where it was.
    if (ReadWholeFile(path).value_or("").compare(0, input.size(), input) != 0) {
        return "logging a month changed bytes the log held";
    }
    // Left waiting by a run stopped before it saved its profile: not logged twice.
    if (std::string broken = LogMonth(path, m, date, true, line); !broken.empty()) {
        return broken;
    }
    if (ReadLines(path) != expected) {
        return "a month left waiting, though logged, was logged again";
    }
    return CheckViewerFields(line, date, m);
}

} // namespace zimo::fuzz
