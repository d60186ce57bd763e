// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zimo {

// What every program of the package prints for --version: "PROGRAM (Zimo) VERSION".
std::string ProgramVersionText(const std::string& program);

// What a program prints on standard error when it refuses its command line; it then
// ends with kRefusedCommandLine.
std::string RefusalText(const std::string& program, const std::string& what);
constexpr int kRefusedCommandLine = 2;

// An argument that asks for an option: it begins with "-" and is not a negative number.
bool IsOption(const std::string& arg);

// The standard options of a program that has no others: an unknown option is refused,
// then --help (or -h) prints the usage and --version the version on standard output.
// Gives the exit code when the program is to end; nothing when none of them is there.
std::optional<int> AnswerStandardOptions(const std::vector<std::string>& args,
                                         const std::string& program, const std::string& usage);

} // namespace zimo
