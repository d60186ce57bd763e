// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/propertymappings.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>

namespace zimo {

namespace {

// Builds the table that ties each selector to a setting, with one function from stored value to
// item index and one from item index back to value. Small factories make the common kinds of pair,
// and rates and refresh intervals have their own. SettingMappings holds the finished table, and
// SettingMapping finds one row by its selector name.
tsettingmapping Bool(const char* selector, Setting setting, const char* command = nullptr) {
    // Any nonzero value shows as item 1, and any item but 1, including -1 for none, stores 0.
    return {selector, setting, [](int v) { return v != 0 ? 1 : 0; },
            [](int item) { return item == 1 ? 1 : 0; }, command};
}

// The item is the value itself; a value outside the items selects none.
tsettingmapping Range(const char* selector, Setting setting, int last) {
    return {selector, setting, [last](int v) { return v >= 0 && v <= last ? v : -1; },
            [](int item) { return item; }};
}

// Items standing for the values of a table; a value not in it shows shownelse, an item
// not in it stores storedelse.
template <std::size_t N>
tsettingmapping Table(const char* selector, Setting setting, const int (&values)[N], int shownelse,
                      int storedelse) {
    // Both functions capture a copy of this vector, so they do not depend on the array after the
    // call.
    const std::vector<int> table(std::begin(values), std::end(values));
    return {selector, setting,
            [table, shownelse](int v) {
                const auto it = std::find(table.begin(), table.end(), v);
                return it == table.end() ? shownelse : static_cast<int>(it - table.begin());
            },
            [table, storedelse](int item) {
                return item >= 0 && item < static_cast<int>(table.size()) ? table[item]
                                                                          : storedelse;
            }};
}

// Whole multiples of 1024 up to 16384 have an item: 3072 gives 3, while 1500 or 20480 falls back
// to item 0.
int RateItem(int rate) {
    return rate >= 0 && rate <= 16384 && rate % 1024 == 0 ? rate / 1024 : 0;
}

// The inverse: item 3 gives 3072, and item 0 or one out of range gives 0.
int RateOfItem(int item) {
    return item >= 1 && item <= 16 ? item * 1024 : 0;
}

// A timer interval of 0 or less runs as fast as it can: the fastest item.
int RefreshItem(int interval) {
    // Item n stands for n + 1 refreshes a second: 100 ms gives 1000 / 100 - 1 = 9. An interval of
    // 2000 gives -1, which the clamp raises to 0.
    return interval <= 0 ? 59 : std::clamp(1000 / interval - 1, 0, 59);
}

int IntervalOfItem(int item) {
    return 1000 / (std::clamp(item, 0, 59) + 1);
}

} // namespace

const std::vector<tsettingmapping>& SettingMappings() {
    // Built once, on the first call, so references to its rows stay valid afterwards.
    static const std::vector<tsettingmapping> mappings = {
        Bool("autoconnectcbox", Setting::autoconnect),
        Range("autoconnecttimecbox", Setting::autoconnecttime, 23),
        Bool("autodisconnectcbox", Setting::autodisconnect),
        Range("autodisconnecttimecbox", Setting::autodisconnecttime, 23),
        Bool("shutdownatautodisconnectcbox", Setting::shutdownatautodisconnect),
        Bool("verticalcbox", Setting::vertical, "defaultsizingbutton"),
        Range("noflowoperationtypecbox", Setting::noflowoperationtype,
              static_cast<int>(NoFlowOperation::Disconnect)),
        Table("noflowlimitcountcbox", Setting::noflowlimitcount, NoFlowLimitSeconds, 2, 60),
        Table("lowflowcautionlimitcountcbox", Setting::lowflowcautionlimitcount,
              LowFlowLimitSeconds, 0, 0),
        {"lowflowcautionlimitratecbox", Setting::lowflowcautionlimitrate, RateItem, RateOfItem},
        {"limitrefreshratecbox", Setting::panelcontroltimerinterval, RefreshItem, IntervalOfItem},
        Range("telresetdaycbox", Setting::telresetday, 31),
        Range("providerresetdaycbox", Setting::providerresetday, 31),
    };
    return mappings;
}

// The name must match exactly; an unknown one throws rather than returning a default row.
const tsettingmapping& SettingMapping(const std::string& selector) {
    for (const tsettingmapping& m : SettingMappings()) {
        if (selector == m.selector) {
            return m;
        }
    }
    throw std::out_of_range("no selector " + selector);
}

} // namespace zimo
