// zimo-send: posts a message to the running Zimo, as its peer programs do.

#include <iostream>

#include "core/peerprotocol.h"
#include "core/publishedwindow.h"
#include "core/takensections.h"
#include "core/text.h"
#include "platform/xcbwindowsystem.h"

int main(int argc, char** argv) {
    using namespace zimo;
    int values[3] = {0, 0, 0};
    bool usable = argc >= 2 && argc <= 4;
    for (int i = 1; usable && i < argc; ++i) {
        usable = ParseInt32(argv[i], values[i - 1]);
    }
    if (!usable) {
        std::cerr << "usage: zimo-send MESSAGE [WPARAM [LPARAM]]\n"
                     "e.g. zimo-send 1692 ends Zimo, zimo-send 1694 makes it look up the "
                     "trace viewer\n";
        return 2;
    }
    const std::string section = MonitorWindowSection();
    // Another user's object of that name keeps Zimo from publishing its window there.
    if (const auto holder = SectionHeldByOtherUser(section)) {
        std::cerr << "zimo-send: " << TakenSectionText(section, *holder)
                  << ", so Zimo's window cannot be found\n";
        return 3;
    }
    auto windows = XcbWindowSystem::Connect();
    if (!windows) {
        std::cerr << "zimo-send: cannot connect to the X display\n";
        return 1;
    }
    const WindowId monitor = PublishedWindow(section, *windows);
    if (monitor == 0 || !windows->PostMessage(monitor, values[0], values[1], values[2])) {
        std::cerr << "zimo-send: Zimo is not running\n";
        return 1;
    }
    return 0;
}
