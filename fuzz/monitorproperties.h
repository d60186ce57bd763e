// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace zimo::fuzz {

// A bill log as it may be found on disk, up to its first zero byte; the bytes after it
// choose the month that closes now (seconds, yen, kind, date). Logging the month keeps
// every line and adds its own at the end, once, even when it is written again as left
// waiting by a stopped run; the viewer's fields of it give back its date, kind, time and
// amount.
std::string BillLogProperty(const std::string& input, const std::string& folder);

// The monitor's profile as it may be found on disk. Its settings (totals, waiting bill
// lines, event files and the rest) are within their ranges, and written back and read
// again they are the same; writing them a second time writes the same file.
std::string MonitorSettingsProperty(const std::string& input, const std::string& folder);

} // namespace zimo::fuzz
