// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zimo {

enum class CommandAction { Run, Help, Version, AddAutostart, RemoveAutostart, Refuse };

struct CommandLine {
    CommandAction action = CommandAction::Run;
    std::string error;                  // with Refuse: what was wrong
    std::optional<std::string> display; // Qt's -display: the X display to show on
};

// The options after the program's name. --help wins over --version, and both over the
// autostart options; Qt's -display and -platform, each with its value, are let through
// to the toolkit; anything else is refused.
CommandLine ParseCommandLine(const std::vector<std::string>& args);

std::string UsageText(const std::string& program, const std::string& helpfile);

// Does what the options ask for when that is not starting the monitor: prints, changes
// the autostart entry named appid, and gives the exit code (2 for options it refuses).
// Nothing when the monitor is to start; a -display has then become DISPLAY, so that
// every connection to the X server goes to the same display as the toolkit's.
std::optional<int> RunCommandLine(int argc, char** argv, const std::string& appid);

} // namespace zimo
