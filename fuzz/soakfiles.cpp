// SPDX-License-Identifier: GPL-3.0-or-later
#include "fuzz/soakfiles.h"

#include <algorithm>
#include <dirent.h>
#include <set>
#include <sys/stat.h>

#include "core/profiler.h"
#include "core/settingstable.h"
#include "core/text.h"
#include "fuzz/billrow.h"
#include "monitor/monthlyreset.h"
#include "tariff/servicelist.h"

namespace zimo::fuzz {

namespace {

constexpr const char* kProfile = "profile_mainform";

// The regular files of a folder, without the hidden parts of writes in progress.
std::vector<std::string> StoredFiles(const std::string& folder) {
    std::vector<std::string> names;
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) {
        return names;
    }
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        struct stat st {};
        if (name[0] != '.' && stat((folder + name).c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
            names.push_back(name);
        }
    }
    closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

std::set<std::string> KeysOf(const Lines& lines) {
    std::set<std::string> keys;
    for (const auto& line : lines) {
        keys.insert(line.substr(0, line.find(',')));
    }
    return keys;
}

// A complete save of a profile: whole lines of key and value, and every key that a
// complete save of it held.
std::string CheckProfile(const std::string& text, const std::optional<std::string>& reference) {
    if (!text.empty() && text.substr(text.size() - 2) != "\r\n") {
        return "the last line is cut";
    }
    const Lines lines = SplitProfileLines(text);
    for (const auto& line : lines) {
        if (line.find(',') == std::string::npos) {
            return "a line without a value: " + line;
        }
    }
    if (reference) {
        const std::set<std::string> have = KeysOf(lines);
        for (const auto& key : KeysOf(SplitProfileLines(*reference))) {
            if (have.count(key) == 0) {
                return "the key " + key + " is missing";
            }
        }
    }
    return {};
}

// Whether text is the start of one of the waiting lines.
bool StartsAWaitingLine(const std::string& text, const Lines& waiting) {
    return std::any_of(waiting.begin(), waiting.end(), [&](const std::string& line) {
        return (line + "\r\n").rfind(text, 0) == 0;
    });
}

// The old log, byte for byte, with whole bill lines after it. A kill during an append may
// have cut its last line short: that part is the start of a line the profile still has
// waiting, and the next start either finishes it or leaves it as a short line and starts
// a line of its own.
std::string CheckBillLog(const std::string& text, const std::optional<std::string>& old,
                         const Lines& waiting) {
    const std::string before = old.value_or("");
    if (text.compare(0, before.size(), before) != 0) {
        return "the old bytes are not all kept";
    }
    // From the old log's last line on, which may be one that a kill cut short.
    const std::size_t lastline =
        before.rfind('\n') == std::string::npos ? 0 : before.rfind('\n') + 1;
    const std::string oldcut = before.substr(lastline);
    const std::string grown = text.substr(lastline);
    const std::size_t end = grown.rfind("\r\n");
    const std::string cut = end == std::string::npos ? grown : grown.substr(end + 2);
    if (!cut.empty() && cut != oldcut && !StartsAWaitingLine(cut, waiting)) {
        return "the last line is cut, and is no start of a waiting line";
    }
    const Lines lines = SplitLines(grown.substr(0, grown.size() - cut.size()));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        BillRow row;
        if (!(i == 0 && !oldcut.empty() && lines[i] == oldcut) && !ReadBillRow(lines[i], row)) {
            return "a new line is not a bill line: " + lines[i];
        }
    }
    return {};
}

std::string CheckFile(const std::string& name, const std::string& text,
                      const std::optional<std::string>& old,
                      const std::optional<std::string>& reference, const Lines& waiting) {
    if (old && text == *old) {
        return {};
    }
    if (name == "element_raslist" || name == "simulated_line") {
        return "changed, though nothing in it changed";
    }
    if (name == "log_bill") {
        return CheckBillLog(text, old, waiting);
    }
    if (name.rfind("profile_", 0) == 0) {
        return CheckProfile(text, reference);
    }
    return !text.empty() && text.substr(text.size() - 2) != "\r\n" ? "the last line is cut" : "";
}

int CountKind(const Lines& lines, const std::string& kind) {
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
        BillRow row;
        return ReadBillRow(l, row) && row.kind == kind;
    }));
}

