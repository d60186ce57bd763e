// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

namespace zimo::fuzz {

// A bill log line in the shape the monitor writes it: four fields, as the viewer splits
// them.
struct BillRow {
    std::string date;
    std::string kind; // "teltime" or "providertime"
    std::int64_t seconds = 0;
    std::int64_t yen = 0;
};

// True when the line has that shape: a known kind, the time as hours, two-digit minutes
// and two-digit seconds, the amount in decimal; row then holds its fields.
bool ReadBillRow(const std::string& line, BillRow& row);

} // namespace zimo::fuzz
