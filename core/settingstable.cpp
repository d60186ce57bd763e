// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/settingstable.h"

#include <stdexcept>

namespace zimo {

namespace {

using S = StoredSettings;
using K = SettingKind;

// Ties each Setting to its profile key, kind, member and default in one constant table, so that
// other code can reach a setting by its id. Small builder functions make most rows, and SettingOf
// picks a row by using the id as an index, which a compile-time check on the order makes valid.
// The constructor of StoredSettings fills in defaults from the same rows. The getters and setters
// follow the row's pointer to member into the settings they are given, and end in WrongKind when
// the kind does not fit.
constexpr SettingEntry Number(Setting id, const char* key, int S::*member, int fallback) {
    return {id, key, K::Number, member, fallback};
}

// A row has one int for the default of every kind, so a flag's is kept as 1 or 0 and turned back
// with != 0 in the constructor.
constexpr SettingEntry Flag(Setting id, const char* key, bool S::*member, bool fallback) {
    return {id, key, K::Flag, member, fallback ? 1 : 0};
}

// The row names no default, and the constructor has no branch for 64-bit members, so the table
// does not set a total's starting value.
constexpr SettingEntry Total(Setting id, const char* key, std::int64_t S::*member) {
    return {id, key, K::Total, member};
}

constexpr SettingEntry Text(Setting id, const char* key, std::string S::*member) {
    return {id, key, K::Text, member};
}

// Four rows share one array member, and index, 0 to 3, picks the element. The 0 before it only
// fills the place of the default. The kind is the same as for a plain text, so TextOf has to tell
// the two apart by the member's type.
constexpr SettingEntry Program(Setting id, const char* key, std::array<std::string, 4> S::*member,
                               int index) {
    return {id, key, K::Text, member, 0, index};
}

// The row has a key but no member, which monostate stands for: the constructor passes over it, and
// both IntegerSetting and TextSetting throw for it.
constexpr SettingEntry WindowSize(Setting id, const char* key) {
    return {id, key, K::WindowSize, std::monostate{}};
}

using enum Setting;

// The rows must stand in the order of the enumerators, so a new setting needs its row at the
// matching place. The key is written out because it can differ from the enumerator, as in
// "panelcontroltimer_interval". Rows of the CheckDay, CheckMonth and CheckYear kinds are refused
// by IntegerSetting and SetIntegerSetting, which know only Number, Flag and Choice.
constexpr SettingEntry Table[] = {
    Number(autodisconnecttime, "autodisconnecttime", &S::autodisconnecttime, 8),
    Flag(autodisconnect, "autodisconnect", &S::autodisconnect, false),
    Number(autoconnecttime, "autoconnecttime", &S::autoconnecttime, 23),
    Flag(autoconnect, "autoconnect", &S::autoconnect, false),
    Number(panelcontroltimerinterval, "panelcontroltimer_interval", &S::panelcontroltimerinterval,
           33),
    Flag(shutdownatautodisconnect, "shutdownatautodisconnect", &S::shutdownatautodisconnect, false),
    Flag(vertical, "vertical", &S::vertical, false),
    Number(lowflowcautionlimitrate, "lowflowcautionlimitrate", &S::lowflowcautionlimitrate, 3072),
    Number(lowflowcautionlimitcount, "lowflowcautionlimitcount", &S::lowflowcautionlimitcount, 10),
    {noflowoperationtype, "noflowoperationtype", K::Choice, &S::noflowoperationtype,
     static_cast<int>(NoFlowOperation::None)},
    Number(noflowlimitcount, "noflowlimitcount", &S::noflowlimitcount, 0),
    Number(telresetday, "telresetday", &S::telresetday, 1),
    Number(providerresetday, "providerresetday", &S::providerresetday, 1),
    Number(currentelementindex, "currentelementindex", &S::currentelementindex, -1),
    {lastday, "lastday", K::CheckDay, &S::lastday},
    {lastmonth, "lastmonth", K::CheckMonth, &S::lastmonth},
    {lastyear, "lastyear", K::CheckYear, &S::lastyear, 0},
    WindowSize(clientwidth, "clientwidth"),
    WindowSize(clientheight, "clientheight"),
    Flag(rasratepanelvisible, "rasratepanelvisible", &S::rasratepanelvisible, true),
    Flag(paneldisplaymode, "paneldisplaymode", &S::paneldisplaymode, false),
    Total(totalteltime, "totalteltime", &S::totalteltime),
    Total(totalprovidertime, "totalprovidertime", &S::totalprovidertime),
    Total(totaltelbill, "totaltelbill", &S::totaltelbill),
    Total(totalproviderbill, "totalproviderbill", &S::totalproviderbill),
    Text(wavefileatlowflow, "wavefileatlowflow", &S::wavefileatlowflow),
    Text(wavefileatconnected, "wavefileatconnected", &S::wavefileatconnected),
    Text(wavefileatdisconnected, "wavefileatdisconnected", &S::wavefileatdisconnected),
    Program(executablefileatconnected0, "executablefileatconnected0", &S::executablefileatconnected,
            0),
    Program(executablefileatconnected1, "executablefileatconnected1", &S::executablefileatconnected,
            1),
    Program(executablefileatconnected2, "executablefileatconnected2", &S::executablefileatconnected,
            2),
    Program(executablefileatconnected3, "executablefileatconnected3", &S::executablefileatconnected,
            3),
    Program(executablefileatdisconnected0, "executablefileatdisconnected0",
            &S::executablefileatdisconnected, 0),
    Program(executablefileatdisconnected1, "executablefileatdisconnected1",
            &S::executablefileatdisconnected, 1),
    Program(executablefileatdisconnected2, "executablefileatdisconnected2",
            &S::executablefileatdisconnected, 2),
    Program(executablefileatdisconnected3, "executablefileatdisconnected3",
            &S::executablefileatdisconnected, 3),
};

// The first row must have id 0, the next 1 and so on, so a swapped row or a gap fails at the first
// mismatch. Rows missing at the end would pass the loop, hence the comparison of the count with
// the last enumerator. That enumerator is named here by hand: one added after it must take its
// place, or its missing row goes unnoticed.
constexpr bool InEnumOrder() {
    int row = 0;
    for (const SettingEntry& e : Table) {
        if (static_cast<int>(e.id) != row++) {
            return false;
        }
    }
    return row == static_cast<int>(executablefileatdisconnected3) + 1;
}
static_assert(InEnumOrder(), "row i of the table is Setting i");

// Being noreturn, this can be the last statement of a function that returns a value or a
// reference, with no return after it.
[[noreturn]] void WrongKind(Setting id, const char* wanted) {
    throw std::invalid_argument(std::string(SettingKey(id)) + " is not " + wanted);
}

// Gives a pointer to the pointer to member in the row, or null when the row holds another type. It
// does not throw, so callers can try one type after another.
template <typename Member> auto* MemberOf(const SettingEntry& e) {
    return std::get_if<Member>(&e.member);
}

// The text a row stands for, in settings const or not.
template <typename Settings> auto& TextOf(Settings& s, Setting id) {
    const SettingEntry& e = SettingOf(id);
    if (const auto* text = MemberOf<std::string S::*>(e)) {
        // Reads as s.*(*text): the inner star gets the pointer to member out of the variant, and
        // .* applies it to s.
        return s.**text;
    }
    if (const auto* list = MemberOf<std::array<std::string, 4> S::*>(e)) {
        // The parentheses are needed because [] binds more tightly than .* does.
        return (s.**list)[e.index];
    }
    WrongKind(id, "a text");
}

} // namespace

// Goes by the member's type and not by the kind, so every row with an int member gets its
// fallback: autodisconnecttime becomes 8 and currentelementindex -1. Rows with text, 64-bit or no
// members match no branch and are left alone.
StoredSettings::StoredSettings() {
    StoredSettings& s = *this;
    for (const SettingEntry& e : Table) {
        if (const auto* m = MemberOf<int S::*>(e)) {
            s.*(*m) = e.fallback;
        } else if (const auto* b = MemberOf<bool S::*>(e)) {
            s.*(*b) = e.fallback != 0;
        } else if (const auto* c = MemberOf<NoFlowOperation S::*>(e)) {
            s.*(*c) = static_cast<NoFlowOperation>(e.fallback);
        }
    }
}

std::span<const SettingEntry> SettingTable() {
    return Table;
}

// There is no range check, so id must be an enumerator that has a row. The reference stays valid
// for the whole run, since the table is a constant.
const SettingEntry& SettingOf(Setting id) {
    return Table[static_cast<int>(id)];
}

int IntegerSetting(const StoredSettings& s, Setting id) {
    const SettingEntry& e = SettingOf(id);
    // The kind is tested before std::get, which would throw its own exception if the row held
    // another member type. A kind none of the three tests accepts ends in WrongKind with the key
    // in the message.
    if (e.kind == K::Number) {
        return s.*std::get<int S::*>(e.member);
    }
    if (e.kind == K::Flag) {
        return s.*std::get<bool S::*>(e.member) ? 1 : 0;
    }
    if (e.kind == K::Choice) {
        return static_cast<int>(s.*std::get<NoFlowOperation S::*>(e.member));
    }
    WrongKind(id, "a number");
}

void SetIntegerSetting(StoredSettings& s, Setting id, int value) {
    const SettingEntry& e = SettingOf(id);
    if (e.kind == K::Number) {
        s.*std::get<int S::*>(e.member) = value;
    } else if (e.kind == K::Flag) {
        // Any value but 0 sets the flag, so a 5 written here reads back as 1.
        s.*std::get<bool S::*>(e.member) = value != 0;
    } else if (e.kind == K::Choice) {
        // The number is cast as it is, so the caller must pass one that stands for a
        // NoFlowOperation.
        s.*std::get<NoFlowOperation S::*>(e.member) = static_cast<NoFlowOperation>(value);
    } else {
        WrongKind(id, "a number");
    }
}

// The reference points into s: assigning to it changes the setting directly, and it must not
// outlive s. An id that is not a text throws.
std::string& TextSetting(StoredSettings& s, Setting id) {
    return TextOf(s, id);
}

const std::string& TextSetting(const StoredSettings& s, Setting id) {
    return TextOf(s, id);
}

} // namespace zimo