Lines WaitingLines(const tprofiler& profile) {
    Lines waiting;
    for (const std::string prefix : {"pendingtel", "pendingprovider"}) {
        const std::string lines = profile.readstring(prefix + "billlog", "");
        FieldArray parts;
        const int n = lines.empty() ? 0 : SplitFields(lines, '\t', -1, parts);
        waiting.insert(waiting.end(), parts.begin(), parts.begin() + n);
    }
    return waiting;
}

// The log as the next start leaves it: the waiting lines added, as far as it does not
// end with them already.
std::string LogAfterNextStart(const std::string& log, const Lines& waiting) {
    const std::string lines = JoinLines(waiting);
    const std::size_t end = log.size() > lines.size() ? log.size() - lines.size() - 1 : 0;
    const std::size_t logged = LoggedPart(log.substr(end), lines);
    if (logged == lines.size()) {
        return log;
    }
    const bool ownline = logged == 0 && !log.empty() && log.back() != '\n';
    return log + (ownline ? "\r\n" : "") + lines.substr(logged);
}

// Every month the soak closed is logged once, or waits in the profile to be logged. Lines
// the log already ends with wait only until the next start, which knows them.
std::string CheckMonths(const std::string& folder, int resets, int thismonth) {
    const Lines log =
        SplitLines(LogAfterNextStart(ReadWholeFile(folder + "log_bill").value_or(""),
                                     WaitingLines(tprofiler(folder + kProfile, folder))));
    const int expected = resets - (MonthClosed(folder, thismonth) ? 0 : 1);
    for (const std::string kind : {"teltime", "providertime"}) {
        const int count = CountKind(log, kind);
        if (count != expected) {
            return std::to_string(count) + " " + kind + " months where the profile has closed " +
                   std::to_string(expected) +
                   (count > expected ? ": a month is logged twice, or will be at the next start"
                                     : ": a closed month is missing");
        }
    }
    return {};
}

} // namespace

std::vector<Damage> CheckStoredFiles(const std::string& folder, const std::string& before,
                                     const std::string& reference, int resets, int thismonth) {
    std::vector<Damage> found;
    const Lines waiting = WaitingLines(tprofiler(folder + kProfile, folder));
    const std::vector<std::string> now = StoredFiles(folder);
    for (const auto& name : StoredFiles(before)) {
        if (std::find(now.begin(), now.end(), name) == now.end()) {
            found.push_back({name, "lost"});
        }
    }
    for (const auto& name : now) {
        const FileContent content = ReadFile(folder + name);
        if (content.outcome != FileContent::Outcome::Read) {
            found.push_back({name, "cannot be read: " + content.error});
            continue;
        }
        const std::string why = CheckFile(name, content.text, ReadWholeFile(before + name),
                                          ReadWholeFile(reference + name), waiting);
        if (!why.empty()) {
            found.push_back({name, why});
        }
    }
    servicelist services(folder + "element_raslist");
    services.Load();
    if (!services.readerror().empty()) {
        found.push_back({"element_raslist", services.readerror()});
    }
    if (std::string why = CheckMonths(folder, resets, thismonth); !why.empty()) {
        found.push_back({"log_bill", why});
    }
    return found;
}

WriteError RewindLastCheck(const std::string& folder, int thismonth, int thisyear) {
    tprofiler profile(folder + kProfile, folder);
    if (!profile.readerror().empty()) {
        return profile.readerror();
    }
    profile.writeinteger(SettingKey(Setting::telresetday), 1);
    profile.writeinteger(SettingKey(Setting::providerresetday), 1);
    profile.writeinteger(SettingKey(Setting::lastday), 28);
    profile.writeinteger(SettingKey(Setting::lastmonth), thismonth == 1 ? 12 : thismonth - 1);
    profile.writeinteger(SettingKey(Setting::lastyear), thismonth == 1 ? thisyear - 1 : thisyear);
    return profile.save();
}

bool MonthClosed(const std::string& folder, int thismonth) {
    const tprofiler profile(folder + kProfile, folder);
    return profile.readinteger(SettingKey(Setting::lastmonth), 0) == thismonth;
}

} // namespace zimo::fuzz
