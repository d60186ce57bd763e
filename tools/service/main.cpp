// zimo-service: lists the services in a profile folder or adds one, for use before the
// service wizard has been opened (a first start on a fresh machine, a script).
//   zimo-service FOLDER list
//   zimo-service FOLDER add ENTRY [USER]
// The password, if any, is read from standard input, so it never shows in a process list.
#include <QCoreApplication>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "core/profiler.h"
#include "platform/files.h"
#include "tariff/servicelist.h"

using namespace zimo;

namespace {

int Usage() {
    std::fprintf(stderr,
                 "usage: zimo-service FOLDER list | zimo-service FOLDER add ENTRY [USER]\n");
    return 2;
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
    if (argc < 3) {
        return Usage();
    }
    std::string folder = argv[1];
    const std::string command = argv[2];
    const bool listing = command == "list" && argc == 3;
    const bool add = command == "add" && (argc == 4 || argc == 5);
    if (!listing && !add) {
        return Usage();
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
    if (!isatty(0)) {
        e.password = ReadPassword();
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
    const int index = profile.readinteger("currentelementindex", -1);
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
            profile.writeinteger("currentelementindex", i);
            break;
        }
    }
    if (const WriteError error = profile.save()) {
        std::fprintf(stderr, "zimo-service: %s\n", error->c_str());
        return 1;
    }
    return 0;
}
