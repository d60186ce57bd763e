// SPDX-License-Identifier: GPL-3.0-or-later
// zimo-send: posts a message to the running Zimo, as its peer programs do.

#include <iostream>

#include "core/peerprotocol.h"
#include "core/programoptions.h"
#include "core/publishedwindow.h"
#include "core/takensections.h"
#include "core/text.h"
#include "platform/xcbwindowsystem.h"

namespace {

// Turns one to three command-line numbers into one message posted to another program's window.
// main fills an array from the arguments, asks whether another user holds the section that names
// the window, connects to the X display, finds the window through that section and posts to it. A
// failure at any step ends the run with a text on standard error and an exit status other than 0.
constexpr const char* kUsage =
    "Usage: zimo-send MESSAGE [WPARAM [LPARAM]]\n"
    "Posts a message with its two numbers (0 when left out) to the running Zimo of this\n"
    "user on this X display: zimo-send 1692 ends Zimo, zimo-send 1694 makes it look up\n"
    "the trace viewer. Each number is a 32-bit integer and may be negative.\n"
    "\n"
    "  -h, --help     show this text and exit\n"
    "      --version  show the version and exit\n"
    "\n"
    "Exit status: 0 when the message was posted, 1 when there is no display or no\n"
    "running Zimo, 2 for a command line it refuses, 3 when another user holds the name\n"
    "through which Zimo's window is found.\n";

} // namespace

int main(int argc, char** argv) {
    using namespace zimo;
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (const std::optional<int> done = AnswerStandardOptions(args, "zimo-send", kUsage)) {
        return *done;
    }
    // Numbers left out stay 0: "1692" alone posts message 1692 with 0 and 0.
    int values[3] = {0, 0, 0};
    if (args.empty() || args.size() > 3) {
        std::cerr << RefusalText("zimo-send", args.empty() ? "no MESSAGE" : "too many numbers");
        return kRefusedCommandLine;
    }
    // Every argument is parsed before anything is posted, so "1692 x" is refused at "x" and sends
    // nothing.
    for (size_t i = 0; i < args.size(); ++i) {
        if (!ParseInt32(args[i], values[i])) {
            std::cerr << RefusalText("zimo-send", "not a number: '" + args[i] + "'");
            return kRefusedCommandLine;
        }
    }
    // This is asked before the display is opened, so a held name gives its own exit status even
    // when there is no display.
    const std::string section = MonitorWindowSection();
    // Another user's object of that name keeps Zimo from publishing its window there.
    if (const auto holder = SectionHeldByOtherUser(section)) {
        std::cerr << "zimo-send: " << TakenSectionText(section, *holder)
                  << ", so Zimo's window cannot be found\n";
        return kSectionTakenExit;
    }
    auto windows = XcbWindowSystem::Connect();
    if (!windows) {
        std::cerr << "zimo-send: cannot connect to the X display\n";
        return 1;
    }
    const WindowId monitor = PublishedWindow(section, *windows);
    // A window of 0 means none was found, and then nothing is posted; a post that fails ends the
    // same way.
    if (monitor == 0 || !windows->PostMessage(monitor, values[0], values[1], values[2])) {
        std::cerr << "zimo-send: Zimo is not running\n";
        return 1;
    }
    return 0;
}
