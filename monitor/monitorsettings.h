// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>

#include "core/settingstable.h"
#include "monitor/monthlyreset.h"

namespace zimo {

class tprofiler;

// Everything the monitor keeps in its profile besides the window's own keys: the table's
// settings and the bill lines waiting for the log.
struct MonitorSettings : StoredSettings {
    PendingBill pendingtel; // closed months whose lines the bill log has yet to take
    PendingBill pendingprovider;
};

// Reads every key; today's day, month and year are the defaults of the last check. A
// stored total that is negative, beyond 64 bits or not a number reads as 0, and trace
// gets one line naming its key; so does what a waiting month closed beyond its total,
// which is read as that total.
MonitorSettings ReadMonitorSettings(const tprofiler& profile, int today, int thismonth,
                                    const std::function<void(const std::string&)>& trace);

// The window size to store: without the rate panels' space while they are shown.
struct StoredClientSize {
    bool writewidth = false;
    int clientwidth = 0;
    int clientheight = 0;
};

// Writes the keys in the table's order, the waiting bill lines last; lastday, lastmonth
// and lastyear are today's.
void WriteMonitorSettings(tprofiler& profile, const MonitorSettings& s, int today, int thismonth,
                          int thisyear, const StoredClientSize& size);

} // namespace zimo
