// SPDX-License-Identifier: GPL-3.0-or-later
#include "monitor/monitorsettings.h"

#include "core/profiler.h"

namespace zimo {

namespace {

// Carries the monitor's settings between a profile and a MonitorSettings value, with the setting
// table deciding which keys are handled and each entry's kind deciding how. Reading walks the
// table first and then loads the bill lines still waiting for the log, because their closed
// amounts are checked against the totals just read. Writing walks the same table and then stores
// the waiting lines for telephone and provider. Stored totals and closed amounts that are out of
// range are replaced and traced, so a damaged profile still loads.
std::int64_t ReadTotal(const tprofiler& p, const std::string& key,
                       const std::function<void(const std::string&)>& trace) {
    // A missing key is normal for a new profile, so it gives 0 without a trace. The -1 fallback
    // below then sends a present key whose read falls back down the same traced path as a negative
    // total.
    if (!p.haskey(key)) {
        return 0;
    }
    const std::int64_t total = p.readint64(key, -1);
    if (total >= 0) {
        return total;
    }
    trace("{Zimo} - Stored " + key + " is out of range; read as 0");
    return 0;
}

// What a waiting month closed is part of the running total. Beyond it (a damaged profile)
// it would take the total below zero once the line is written, so it is held within it.
std::int64_t ReadClosed(const tprofiler& p, const std::string& key, std::int64_t total,
                        const std::function<void(const std::string&)>& trace) {
    const std::int64_t closed = p.readint64(key, 0);
    if (closed >= 0 && closed <= total) {
        return closed;
    }
    // With a total of 500, a stored 700 is held to 500 and a stored -3 becomes 0; both are traced.
    trace("{Zimo} - Stored " + key + " is out of range; read as " +
          std::to_string(closed < 0 ? 0 : total));
    return closed < 0 ? 0 : total;
}

// The waiting lines are kept in one value, a tab between two: no bill log line holds one.
PendingBill ReadPendingBill(const tprofiler& p, const std::string& prefix, BillTotals running,
                            const std::function<void(const std::string&)>& trace) {
    PendingBill pending;
    const std::string lines = p.readstring(prefix + "billlog", "");
    // The empty check matters: without it an empty value would yield one empty line and look like
    // a waiting month. For "a\tb", start goes 0, 2, 4 and the loop ends past size 3, having pushed
    // "a" and "b". When find returns npos, min turns it into the end of the string.
    for (std::size_t start = 0; !lines.empty() && start <= lines.size();) {
        const std::size_t tab = std::min(lines.find('\t', start), lines.size());
        pending.lines.push_back(lines.substr(start, tab - start));
        start = tab + 1;
    }
    if (!pending.empty()) {
        // The profile does not record whether these lines had reached the log before the save, so
        // after a load they count as possibly logged.
        pending.maybelogged = true;
        pending.closedseconds = ReadClosed(p, prefix + "closedtime", running.seconds, trace);
        pending.closedyen = ReadClosed(p, prefix + "closedbill", running.yen, trace);
    }
    return pending;
}

// Written only while something waits, or to clear what an earlier save left.
void WritePendingBill(tprofiler& p, const std::string& prefix, const PendingBill& pending) {
    // When nothing waits but the profile still holds lines, the code goes on and overwrites them
    // with an empty value; otherwise the next load would bring them back.
    if (pending.empty() && p.readstring(prefix + "billlog", "").empty()) {
        return;
    }
    std::string lines;
    for (std::size_t i = 0; i < pending.lines.size(); ++i) {
        lines += (i == 0 ? "" : "\t") + pending.lines[i];
    }
    p.writestring(prefix + "billlog", lines);
    p.writeint64(prefix + "closedtime", pending.closedseconds);
    p.writeint64(prefix + "closedbill", pending.closedyen);
}

void ReadEntry(const tprofiler& p, const SettingEntry& e, MonitorSettings& s, int today,
               int thismonth, const std::function<void(const std::string&)>& trace) {
    switch (e.kind) {
    case SettingKind::Number:
    case SettingKind::Choice:
        SetIntegerSetting(s, e.id, p.readinteger(e.key, e.fallback));
        break;
    case SettingKind::Flag:
        SetIntegerSetting(s, e.id, p.readbool(e.key, e.fallback != 0) ? 1 : 0);
        break;
    case SettingKind::Total:
        // The entry's kind must agree with the pointer type held in member, or std::get throws.
        s.*std::get<std::int64_t StoredSettings::*>(e.member) = ReadTotal(p, e.key, trace);
        break;
    case SettingKind::Text:
        TextSetting(s, e.id) = p.readstring(e.key, "");
        break;
    case SettingKind::CheckDay:
    case SettingKind::CheckMonth:
    case SettingKind::CheckYear: {
        // A profile without a stored day or month gets the current one, while a missing year takes
        // the table's fallback.
        const int fallback = e.kind == SettingKind::CheckDay     ? today
                             : e.kind == SettingKind::CheckMonth ? thismonth
                                                                 : e.fallback;
        s.*std::get<int StoredSettings::*>(e.member) = p.readinteger(e.key, fallback);
        break;
    }
    case SettingKind::WindowSize:
        break; // the window reads its own size
    }
}

void WriteEntry(tprofiler& p, const SettingEntry& e, const MonitorSettings& s,
                const CheckDate& today, const StoredClientSize& size) {
    switch (e.kind) {
    case SettingKind::Number:
    case SettingKind::Choice:
        p.writeinteger(e.key, IntegerSetting(s, e.id));
        break;
    case SettingKind::Flag:
        p.writebool(e.key, IntegerSetting(s, e.id) != 0);
        break;
    case SettingKind::Total:
        p.writeint64(e.key, s.*std::get<std::int64_t StoredSettings::*>(e.member));
        break;
    case SettingKind::Text:
        p.writestring(e.key, TextSetting(s, e.id));
        break;
    case SettingKind::CheckDay:
        // The check date comes from the caller's date, not from the settings, so a save stamps the
        // profile with that day.
        p.writeinteger(e.key, today.day);
        break;
    case SettingKind::CheckMonth:
        p.writeinteger(e.key, today.month);
        break;
    case SettingKind::CheckYear:
        p.writeinteger(e.key, today.year);
        break;
    case SettingKind::WindowSize:
        if (e.id == Setting::clientheight) {
            p.writeinteger(e.key, size.clientheight);
        } else if (size.writewidth) {
            p.writeinteger(e.key, size.clientwidth);
        }
        break;
    }
}

} // namespace

MonitorSettings ReadMonitorSettings(const tprofiler& p, int today, int thismonth,
                                    const std::function<void(const std::string&)>& trace) {
    MonitorSettings s;
    for (const SettingEntry& e : SettingTable()) {
        ReadEntry(p, e, s, today, thismonth, trace);
    }
    // This must stay after the loop: the running totals passed here are the upper limits for the
    // closed amounts, and before the loop they would not yet hold the stored values.
    s.pendingtel = ReadPendingBill(p, "pendingtel", {s.totalteltime, s.totaltelbill}, trace);
    s.pendingprovider =
        ReadPendingBill(p, "pendingprovider", {s.totalprovidertime, s.totalproviderbill}, trace);
    return s;
}

void WriteMonitorSettings(tprofiler& p, const MonitorSettings& s, int today, int thismonth,
                          int thisyear, const StoredClientSize& size) {
    for (const SettingEntry& e : SettingTable()) {
        WriteEntry(p, e, s, {today, thismonth, thisyear}, size);
    }
    WritePendingBill(p, "pendingtel", s.pendingtel);
    WritePendingBill(p, "pendingprovider", s.pendingprovider);
}

} // namespace zimo
