// SPDX-License-Identifier: GPL-3.0-or-later
#include <utility>
#include <vector>

#include "core/profiler.h"
#include "fuzz/monitorproperties.h"
#include "fuzz/property.h"
#include "monitor/monitorsettings.h"

namespace zimo::fuzz {

namespace {

// Checks that monitor settings read from any file are within range and survive being written.
// MonitorSettingsProperty reads the input into a first MonitorSettings, has CheckRanges judge it,
// writes it back and reads a second one from the new file. FieldsOf turns both into lists of named
// texts, which are compared entry by entry. Writing the second must then leave the same bytes in
// the file.
constexpr const char* kName = "profile_mainform";
// A fixed day and month make the same input read the same on whatever day the check runs.
constexpr int kToday = 15;
constexpr int kThisMonth = 6;

using Field = std::pair<std::string, std::string>;

// The brackets keep the borders between lines visible: "a" and "b" give "[a][b]", while the single
// line "ab" gives "[ab]".
void AddPending(std::vector<Field>& f, const std::string& prefix, const PendingBill& p) {
    std::string lines;
    for (const auto& line : p.lines) {
        lines += "[" + line + "]";
    }
    f.emplace_back(prefix + " lines", lines);
    f.emplace_back(prefix + " closed",
                   std::to_string(p.closedseconds) + " s " + std::to_string(p.closedyen) + " yen");
}

// Reads one setting in the way its kind demands. For totals and check dates, std::get throws if
// the entry's member is not of the type its kind asks for, so kind and member must agree in the
// table.
std::string ValueOf(const MonitorSettings& s, const SettingEntry& e) {
    switch (e.kind) {
    case SettingKind::Number:
    case SettingKind::Choice:
    case SettingKind::Flag:
        return std::to_string(IntegerSetting(s, e.id));
    case SettingKind::Total:
        return std::to_string(s.*std::get<std::int64_t StoredSettings::*>(e.member));
    case SettingKind::Text:
        return TextSetting(s, e.id);
    case SettingKind::CheckDay:
    case SettingKind::CheckMonth:
    case SettingKind::CheckYear:
        return std::to_string(s.*std::get<int StoredSettings::*>(e.member));
    // FieldsOf leaves this kind out, so its empty text is not compared. A new kind needs a case of
    // its own above, or its changes would go unseen.
    case SettingKind::WindowSize:
        break;
    }
    return {};
}

// Every setting by its key, as text, so two readings compare field by field.
std::vector<Field> FieldsOf(const MonitorSettings& s) {
    std::vector<Field> f;
    // The order comes from the table and not from the values, so the same index means the same
    // setting in two lists.
    for (const SettingEntry& e : SettingTable()) {
        if (e.kind != SettingKind::WindowSize) {
            f.emplace_back(e.key, ValueOf(s, e));
        }
    }
    AddPending(f, "pendingtel", s.pendingtel);
    AddPending(f, "pendingprovider", s.pendingprovider);
    return f;
}

// Waiting lines go to the bill log, where a tab or a line break would make other lines,
// and what they close is part of the running totals.
std::string CheckPending(const char* kind, const PendingBill& p, std::int64_t seconds,
                         std::int64_t yen) {
    for (const auto& line : p.lines) {
        if (HoldsLineBreak(line) || line.find('\t') != std::string::npos) {
            return std::string("a waiting ") + kind + " line holds a tab or a line break";
        }
    }
    // The closed amounts are checked only while something is waiting. With a running total of 500
    // s, a closed time of 600 s is broken and one of 500 s still passes.
    if (!p.empty() && (p.closedseconds < 0 || p.closedseconds > seconds || p.closedyen < 0 ||
                       p.closedyen > yen)) {
        return std::string("the waiting ") + kind + " month closed " +
               std::to_string(p.closedseconds) + " s and " + std::to_string(p.closedyen) +
               " yen of running totals of " + std::to_string(seconds) + " s and " +
               std::to_string(yen) + " yen";
    }
    return {};
}

std::string CheckRanges(const MonitorSettings& s) {
    for (const std::int64_t total :
         {s.totalteltime, s.totalprovidertime, s.totaltelbill, s.totalproviderbill}) {
        if (total < 0) {
            return "a month's total read as negative";
        }
    }
    // The joined waiting lines are among these values, so a line break in one is reported here,
    // before CheckPending looks at it.
    for (const auto& [name, value] : FieldsOf(s)) {
        if (HoldsLineBreak(value)) {
            return name + " holds a line break or a zero byte";
        }
    }
    if (std::string broken =
            CheckPending("telephone", s.pendingtel, s.totalteltime, s.totaltelbill);
        !broken.empty()) {
        return broken;
    }
    return CheckPending("provider", s.pendingprovider, s.totalprovidertime, s.totalproviderbill);
}

// Both readings use the same day and month and ignore what the callback is told, so a difference
// between them comes from the file.
MonitorSettings ReadBack(const tprofiler& p) {
    return ReadMonitorSettings(p, kToday, kThisMonth, [](const std::string&) {});
}

// Writes the settings as the monitor saves them; the day of the check is the one read,
// so that nothing but the settings themselves can differ.
WriteError WriteBack(tprofiler& p, const MonitorSettings& s) {
    WriteMonitorSettings(p, s, s.lastday, s.lastmonth, s.lastyear, {});
    return p.save();
}

} // namespace

std::string MonitorSettingsProperty(const std::string& input, const std::string& folder) {
    if (const WriteError e = WriteFileAtomically(folder + kName, input)) {
        return "cannot set up the file: " + *e;
    }
    MonitorSettings first;
    {
        tprofiler p(kName, folder);
        if (!p.readerror().empty()) {
            return "a regular file was not read: " + p.readerror();
        }
        first = ReadBack(p);
        // The ranges are checked before anything is written, so a failure here belongs to the
        // reading alone.
        if (std::string broken = CheckRanges(first); !broken.empty()) {
            return broken;
        }
        if (const WriteError e = WriteBack(p, first)) {
            return "the settings cannot be saved: " + *e;
        }
    }
    // Kept before the second write replaces the file.
    const std::string saved = ReadWholeFile(folder + kName).value_or("<missing>");
    tprofiler p(kName, folder);
    const MonitorSettings second = ReadBack(p);
    const std::vector<Field> before = FieldsOf(first);
    const std::vector<Field> after = FieldsOf(second);
    // Both lists have one entry for each compared setting plus four for the waiting bills, so one
    // index serves both.
    for (std::size_t i = 0; i < before.size(); ++i) {
        if (before[i].second != after[i].second) {
            return Changed(before[i].first + " written and read again", before[i].second,
                           after[i].second);
        }
    }
    // Writes what was read back, not the first settings. Comparing whole files also covers
    // whatever they hold besides the compared fields.
    if (const WriteError e = WriteBack(p, second)) {
        return "the settings cannot be saved again: " + *e;
    }
    if (ReadWholeFile(folder + kName).value_or("<missing>") != saved) {
        return "saving the same settings again wrote another file";
    }
    return {};
}

} // namespace zimo::fuzz
