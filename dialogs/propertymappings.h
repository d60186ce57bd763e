// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/settingstable.h"

namespace zimo {

// How one selector of the property wizard shows a setting and what picking an item
// stores: shown(value) is the item to select (-1: none), stored(item) the new value.
struct tsettingmapping {
    const char* selector;
    Setting setting;
    std::function<int(int value)> shown;
    std::function<int(int item)> stored;
    const char* command = nullptr; // a menu command run after storing
};

// The selectors bound to the main window's integer and true-or-false settings.
const std::vector<tsettingmapping>& SettingMappings();
const tsettingmapping& SettingMapping(const std::string& selector);

// The seconds behind the items of the two flow-time selectors.
inline constexpr int NoFlowLimitSeconds[] = {4, 10, 30, 60, 120, 240, 300, 600};
inline constexpr int LowFlowLimitSeconds[] = {0, 4, 10, 30, 60, 120, 240, 300, 600};

} // namespace zimo
