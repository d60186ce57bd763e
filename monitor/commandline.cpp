// SPDX-License-Identifier: GPL-3.0-or-later
#include "monitor/commandline.h"

#include <cstdio>
#include <cstdlib>

#include "core/paths.h"
#include "core/programoptions.h"
#include "platform/autostart.h"
#include "platform/executable.h"

namespace zimo {

namespace {

// Leaves error and display empty; Refused fills in the error on top of this.
CommandLine Answer(CommandAction action) {
    CommandLine line;
    line.action = action;
    return line;
}

CommandLine Refused(const std::string& error) {
    CommandLine line = Answer(CommandAction::Refuse);
    line.error = error;
    return line;
}

} // namespace

// The loop only notes the options and the choice follows after it, so their order does not matter.
// A refusal returns at once, though: "--help --bad" is refused and shows no help.
CommandLine ParseCommandLine(const std::vector<std::string>& args) {
    bool help = false;
    bool version = false;
    bool add = false;
    bool remove = false;
    std::optional<std::string> display;
    for (auto arg = args.begin(); arg != args.end(); ++arg) {
        // Qt reads its own options with one dash or two.
        const std::string qtoption = arg->rfind("--", 0) == 0 ? arg->substr(1) : *arg;
        // "--display" has lost one dash by now and matches as "-display"; the messages still quote
        // the argument as it was typed.
        if (qtoption == "-display" || qtoption == "-platform") {
            // Tested before the step forward, which would otherwise reach the end of the list and
            // read past it. The next argument is the value whatever it looks like: "-display
            // --help" names a display and asks for no help.
            if (arg + 1 == args.end()) {
                return Refused("option '" + *arg + "' needs a value");
            }
            ++arg;
            if (qtoption == "-display") {
                // A later -display replaces an earlier one. The value of -platform is stepped over
                // without being kept.
                display = *arg;
            }
            continue;
        }
        if (*arg == "--help" || *arg == "-h") {
            help = true;
        } else if (*arg == "--version") {
            version = true;
        } else if (*arg == "--autostart") {
            add = true;
        } else if (*arg == "--no-autostart") {
            // An empty argument has no first character to test, so it falls through to the
            // unexpected arguments. A lone "-" is an unknown option.
            remove = true;
        } else if (!arg->empty() && (*arg)[0] == '-') {
            return Refused("unknown option '" + *arg + "'");
        } else {
            return Refused("unexpected argument '" + *arg + "'");
        }
    }
    if (help) {
        return Answer(CommandAction::Help);
    }
    if (version) {
        return Answer(CommandAction::Version);
    }
    // Tested after help and version, so "--help --autostart --no-autostart" still shows the help.
    if (add && remove) {
        return Refused("--autostart and --no-autostart exclude each other");
    }
    if (add || remove) {
        return Answer(add ? CommandAction::AddAutostart : CommandAction::RemoveAutostart);
    }
    // The action keeps its default, Run.
    CommandLine run;
    run.display = display;
    return run;
}

// The options and exit statuses are written out here by hand, so a change in ParseCommandLine or
// RunCommandLine needs the same change in this text.
std::string UsageText(const std::string& program, const std::string& helpfile) {
    return "Usage: " + program +
           " [OPTION]\n"
           "Shows the time, the charges and the rates of a dial-up connection in a strip\n"
           "of gauge panels on the desktop, and dials and hangs up the line.\n"
           "\n"
           "      --autostart       start with the desktop session from now on\n"
           "      --no-autostart    no longer start with the desktop session\n"
           "  -h, --help            show this text and exit\n"
           "      --version         show the version and exit\n"
           "      -display DISPLAY  show on that X display (Qt's option)\n"
           "      -platform NAME    use that Qt platform plugin (Qt's option)\n"
           "\n"
           "Without an option the monitor starts; a second copy ends at once.\n"
           "ZIMO_DIAL_LAYER=nm, pppd or sim makes it dial through NetworkManager, pppd\n"
           "or the simulated line; without it, the first of them that is set up.\n"
           "Exit status: 0 when it ends normally, 1 when it cannot start or change the\n"
           "autostart entry, 2 for options it refuses.\n"
           "The manual: " +
           helpfile + " (F1 in the monitor)\n";
}

std::optional<int> RunCommandLine(int argc, char** argv, const std::string& appid) {
    std::vector<std::string> args(argv + 1, argv + argc);
    const std::string program = argc > 0 ? ExeBaseName(argv[0]) : "zimo";
    const CommandLine line = ParseCommandLine(args);
    switch (line.action) {
    case CommandAction::Run:
        if (line.display) {
            // The last argument, 1, lets the option replace a DISPLAY that is already set.
            setenv("DISPLAY", line.display->c_str(), 1);
        }
        return std::nullopt;
    case CommandAction::Help:
        std::fputs(UsageText(program, HelpFile()).c_str(), stdout);
        return 0;
    case CommandAction::Version:
        std::fputs(ProgramVersionText(program).c_str(), stdout);
        return 0;
    case CommandAction::Refuse:
        // Refusals go to standard error, while the help and version asked for go to standard
        // output.
        std::fputs(RefusalText(program, line.error).c_str(), stderr);
        return kRefusedCommandLine;
    // Both leave the switch for the code below, which they share.
    case CommandAction::AddAutostart:
    case CommandAction::RemoveAutostart:
        break;
    }
    const bool add = line.action == CommandAction::AddAutostart;
    const WriteError error =
        add ? AddAutostartEntry(appid, ExecutablePath()) : RemoveAutostartEntry(appid);
    // An error here holds the reason as text, and the success messages below are not reached.
    if (error) {
        std::fprintf(stderr, "%s: %s\n", program.c_str(), error->c_str());
        return 1;
    }
    if (add) {
        std::printf("Zimo now starts with the desktop session: %s\n",
                    AutostartEntryPath(appid).c_str());
    } else {
        std::printf("Zimo no longer starts with the desktop session.\n");
    }
    return 0;
}

} // namespace zimo
