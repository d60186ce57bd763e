// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "monitor/monthlyreset.h"

namespace zimo {

class tprofiler;

// Everything the monitor keeps in its profile besides the window's own keys, with the
// defaults a missing key gives.
struct MonitorSettings {
    int currentelementindex = -1;
    bool autoconnect = false;
    int autoconnecttime = 23;
    bool autodisconnect = false;
    int autodisconnecttime = 8;
    bool shutdownatautodisconnect = false;
    int lowflowcautionlimitcount = 10;
    int lowflowcautionlimitrate = 3072;
    int noflowoperationtype = 0;
    int noflowlimitcount = 0;
    int telresetday = 1;
    int providerresetday = 1;
    int lastday = 0;   // defaults to today when read
    int lastmonth = 0; // defaults to this month when read
    int lastyear = 0;  // 0: not known (a profile from before the year was kept)
    // The month's totals, in seconds and yen.
    std::int64_t totalteltime = 0;
    std::int64_t totalprovidertime = 0;
    std::int64_t totaltelbill = 0;
    std::int64_t totalproviderbill = 0;
    int panelcontroltimerinterval = 33;
    bool rasratepanelvisible = true;
    bool vertical = false;
    bool paneldisplaymode = false;
    std::string wavefileatlowflow;
    std::string wavefileatconnected;
    std::string wavefileatdisconnected;
    std::array<std::string, 4> executablefileatconnected;
    std::array<std::string, 4> executablefileatdisconnected;
    PendingBill pendingtel; // closed months whose lines the bill log has yet to take
    PendingBill pendingprovider;
};

inline constexpr const char* PanelTimerIntervalKey = "panelcontroltimer_interval";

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

// Writes the keys in the order the profile has always had them; lastday, lastmonth and
// lastyear are today's.
void WriteMonitorSettings(tprofiler& profile, const MonitorSettings& s, int today, int thismonth,
                          int thisyear, const StoredClientSize& size);

} // namespace zimo
