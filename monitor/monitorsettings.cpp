// SPDX-License-Identifier: GPL-3.0-or-later
#include "monitor/monitorsettings.h"

#include "core/profiler.h"

namespace zimo {

namespace {

std::string Indexed(const char* key, int i) {
    return key + std::to_string(i);
}

std::int64_t ReadTotal(const tprofiler& p, const char* key,
                       const std::function<void(const std::string&)>& trace) {
    if (!p.haskey(key)) {
        return 0;
    }
    const std::int64_t total = p.readint64(key, -1);
    if (total >= 0) {
        return total;
    }
    trace(std::string("{Zimo} - Stored ") + key + " is out of range; read as 0");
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
    trace("{Zimo} - Stored " + key + " is out of range; read as " +
          std::to_string(closed < 0 ? 0 : total));
    return closed < 0 ? 0 : total;
}

// The waiting lines are kept in one value, a tab between two: no bill log line holds one.
PendingBill ReadPendingBill(const tprofiler& p, const std::string& prefix, BillTotals running,
                            const std::function<void(const std::string&)>& trace) {
    PendingBill pending;
    const std::string lines = p.readstring(prefix + "billlog", "");
    for (std::size_t start = 0; !lines.empty() && start <= lines.size();) {
        const std::size_t tab = std::min(lines.find('\t', start), lines.size());
        pending.lines.push_back(lines.substr(start, tab - start));
        start = tab + 1;
    }
    if (!pending.empty()) {
        pending.maybelogged = true;
        pending.closedseconds = ReadClosed(p, prefix + "closedtime", running.seconds, trace);
        pending.closedyen = ReadClosed(p, prefix + "closedbill", running.yen, trace);
    }
    return pending;
}

// Written only while something waits, or to clear what an earlier save left.
void WritePendingBill(tprofiler& p, const std::string& prefix, const PendingBill& pending) {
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

} // namespace

MonitorSettings ReadMonitorSettings(const tprofiler& p, int today, int thismonth,
                                    const std::function<void(const std::string&)>& trace) {
    MonitorSettings s;
    s.currentelementindex = p.readinteger("currentelementindex", s.currentelementindex);
    s.autodisconnect = p.readbool("autodisconnect", s.autodisconnect);
    s.autodisconnecttime = p.readinteger("autodisconnecttime", s.autodisconnecttime);
    s.autoconnect = p.readbool("autoconnect", s.autoconnect);
    s.autoconnecttime = p.readinteger("autoconnecttime", s.autoconnecttime);
    s.shutdownatautodisconnect = p.readbool("shutdownatautodisconnect", false);
    s.lowflowcautionlimitcount =
        p.readinteger("lowflowcautionlimitcount", s.lowflowcautionlimitcount);
    s.lowflowcautionlimitrate = p.readinteger("lowflowcautionlimitrate", s.lowflowcautionlimitrate);
    s.noflowoperationtype = p.readinteger("noflowoperationtype", s.noflowoperationtype);
    s.noflowlimitcount = p.readinteger("noflowlimitcount", s.noflowlimitcount);
    s.totalteltime = ReadTotal(p, "totalteltime", trace);
    s.totalprovidertime = ReadTotal(p, "totalprovidertime", trace);
    s.totaltelbill = ReadTotal(p, "totaltelbill", trace);
    s.totalproviderbill = ReadTotal(p, "totalproviderbill", trace);
    s.lastday = p.readinteger("lastday", today);
    s.lastmonth = p.readinteger("lastmonth", thismonth);
    s.lastyear = p.readinteger("lastyear", 0);
    s.telresetday = p.readinteger("telresetday", s.telresetday);
    s.providerresetday = p.readinteger("providerresetday", s.providerresetday);
    s.panelcontroltimerinterval = p.readinteger(PanelTimerIntervalKey, s.panelcontroltimerinterval);
    s.rasratepanelvisible = p.readbool("rasratepanelvisible", true);
    s.wavefileatlowflow = p.readstring("wavefileatlowflow", "");
    s.wavefileatconnected = p.readstring("wavefileatconnected", "");
    s.wavefileatdisconnected = p.readstring("wavefileatdisconnected", "");
    for (int i = 0; i < 4; ++i) {
        s.executablefileatconnected[i] = p.readstring(Indexed("executablefileatconnected", i), "");
        s.executablefileatdisconnected[i] =
            p.readstring(Indexed("executablefileatdisconnected", i), "");
    }
    s.vertical = p.readbool("vertical", false);
    s.paneldisplaymode = p.readbool("paneldisplaymode", false);
    s.pendingtel = ReadPendingBill(p, "pendingtel", {s.totalteltime, s.totaltelbill}, trace);
    s.pendingprovider =
        ReadPendingBill(p, "pendingprovider", {s.totalprovidertime, s.totalproviderbill}, trace);
    return s;
}

void WriteMonitorSettings(tprofiler& p, const MonitorSettings& s, int today, int thismonth,
                          int thisyear, const StoredClientSize& size) {
    p.writeinteger("autodisconnecttime", s.autodisconnecttime);
    p.writebool("autodisconnect", s.autodisconnect);
    p.writeinteger("autoconnecttime", s.autoconnecttime);
    p.writebool("autoconnect", s.autoconnect);
    p.writeinteger(PanelTimerIntervalKey, s.panelcontroltimerinterval);
    p.writebool("shutdownatautodisconnect", s.shutdownatautodisconnect);
    p.writebool("vertical", s.vertical);
    p.writeinteger("lowflowcautionlimitrate", s.lowflowcautionlimitrate);
    p.writeinteger("lowflowcautionlimitcount", s.lowflowcautionlimitcount);
    p.writeinteger("noflowoperationtype", s.noflowoperationtype);
    p.writeinteger("noflowlimitcount", s.noflowlimitcount);
    p.writeinteger("telresetday", s.telresetday);
    p.writeinteger("providerresetday", s.providerresetday);
    p.writeinteger("currentelementindex", s.currentelementindex);
    p.writeinteger("lastday", today);
    p.writeinteger("lastmonth", thismonth);
    p.writeinteger("lastyear", thisyear);
    if (size.writewidth) {
        p.writeinteger("clientwidth", size.clientwidth);
    }
    p.writeinteger("clientheight", size.clientheight);
    p.writebool("rasratepanelvisible", s.rasratepanelvisible);
    p.writebool("paneldisplaymode", s.paneldisplaymode);
    p.writeint64("totalteltime", s.totalteltime);
    p.writeint64("totalprovidertime", s.totalprovidertime);
    p.writeint64("totaltelbill", s.totaltelbill);
    p.writeint64("totalproviderbill", s.totalproviderbill);
    p.writestring("wavefileatlowflow", s.wavefileatlowflow);
    p.writestring("wavefileatconnected", s.wavefileatconnected);
    p.writestring("wavefileatdisconnected", s.wavefileatdisconnected);
    for (int i = 0; i < 4; ++i) {
        p.writestring(Indexed("executablefileatconnected", i), s.executablefileatconnected[i]);
    }
    for (int i = 0; i < 4; ++i) {
        p.writestring(Indexed("executablefileatdisconnected", i),
                      s.executablefileatdisconnected[i]);
    }
    WritePendingBill(p, "pendingtel", s.pendingtel);
    WritePendingBill(p, "pendingprovider", s.pendingprovider);
}

} // namespace zimo
