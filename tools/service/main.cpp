// SPDX-License-Identifier: GPL-3.0-or-later
// zimo-service: lists the services in a profile folder or adds one, for use before the
// service wizard has been opened (a first start on a fresh machine, a script).
//   zimo-service FOLDER list
//   zimo-service FOLDER add ENTRY [USER]
// The password, if any, is read from standard input, so it never shows in a process list:
// asked for twice without echo on a terminal, else its first line.
#include <QCoreApplication>
#include <cstdio>
#include <string>

#include "core/profiler.h"
#include "core/programoptions.h"
#include "core/settingstable.h"
#include "platform/files.h"
#include "platform/hiddeninput.h"
#include "tariff/servicelist.h"

using namespace zimo;

namespace {

constexpr const char* kProgram = "zimo-service";
constexpr const char* kUsage =
    "Usage: zimo-service FOLDER list\n"
    "       zimo-service FOLDER add ENTRY [USER]\n"
    "Lists the services of the profile folder FOLDER, one dial-up entry a line, or adds\n"
    "a service that dials ENTRY with the user name USER and the default tariff, and\n"
    "makes it the current service when there is none. add makes FOLDER when it is\n"
    "missing. The password is read from standard input: asked for twice without echo\n"
    "on a terminal, else its first line.\n"
    "\n"
    "  -h, --help     show this text and exit\n"
    "      --version  show the version and exit\n"
    "\n"
    "Exit status: 0 when done, 1 when FOLDER or its files cannot be read or written\n"
    "(list: there is no FOLDER), 2 for a command line or a text it refuses (a comma, a\n"
    "line break or a zero byte, more than 256 bytes) and passwords that differ.\n";

int Usage(const std::string& what) {
    std::fputs(RefusalText(kProgram, what).c_str(), stderr);
    return kRefusedCommandLine;
}

// The password's line from standard input, read no further than a password can be long.
std::string ReadPassword() {
    std::string password;
    int c = 0;
    while (password.size() <= kMaxServiceTextBytes && (c = std::getchar()) != EOF && c != '\n') {
        password += static_cast<char>(c);
    }
    return password;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv); // the user's locale, for the order of the list
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (const std::optional<int> done = AnswerStandardOptions(args, kProgram, kUsage)) {
        return *done;
    }
    if (argc < 3) {
        return Usage(argc < 2 ? "no FOLDER" : "no command: list or add");
    }
    std::string folder = argv[1];
    const std::string command = argv[2];
    const bool listing = command == "list" && argc == 3;
    const bool add = command == "add" && (argc == 4 || argc == 5);
    if (!listing && !add) {
        return Usage(command == "list" || command == "add"
                         ? "wrong number of arguments for " + command
                         : "unknown command '" + command + "'");
    }
    if (folder.empty()) {
        std::fprintf(stderr, "zimo-service: FOLDER is empty\n");
        return 2;
    }
    if (folder.back() != '/') {
        folder += '/';
    }
    if (!IsFolder(folder)) {
        if (ReadFile(folder.substr(0, folder.size() - 1)).outcome !=
            FileContent::Outcome::Missing) {
            std::fprintf(stderr, "zimo-service: %s is not a folder\n", argv[1]);
            return 2;
        }
        if (listing) {
            std::fprintf(stderr, "zimo-service: there is no folder %s\n", argv[1]);
            return 1;
        }
        if (!MakeFolders(folder)) {
            std::fprintf(stderr, "zimo-service: cannot make the folder %s\n", argv[1]);
            return 1;
        }
    }
    servicelist list(folder + "element_raslist");
    list.Load();
    if (!list.readerror().empty()) {
        std::fprintf(stderr, "zimo-service: %s\n", list.readerror().c_str());
        return 1;
    }
    if (listing) {
        for (const auto& line : list.lines()) {
            std::printf("%s\n", ParseServiceElement(line).rasentry.c_str());
        }
        return 0;
    }
    ServiceElement e = ParseServiceElement(NewServiceTemplate);
    e.rasentry = argv[3];
    e.username = argc > 4 ? argv[4] : "";
    if (!IsTerminal(0)) {
        e.password = ReadPassword();
    } else {
        const size_t limit = kMaxServiceTextBytes + 1; // one more, to be refused
        const auto first = ReadHiddenLine(0, "Password: ", limit);
        const auto again = first ? ReadHiddenLine(0, "The password again: ", limit) : first;
        if (!again) {
            std::fprintf(stderr, "%s: no password was read\n", kProgram);
            return 1;
        }
        if (*first != *again) {
            std::fprintf(stderr, "%s: the two passwords differ; nothing was added\n", kProgram);
            return kRefusedCommandLine;
        }
        e.password = *first;
    }
    // A comma would shift the fields after it; the list refuses the rest it cannot hold.
    for (const std::string* text : {&e.rasentry, &e.username, &e.password}) {
        if (text->find(',') != std::string::npos) {
            std::fprintf(stderr, "zimo-service: a service's texts cannot hold a comma\n");
            return 2;
        }
    }
    // The current service is kept by its place in the sorted list, so it is looked up
    // again after the new one has taken its place; with none, the new one becomes it.
    tprofiler profile("profile_mainform", folder);
    if (!profile.readerror().empty()) {
        std::fprintf(stderr, "zimo-service: %s\n", profile.readerror().c_str());
        return 1;
    }
    const SettingEntry& currentindex = SettingOf(Setting::currentelementindex);
    const int index = profile.readinteger(currentindex.key, currentindex.fallback);
    const std::string added = FormatServiceElement(e);
    const std::string current = index >= 0 && index < list.count() ? list.lines()[index] : added;
    if (const WriteError error = list.Append(added)) {
        std::fprintf(stderr, "zimo-service: %s\n", error->c_str());
        return 2;
    }
    if (const WriteError error = list.Save()) {
        std::fprintf(stderr, "zimo-service: %s\n", error->c_str());
        return 1;
    }
    for (int i = 0; i < list.count(); ++i) {
        if (list.lines()[i] == current) {
            profile.writeinteger(currentindex.key, i);
            break;
        }
    }
    if (const WriteError error = profile.save()) {
        std::fprintf(stderr, "zimo-service: %s\n", error->c_str());
        return 1;
    }
    return 0;
}
