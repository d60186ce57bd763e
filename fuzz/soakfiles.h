// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "platform/files.h"

namespace zimo::fuzz {

// What the crash-safety soak found wrong with one stored file after a kill.
struct Damage {
    std::string file;
    std::string why;
};

// Compares the profile folder after a kill with its copy from before the start (before)
// and with a copy after a complete shutdown (reference). Every file must hold its old
// contents or a complete new save of them; the service list never changes; the bill log
// keeps its old bytes and only grows by bill lines, the last of which a kill during the
// append may have cut short. resets counts the months the soak made close: each closed
// month is in the log exactly once (or still waits in the profile), and one the profile
// does not yet know as closed is not in the log, or the next start would log it again.
std::vector<Damage> CheckStoredFiles(const std::string& folder, const std::string& before,
                                     const std::string& reference, int resets, int thismonth);

// Moves the monitor's last check to the month before, so that its next start closes the
// month: every reset day is 1.
WriteError RewindLastCheck(const std::string& folder, int thismonth, int thisyear);

// Whether the monitor's profile has its last check in this month.
bool MonthClosed(const std::string& folder, int thismonth);

} // namespace zimo::fuzz
