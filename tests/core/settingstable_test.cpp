// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/settingstable.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>

namespace zimo {
namespace {

// Walks the settings table and checks that the lookups and accessors built on it agree with its
// rows. The table ties a setting's id to its key and kind; text goes through one accessor pair,
// and numbers, choices and flags share an integer one. Tests work on a fresh StoredSettings, so
// nothing carries over between them. An accessor used on a setting of the wrong kind must throw
// and leave the stored value alone.
TEST(SettingsTable, EveryKeyIsOneRowOfItsOwn) {
    std::set<std::string> keys;
    for (const SettingEntry& e : SettingTable()) {
        EXPECT_TRUE(keys.insert(e.key).second) << e.key;
        // Addresses are compared, not contents: the lookup must give the table's own row. Two rows
        // with one id would fail here, since the lookup can return only one of them.
        EXPECT_EQ(&SettingOf(e.id), &e) << e.key;
    }
}

// Each text row reaches its own member: a row pointing at another would lose that one.
TEST(SettingsTable, EveryTextRowReachesItsOwnMember) {
    StoredSettings s;
    for (const SettingEntry& e : SettingTable()) {
        if (e.kind == SettingKind::Text) {
            // The key serves as the value, so a member filled through the wrong row shows another
            // row's name below.
            TextSetting(s, e.id) = e.key;
        }
    }
    EXPECT_EQ(s.wavefileatlowflow, "wavefileatlowflow");
    EXPECT_EQ(s.wavefileatconnected, "wavefileatconnected");
    EXPECT_EQ(s.wavefileatdisconnected, "wavefileatdisconnected");
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(s.executablefileatconnected[i], "executablefileatconnected" + std::to_string(i));
        EXPECT_EQ(s.executablefileatdisconnected[i],
                  "executablefileatdisconnected" + std::to_string(i));
    }
}

TEST(SettingsTable, NumbersChoicesAndFlagsGoThroughOneInteger) {
    StoredSettings s;
    // A flag keeps only zero or not zero: the 5 stored here reads back as 1.
    SetIntegerSetting(s, Setting::autoconnect, 5);
    SetIntegerSetting(s, Setting::noflowoperationtype, 2);
    SetIntegerSetting(s, Setting::lowflowcautionlimitrate, 4096);
    EXPECT_TRUE(s.autoconnect);
    EXPECT_EQ(s.noflowoperationtype, NoFlowOperation::Disconnect);
    EXPECT_EQ(s.lowflowcautionlimitrate, 4096);
    EXPECT_EQ(IntegerSetting(s, Setting::autoconnect), 1);
    EXPECT_EQ(IntegerSetting(s, Setting::noflowoperationtype), 2);
    // A stored value beyond the named ones is kept, so that a save writes it back.
    SetIntegerSetting(s, Setting::noflowoperationtype, 7);
    EXPECT_EQ(IntegerSetting(s, Setting::noflowoperationtype), 7);
}

TEST(SettingsTable, ASettingOfAnotherKindIsRefused) {
    StoredSettings s;
    for (const Setting id : {Setting::wavefileatlowflow, Setting::totalteltime, Setting::lastday,
                             Setting::clientwidth}) {
        EXPECT_THROW(IntegerSetting(s, id), std::invalid_argument) << SettingKey(id);
        EXPECT_THROW(SetIntegerSetting(s, id, 1), std::invalid_argument) << SettingKey(id);
    }
    EXPECT_THROW(TextSetting(s, Setting::autoconnect), std::invalid_argument);
    // Still 0 after the refused write of 1, so the throw comes before the store.
    EXPECT_EQ(s.totalteltime, 0);
}

} // namespace
} // namespace zimo
