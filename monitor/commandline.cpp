#include "monitor/commandline.h"

#include <cstdio>

#include "core/paths.h"
#include "platform/autostart.h"
#include "platform/executable.h"

namespace zimo {

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
    bool help = false;
    bool version = false;
    bool add = false;
    bool remove = false;
    for (const std::string& arg : args) {
        if (arg == "--help" || arg == "-h") {
            help = true;
        } else if (arg == "--version") {
            version = true;
        } else if (arg == "--autostart") {
            add = true;
        } else if (arg == "--no-autostart") {
            remove = true;
        } else if (!arg.empty() && arg[0] == '-') {
            return {CommandAction::Refuse, "unknown option '" + arg + "'"};
        } else {
            return {CommandAction::Refuse, "unexpected argument '" + arg + "'"};
        }
    }
    if (help) {
        return {CommandAction::Help, {}};
    }
    if (version) {
        return {CommandAction::Version, {}};
    }
    if (add && remove) {
        return {CommandAction::Refuse, "--autostart and --no-autostart exclude each other"};
    }
    if (add || remove) {
        return {add ? CommandAction::AddAutostart : CommandAction::RemoveAutostart, {}};
    }
    return {};
}

std::string UsageText(const std::string& program, const std::string& helpfile) {
    return "Usage: " + program +
           " [OPTION]\n"
           "Shows the time, the charges and the rates of a dial-up connection in a strip\n"
           "of gauge panels on the desktop, and dials and hangs up the line.\n"
           "\n"
           "      --autostart     start with the desktop session from now on\n"
           "      --no-autostart  no longer start with the desktop session\n"
           "  -h, --help          show this text and exit\n"
           "      --version       show the version and exit\n"
           "\n"
           "Without an option the monitor starts; a second copy ends at once.\n"
           "ZIMO_DIAL_LAYER=sim or pppd chooses how it dials.\n"
           "The manual: " +
           helpfile + " (F1 in the monitor)\n";
}

std::string VersionText() {
    return "Zimo " ZIMO_VERSION "\n";
}

std::optional<int> RunCommandLine(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    const std::string program = argc > 0 ? ExeBaseName(argv[0]) : "zimo";
    const CommandLine line = ParseCommandLine(args);
    switch (line.action) {
    case CommandAction::Run:
        return std::nullopt;
    case CommandAction::Help:
        std::fputs(UsageText(program, HelpFile()).c_str(), stdout);
        return 0;
    case CommandAction::Version:
        std::fputs(VersionText().c_str(), stdout);
        return 0;
    case CommandAction::Refuse:
        std::fprintf(stderr, "%s: %s\nTry '%s --help' for more information.\n", program.c_str(),
                     line.error.c_str(), program.c_str());
        return 2;
    case CommandAction::AddAutostart:
    case CommandAction::RemoveAutostart:
        break;
    }
    const bool add = line.action == CommandAction::AddAutostart;
    const std::string name = ExeNameLower();
    const WriteError error =
        add ? AddAutostartEntry(name, ExecutablePath()) : RemoveAutostartEntry(name);
    if (error) {
        std::fprintf(stderr, "%s: %s\n", program.c_str(), error->c_str());
        return 1;
    }
    if (add) {
        std::printf("Zimo now starts with the desktop session: %s\n",
                    AutostartEntryPath(name).c_str());
    } else {
        std::printf("Zimo no longer starts with the desktop session.\n");
    }
    return 0;
}

} // namespace zimo
