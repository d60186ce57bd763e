// SPDX-License-Identifier: GPL-3.0-or-later
// zimo-traceviewer: prints the trace lines of a running Zimo with the time they arrive.

#include <QGuiApplication>
#include <QWindow>
#include <iostream>

#include "core/instanceguard.h"
#include "core/paths.h"
#include "core/peerprotocol.h"
#include "core/programoptions.h"
#include "core/takensections.h"
#include "platform/x11messagefilter.h"
#include "tools/traceviewer/stopsignals.h"
#include "tools/traceviewer/traceviewer.h"

namespace {

// Runs the viewer as a process: it lets one viewer run at a time, opens an X connection and a Qt
// window that is never shown, and has a TraceViewer publish that window and its slots. After that
// Qt's event loop drives the work: a filter takes the messages posted to the window, and a trace
// line message has the viewer print the slot it names. The sections and the filter must be in
// place before the monitor is told of the viewer. Stop signals end the loop, so main returns and
// the viewer's destructor runs.
constexpr const char* kProgram = "zimo-traceviewer";
constexpr const char* kUsage =
    "Usage: zimo-traceviewer [OPTION]\n"
    "Prints each trace line of the running Zimo of this user on this X display, with\n"
    "the time it arrives, until Ctrl+C. Only one viewer runs at a time; a second one\n"
    "ends at once.\n"
    "\n"
    "  -h, --help     show this text and exit\n"
    "      --version  show the version and exit\n"
    "\n"
    "Exit status: 0 when ended by Ctrl+C or a signal, or when another viewer runs, 1\n"
    "when there is no X display or its windows cannot be made, 2 for a command line it\n"
    "refuses, 3 when another user holds a name through which the lines would come.\n";

} // namespace

int main(int argc, char** argv) {
    using namespace zimo;
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (const std::optional<int> done = AnswerStandardOptions(args, kProgram, kUsage)) {
        return *done;
    }
    if (!args.empty()) {
        std::cerr << RefusalText(kProgram, "unexpected argument '" + args[0] + "'");
        return kRefusedCommandLine;
    }
    // A second viewer would take the sections from the first one.
    const std::string profilefolder = DefaultProfileFolder();
    if (AnotherInstanceRuns(profilefolder)) {
        return 0;
    }
    // Another viewer can start between the check above and this call, so a null result ends the
    // run quietly too. The local keeps the mutex until main returns, after the event loop has
    // ended.
    auto mutex = CreateInstanceMutex(profilefolder);
    if (!mutex) {
        return 0;
    }
    auto windows = XcbWindowSystem::Connect();
    if (!windows) {
        std::cerr << "zimo-traceviewer: cannot connect to the X display\n";
        return 1;
    }
    // The channel is made of X11 windows, whatever platform Qt would otherwise pick.
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication app(argc, argv);
    QWindow window;
    window.setTitle("Zimo Trace Viewer");
    // create() makes the native window without showing it, which is enough to have an id that
    // messages can be posted to.
    window.create();
    const WindowId self = static_cast<WindowId>(window.winId());

    // Keep this below the connection: locals are destroyed in reverse order, and the viewer's
    // destructor still destroys its slot windows through that connection.
    TraceViewer viewer(*windows, std::cout);
    if (!viewer.Publish(self)) {
        // Publish only tells that it failed. Looking for a section held by another user separates
        // exit status 3 from the general failure, 1.
        for (const std::string& section : {ViewerSlotsSection(), ViewerWindowSection()}) {
            if (const auto holder = SectionHeldByOtherUser(section)) {
                std::cerr << "zimo-traceviewer: " << TakenSectionText(section, *holder)
                          << ", so no trace line can reach this viewer\n";
                return kSectionTakenExit;
            }
        }
        std::cerr << "zimo-traceviewer: cannot create its windows or sections\n";
        return 1;
    }
    X11MessageFilter filter(windows->messageAtom(), self, [&viewer](const PostedMessage& m) {
        // wParam carries the slot's number; TakeLine ignores one that is out of range.
        if (m.number == kTraceLineMessage) {
            viewer.TakeLine(m.wParam);
        }
    });
    app.installNativeEventFilter(&filter);
    QuitOnStopSignals(&app);
    if (const auto holder = SectionHeldByOtherUser(MonitorWindowSection())) {
        // A Zimo started later still finds the viewer when it starts.
        std::cerr << "zimo-traceviewer: " << TakenSectionText(MonitorWindowSection(), *holder)
                  << ", so a Zimo that runs already cannot be told of this viewer\n";
    }
    // The result is not needed: with no monitor running, the viewer waits all the same.
    viewer.AnnounceToMonitor();
    std::cerr << "zimo-traceviewer: waiting for trace lines\n";
    return app.exec();
}
