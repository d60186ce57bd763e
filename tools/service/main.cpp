// zimo-service: lists the services in a profile folder or adds one, for use before the
// service wizard has been opened (a first start on a fresh machine, a script).
//   zimo-service FOLDER list
//   zimo-service FOLDER add ENTRY [USER]
// The password, if any, is read from standard input, so it never shows in a process list.
#include <QCoreApplication>
#include <cstdio>
#include <iostream>
#include <string>
#include <unistd.h>

#include "core/profiler.h"
#include "platform/files.h"
#include "tariff/servicelist.h"

using namespace zimo;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv); // the user's locale, for the order of the list
    if (argc < 3) {
        std::fprintf(stderr,
                     "usage: zimo-service FOLDER list | zimo-service FOLDER add ENTRY [USER]\n");
        return 2;
    }
    std::string folder = argv[1];
    if (folder.back() != '/') {
        folder += '/';
    }
    const std::string command = argv[2];
    MakeFolders(folder);
    servicelist list(folder + "element_raslist");
    list.Load();
    if (command == "list") {
        if (!list.readerror().empty()) {
            std::fprintf(stderr, "zimo-service: %s\n", list.readerror().c_str());
            return 1;
        }
        for (const auto& line : list.lines()) {
            std::printf("%s\n", ParseServiceElement(line).rasentry.c_str());
        }
        return 0;
    }
    if (command != "add" || argc < 4) {
        std::fprintf(stderr, "usage: zimo-service FOLDER add ENTRY [USER]\n");
        return 2;
    }
    ServiceElement e = ParseServiceElement(NewServiceTemplate);
    e.rasentry = argv[3];
    e.username = argc > 4 ? argv[4] : "";
    if (!isatty(0)) {
        std::getline(std::cin, e.password);
    }
    // A comma would shift the fields after it; a line break or a zero byte would break
    // the stored list itself.
    for (const std::string* text : {&e.rasentry, &e.username, &e.password}) {
        if (text->find(',') != std::string::npos) {
            std::fprintf(stderr, "zimo-service: a service's texts cannot hold a comma\n");
            return 2;
        }
        if (text->find_first_of(std::string("\r\n\0", 3)) != std::string::npos) {
            std::fprintf(stderr, "zimo-service: a service's texts cannot hold a line break or "
                                 "a zero byte\n");
            return 2;
        }
    }
    if (!list.readerror().empty()) {
        std::fprintf(stderr, "zimo-service: %s\n", list.readerror().c_str());
        return 1;
    }
    // The current service is kept by its place in the sorted list, so it is looked up
    // again after the new one has taken its place; with none, the new one becomes it.
    tprofiler profile("profile_mainform", folder);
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
