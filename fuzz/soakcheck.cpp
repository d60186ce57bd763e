// SPDX-License-Identifier: GPL-3.0-or-later
// zimo-soakcheck: the crash-safety soak's view of a profile folder (scripts/soak.sh).
//   zimo-soakcheck check FOLDER BEFORE REFERENCE RESETS
//       prints one line per damaged file; exit status 1 when there is one
//   zimo-soakcheck rewind FOLDER   the next start closes the month
//   zimo-soakcheck closed FOLDER   exit status 0 when the month is closed
#include <QCoreApplication>
#include <cstdio>
#include <ctime>
#include <string>

#include "core/text.h"
#include "fuzz/soakfiles.h"

using namespace zimo;

namespace {

std::string Folder(const char* path) {
    std::string folder = path;
    return folder.empty() || folder.back() == '/' ? folder : folder + "/";
}

int Usage() {
    std::fprintf(stderr, "usage: zimo-soakcheck check FOLDER BEFORE REFERENCE RESETS | "
                         "rewind FOLDER | closed FOLDER\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv); // the user's locale, for the order of the services
    const std::time_t now = std::time(nullptr);
    std::tm today{};
    localtime_r(&now, &today);
    const int month = today.tm_mon + 1;
    const std::string command = argc > 2 ? argv[1] : "";
    int resets = 0;
    if (command == "check" && argc == 6 && ParseInt32(argv[5], resets)) {
        const auto damage = fuzz::CheckStoredFiles(Folder(argv[2]), Folder(argv[3]),
                                                   Folder(argv[4]), resets, month);
        for (const auto& d : damage) {
            std::printf("damaged: %s: %s\n", d.file.c_str(), d.why.c_str());
        }
        return damage.empty() ? 0 : 1;
    }
    if (command == "rewind" && argc == 3) {
        if (const WriteError e =
                fuzz::RewindLastCheck(Folder(argv[2]), month, today.tm_year + 1900)) {
            std::fprintf(stderr, "zimo-soakcheck: %s\n", e->c_str());
            return 1;
        }
        return 0;
    }
    if (command == "closed" && argc == 3) {
        return fuzz::MonthClosed(Folder(argv[2]), month) ? 0 : 1;
    }
    return Usage();
}
