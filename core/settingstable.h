// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <variant>

namespace zimo {

// What the monitor does once the line has carried nothing for the set time. The values
// are the ones stored.
enum class NoFlowOperation : int { None = 0, Reconnect = 1, Disconnect = 2 };

// The monitor's keys in its profile, in the order they are written there. Each names one
// row of the table below.
enum class Setting : int {
    autodisconnecttime,
    autodisconnect,
    autoconnecttime,
    autoconnect,
    panelcontroltimerinterval,
    shutdownatautodisconnect,
    vertical,
    lowflowcautionlimitrate,
    lowflowcautionlimitcount,
    noflowoperationtype,
    noflowlimitcount,
    telresetday,
    providerresetday,
    currentelementindex,
    lastday,
    lastmonth,
    lastyear,
    clientwidth,
    clientheight,
    rasratepanelvisible,
    paneldisplaymode,
    totalteltime,
    totalprovidertime,
    totaltelbill,
    totalproviderbill,
    wavefileatlowflow,
    wavefileatconnected,
    wavefileatdisconnected,
    executablefileatconnected0,
    executablefileatconnected1,
    executablefileatconnected2,
    executablefileatconnected3,
    executablefileatdisconnected0,
    executablefileatdisconnected1,
    executablefileatdisconnected2,
    executablefileatdisconnected3,
};

// The stored settings, with the table's defaults once constructed.
struct StoredSettings {
    StoredSettings();

    int currentelementindex{};
    bool autoconnect{};
    int autoconnecttime{};
    bool autodisconnect{};
    int autodisconnecttime{};
    bool shutdownatautodisconnect{};
    int lowflowcautionlimitcount{};
    int lowflowcautionlimitrate{};
    NoFlowOperation noflowoperationtype{}; // may hold a stored value beyond the three
    int noflowlimitcount{};
    int telresetday{};
    int providerresetday{};
    int lastday{};   // defaults to today when read
    int lastmonth{}; // defaults to this month when read
    int lastyear{};  // 0: not known (a profile from before the year was kept)
    // The month's totals, in seconds and yen.
    std::int64_t totalteltime{};
    std::int64_t totalprovidertime{};
    std::int64_t totaltelbill{};
    std::int64_t totalproviderbill{};
    int panelcontroltimerinterval{};
    bool rasratepanelvisible{};
    bool vertical{};
    bool paneldisplaymode{};
    std::string wavefileatlowflow;
    std::string wavefileatconnected;
    std::string wavefileatdisconnected;
    std::array<std::string, 4> executablefileatconnected;
    std::array<std::string, 4> executablefileatdisconnected;
};

// How a key is stored and read back.
enum class SettingKind {
    Number,     // an int
    Choice,     // an enumeration, stored as its int
    Flag,       // true or false
    Total,      // a 64-bit count that is never negative; read as 0 otherwise
    Text,       // a string, default empty
    CheckDay,   // the date of the last monthly check: read with today's day by default,
    CheckMonth, // ... this month's,
    CheckYear,  // ... or its default; always written as today's
    WindowSize, // the window's client size, which the monitor writes but does not keep
};

using SettingMember =
    std::variant<std::monostate, int StoredSettings::*, bool StoredSettings::*,
                 NoFlowOperation StoredSettings::*, std::int64_t StoredSettings::*,
                 std::string StoredSettings::*, std::array<std::string, 4> StoredSettings::*>;

struct SettingEntry {
    Setting id;
    const char* key;
    SettingKind kind;
    SettingMember member;
    int fallback = 0; // the default of numbers, choices, flags and the check's year
    int index = 0;    // the element of a list of texts
};

// Every key in its write position: row i is Setting i.
std::span<const SettingEntry> SettingTable();
const SettingEntry& SettingOf(Setting id);
inline const char* SettingKey(Setting id) {
    return SettingOf(id).key;
}

// A number, choice or flag (true is 1); a setting of another kind throws
// std::invalid_argument.
int IntegerSetting(const StoredSettings& s, Setting id);
void SetIntegerSetting(StoredSettings& s, Setting id, int value);
// A text; a setting of another kind throws std::invalid_argument.
const std::string& TextSetting(const StoredSettings& s, Setting id);
std::string& TextSetting(StoredSettings& s, Setting id);

} // namespace zimo
