// zimo-traceviewer: prints the trace lines of a running Zimo with the time they arrive.

#include <QGuiApplication>
#include <QWindow>
#include <cstring>
#include <iostream>

#include "core/instanceguard.h"
#include "core/paths.h"
#include "core/peerprotocol.h"
#include "core/takensections.h"
#include "platform/x11messagefilter.h"
#include "tools/traceviewer/stopsignals.h"
#include "tools/traceviewer/traceviewer.h"

int main(int argc, char** argv) {
    using namespace zimo;
    if (argc > 1 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::cout << "usage: zimo-traceviewer\n"
                     "Prints each trace line of a running Zimo with the time it arrives.\n";
        return 0;
    }
    // A second viewer would take the sections from the first one.
    const std::string profilefolder = DefaultProfileFolder();
    if (AnotherInstanceRuns(profilefolder)) {
        return 0;
    }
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
    window.create();
    const WindowId self = static_cast<WindowId>(window.winId());

    TraceViewer viewer(*windows, std::cout);
    if (!viewer.Publish(self)) {
        for (const std::string& section : {ViewerSlotsSection(), ViewerWindowSection()}) {
            if (const auto holder = SectionHeldByOtherUser(section)) {
                std::cerr << "zimo-traceviewer: " << TakenSectionText(section, *holder)
                          << ", so no trace line can reach this viewer\n";
                return 3;
            }
        }
        std::cerr << "zimo-traceviewer: cannot create its windows or sections\n";
        return 1;
    }
    X11MessageFilter filter(windows->messageAtom(), self, [&viewer](const PostedMessage& m) {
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
    viewer.AnnounceToMonitor();
    std::cerr << "zimo-traceviewer: waiting for trace lines\n";
    return app.exec();
}
