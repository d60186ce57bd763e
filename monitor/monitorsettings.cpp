#include "monitor/monitorsettings.h"

#include <charconv>

#include "core/profiler.h"

namespace zimo {

namespace {

std::string Indexed(const char* key, int i) {
    return key + std::to_string(i);
}

std::int64_t ReadInt64(const tprofiler& p, const std::string& key) {
    const std::string text = p.readstring(key, "");
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() ? value : 0;
}

// The waiting lines are kept in one value, a tab between two: no bill log line holds one.
PendingBill ReadPendingBill(const tprofiler& p, const std::string& prefix) {
    PendingBill pending;
    const std::string lines = p.readstring(prefix + "billlog", "");
    for (std::size_t start = 0; !lines.empty() && start <= lines.size();) {
        const std::size_t tab = std::min(lines.find('\t', start), lines.size());
        pending.lines.push_back(lines.substr(start, tab - start));
        start = tab + 1;
    }
    pending.closedseconds = ReadInt64(p, prefix + "closedtime");
    pending.closedyen = ReadInt64(p, prefix + "closedbill");
    return pending;
}

// Written only while something waits, or to clear what an earlier save left.
void WritePendingBill(tprofiler& p, const std::string& prefix, const PendingBill& pending) {
    if (pending.empty() && p.readstring(prefix + "billlog", "").empty()) {
        return;
    }
    std::string lines;
    for (const auto& line : pending.lines) {
        lines += (lines.empty() ? "" : "\t") + line;
    }
    p.writestring(prefix + "billlog", lines);
    p.writestring(prefix + "closedtime", std::to_string(pending.closedseconds));
    p.writestring(prefix + "closedbill", std::to_string(pending.closedyen));
}

} // namespace

MonitorSettings ReadMonitorSettings(const tprofiler& p, int today, int thismonth) {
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
    s.totalteltime = p.readinteger("totalteltime", 0);
    s.totalprovidertime = p.readinteger("totalprovidertime", 0);
    s.totaltelbill = p.readinteger("totaltelbill", 0);
    s.totalproviderbill = p.readinteger("totalproviderbill", 0);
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
    s.pendingtel = ReadPendingBill(p, "pendingtel");
    s.pendingprovider = ReadPendingBill(p, "pendingprovider");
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
    p.writeinteger("totalteltime", s.totalteltime);
    p.writeinteger("totalprovidertime", s.totalprovidertime);
    p.writeinteger("totaltelbill", s.totaltelbill);
    p.writeinteger("totalproviderbill", s.totalproviderbill);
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
