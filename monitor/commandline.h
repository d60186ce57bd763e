#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zimo {

enum class CommandAction { Run, Help, Version, AddAutostart, RemoveAutostart, Refuse };

struct CommandLine {
    CommandAction action = CommandAction::Run;
    std::string error; // with Refuse: what was wrong
};

// The options after the program's name. --help wins over --version, and both over the
// autostart options; anything else is refused.
CommandLine ParseCommandLine(const std::vector<std::string>& args);

std::string UsageText(const std::string& program, const std::string& helpfile);
std::string VersionText();

// Does what the options ask for when that is not starting the monitor: prints, changes
// the autostart entry, and gives the exit code (2 for options it refuses). Nothing when
// the monitor is to start.
std::optional<int> RunCommandLine(int argc, char** argv);

} // namespace zimo
