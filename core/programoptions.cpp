// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/programoptions.h"

#include <algorithm>
#include <cstdio>

namespace zimo {

// Builds the version and refusal texts and answers the standard options of a command line.
// AnswerStandardOptions goes through the whole list for unknown options before it prints anything
// else, so "--help --bogus" is refused with exit code 2. Arguments that IsOption does not
// recognise are left to the caller.
std::string ProgramVersionText(const std::string& program) {
    return program + " (Zimo) " ZIMO_VERSION "\n";
}

std::string RefusalText(const std::string& program, const std::string& what) {
    return program + ": " + what + "\nTry '" + program + " --help' for more information.\n";
}

bool IsOption(const std::string& arg) {
    // A lone "-" and "-5" are no options, but "-.5" is one: only a digit right after the dash
    // makes a number.
    return arg.size() > 1 && arg[0] == '-' && !(arg[1] >= '0' && arg[1] <= '9');
}

std::optional<int> AnswerStandardOptions(const std::vector<std::string>& args,
                                         const std::string& program, const std::string& usage) {
    const auto has = [&args](const char* option) {
        return std::find(args.begin(), args.end(), option) != args.end();
    };
    for (const std::string& arg : args) {
        if (IsOption(arg) && arg != "--help" && arg != "-h" && arg != "--version") {
            std::fputs(RefusalText(program, "unknown option '" + arg + "'").c_str(), stderr);
            return kRefusedCommandLine;
        }
    }
    // Tested before --version, so with both present the usage is printed, whatever their order.
    if (has("--help") || has("-h")) {
        std::fputs(usage.c_str(), stdout);
        return 0;
    }
    if (has("--version")) {
        std::fputs(ProgramVersionText(program).c_str(), stdout);
        return 0;
    }
    return std::nullopt;
}

} // namespace zimo
