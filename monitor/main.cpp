// SPDX-License-Identifier: GPL-3.0-or-later
// The program block: one copy per user, the application, the monitor, the event loop.
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QEventLoop>
#include <QMessageBox>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <random>

#include "bitmap/fonts.h"
#include "core/fileproblems.h"
#include "core/instanceguard.h"
#include "core/paths.h"
#include "core/peermessages.h"
#include "core/peerprotocol.h"
#include "core/takensections.h"
#include "core/tracechannel.h"
#include "core/windowseeker.h"
#include "dialup/diallayerchoice.h"
#include "monitor/commandline.h"
#include "monitor/displaysession.h"
#include "monitor/mainform.h"
#include "monitor/startupnotices.h"
#include "platform/alsawaveplayer.h"
#include "platform/files.h"
#include "platform/poweroff.h"
#include "platform/processprotection.h"
#include "platform/programstart.h"
#include "platform/systemclock.h"
#include "platform/terminationsignals.h"
#include "platform/x11desktopservices.h"
#include "platform/x11messagefilter.h"
#include "platform/xcbwindowsystem.h"
#include "widgets/errorbox.h"
#include "widgets/japanesefont.h"
#include "widgets/problembox.h"
#include "windows/application.h"

using namespace zimo;

int main(int argc, char** argv) {
    // Before any password is read: none may end up in a core dump.
    if (!ProtectProcessMemory()) {
        std::fprintf(stderr, "Zimo: its memory could not be kept out of core dumps\n");
    }
    // Before anything that needs a display, so that --help works in a plain terminal.
    if (const std::optional<int> done = RunCommandLine(argc, argv, ZIMO_APP_ID)) {
        return *done;
    }
    // Before the first application object: under a Wayland session it takes Qt's platform.
    const bool xwayland = RunThroughXWayland();
    // Without a place for its files the monitor would keep them anywhere: it does not run.
    const ProfileFolderChoice profile = ChooseProfileFolder(ExeFolder());
    if (profile.folder.empty()) {
        std::fprintf(stderr, "%s\n", NoProfileFolderMessage().c_str());
        if (!qEnvironmentVariableIsEmpty("DISPLAY")) {
            QApplication app(argc, argv);
            QMessageBox::critical(nullptr, QString::fromUtf8(kProfileFolderCaption),
                                  QString::fromStdString(NoProfileFolderText()));
        }
        return 1;
    }
    // The guard's lock lies in it when there is no runtime folder.
    const std::string& profilefolder = profile.folder;
    if (AnotherInstanceRuns(profilefolder)) {
        return 0;
    }
    auto guard = CreateInstanceMutex(profilefolder);
    if (!guard) {
        return 0; // another copy took it meanwhile
    }

    // The panels send a few small pictures many times a second; copying them costs less
    // than shared memory's round trip to the X server for each one.
    if (qEnvironmentVariableIsEmpty("QT_XCB_NO_MITSHM")) {
        qputenv("QT_XCB_NO_MITSHM", "1");
    }
    tapplication app(argc, argv);
    app.SetTitle("Zimo");
    // Two copies on one profile would overwrite each other's totals: without the guard,
    // none runs.
    if (!guard->problem.empty()) {
        std::fprintf(stderr, "Zimo cannot make sure that it runs only once: %s.\n",
                     guard->problem.c_str());
        QMessageBox::critical(nullptr, "Zimo",
                              QString::fromStdString("Zimoが二重に起動されていないことを確認"
                                                     "できないため、起動を中止します。\n\n" +
                                                     guard->problem));
        return 1;
    }
    QApplication::setApplicationName("Zimo");
    QApplication::setQuitOnLastWindowClosed(false); // hidden in the tray is still running
    InstallFontSubstitutions();
    TellWhenNoJapaneseFont(); // once, before the first Japanese text

    const SystemClock clock;
    std::string layername;
    const std::unique_ptr<DialLayer> dial = ChooseDialLayer(clock, profilefolder, layername);
    std::fprintf(stderr, "%s\n", StartupLine(layername, profilefolder, xwayland).c_str());

    const std::unique_ptr<XcbWindowSystem> windows = XcbWindowSystem::Connect();
    AttachTraceChannel(windows.get());
    if (windows) {
        StartPeerDesktopSeeker(*windows);
    }
    const std::unique_ptr<X11DesktopServices> desktop = X11DesktopServices::Create();

    // The user reads the box; standard error keeps the English trace line, also for the
    // problems of the last save, whose box the ending program takes along.
    FileProblems fileproblems([](const std::string& m) { ShowFileProblemBox(m); },
                              [](const std::string& line) {
                                  std::fprintf(stderr, "%s\n", line.c_str());
                                  SendTrace(line);
                              });
    // A save killed halfway leaves its hidden part behind; none is in use before we start.
    RemoveUnfinishedWrites(profilefolder);
    for (const std::string& why : UntrustedPlaces(profilefolder)) {
        fileproblems.Untrusted(why);
    }
    // A name another user made first stays theirs: the user hears why peers cannot meet.
    TakenSections takensections(
        [](const std::string& m) { ShowProblemBox("共有メモリ - Shared Memory", m); },
        [](const std::string& line) { SendTrace(line); });
    AlsaWavePlayer sound([] { QApplication::beep(); });
    LogindPowerControl power;
    std::mt19937 random(std::random_device{}());

    MonitorPlatform platform{
        clock,
        *dial,
        sound,
        power,
        [](const std::string& path) { return StartProgram(path); },
        [](const std::string& line) { SendTrace(line); },
        [&takensections] {
            RefreshTraceChannel();
            takensections.Check(ViewerWindowSection());
            takensections.Check(ViewerSlotsSection());
        },
        [] {
            // Handles events as they come for a moment; a timed processEvents would spin.
            QEventLoop moment;
            QTimer::singleShot(50, &moment, &QEventLoop::quit);
            moment.exec();
        },
        [&random] { return static_cast<int>(random() % 10); },
        profilefolder,
        &fileproblems,
        [](const std::string& text) { ShowDialFaultBox(text); },
    };
    MainformSetup setup{{profilefolder, "Zimo", desktop.get(), &fileproblems,
                         [](const std::string& line) { SendTrace(line); }},
                        platform,
                        windows.get()};
    FormPtr<Tmainform> mainform = MakeForm<Tmainform>(setup);
    takensections.Check(MonitorWindowSection());

    // Peers post their messages to the window published in "/ZimoHWnd.<uid>".
    std::unique_ptr<X11MessageFilter> filter;
    if (windows) {
        filter = std::make_unique<X11MessageFilter>(
            windows->messageAtom(), static_cast<WindowId>(mainform->winId()),
            [&mainform](const PostedMessage& m) {
                DispatchPeerMessage(*mainform, m.number, m.wParam, m.lParam);
            });
        app.installNativeEventFilter(filter.get());
    }

    QuitOnTerminationSignals([&mainform] {
        if (mainform) {
            mainform->End();
        }
    });
    // Before the first start's wizard, which would otherwise open on an empty list as if
    // the files beside the program were not there.
    if (const std::string elsewhere = ProfileElsewhereText(profile); !elsewhere.empty()) {
        QMessageBox box(QMessageBox::Information, QString::fromUtf8(kProfileFolderCaption),
                        QString::fromStdString(elsewhere), QMessageBox::Ok);
        box.setObjectName("profileelsewherebox");
        box.exec();
    }
    mainform->startupshow(); // the first start's service wizard runs in here
    const int result = mainform->Ending() ? 0 : QApplication::exec();
    mainform.reset(); // saves the settings, hangs up, says goodbye
    ReleaseInstanceMutex(*guard);
    return result;
}
