// SPDX-License-Identifier: GPL-3.0-or-later
#include <QCoreApplication>
#include <QGuiApplication>
#include <QWindow>
#include <csignal>
#include <gtest/gtest.h>
#include <regex>

#include "core/peermessages.h"
#include "core/peerprotocol.h"
#include "core/publishedwindow.h"
#include "core/tracechannel.h"
#include "platform/x11messagefilter.h"
#include "tests/support/childprocess.h"
#include "tests/support/otheruser.h"
#include "tests/support/x11desktop.h"
#include "testsupport/tempfolder.h"

namespace zimo {
namespace {

using test::ChildProcess;
using test::WaitUntil;

// The real trace viewer, with this test process in the monitor's place.
class TraceViewerTest : public ::testing::Test {
protected:
    // Sections left by an earlier run are removed before anything connects, so whatever a test
    // later finds under these names was published while that test ran.
    void SetUp() override {
        ZIMO_REQUIRE_DISPLAY();
        for (const std::string& name :
             {ViewerWindowSection(), ViewerSlotsSection(), MonitorWindowSection()}) {
            SharedSection::Remove(name);
        }
        windows = XcbWindowSystem::Connect();
        ASSERT_TRUE(windows);
        // The channel gets a bare pointer while the fixture keeps ownership. TearDown therefore
        // detaches it with nullptr before the member is destroyed.
        AttachTraceChannel(windows.get());
    }
    void TearDown() override {
        AttachTraceChannel(nullptr);
        // A viewer killed at the end of a test could not take its sections away.
        for (const std::string& name :
             {ViewerWindowSection(), ViewerSlotsSection(), MonitorWindowSection()}) {
            SharedSection::Remove(name);
        }
    }

    // Viewers started in one test share the fixture's own runtime folder, which keeps them apart
    // from a viewer in the user's session.
    std::unique_ptr<ChildProcess> StartViewer() {
        // Drops the last character of the folder path, its closing slash: "/tmp/x/" is passed as
        // "/tmp/x".
        const std::string runtime = locks.path().substr(0, locks.path().size() - 1);
        return std::make_unique<ChildProcess>(
            ZIMO_TRACEVIEWER, std::vector<std::string>{},
            std::vector<std::string>{"XDG_RUNTIME_DIR=" + runtime});
    }
    // What the viewer published, once it has: its window exists and so does slot 11.
    bool ViewerFound() {
        // Tests poll this method, so the sections are read afresh on each call. The refresh also
        // leaves the found viewer in the current state, which SendTrace relies on afterwards.
        RefreshTraceChannel();
        const TraceChannelState state = CurrentTraceChannel();
        return windows->WindowExists(state.viewer) && windows->WindowExists(state.slotWindows[11]);
    }
    // Matches the whole printed line: "12:34:56.789  [0]  {Zimo} - Boot up" yields "0" as the slot
    // and "{Zimo} - Boot up" as the text. A failed ASSERT leaves only this helper, and the calling
    // test goes on.
    static void ExpectPrinted(const std::optional<std::string>& printed, int slot,
                              const std::string& line) {
        ASSERT_TRUE(printed) << "nothing printed for " << line;
        const std::regex shape(R"(\d\d:\d\d:\d\d\.\d\d\d  \[(\d+)\]  (.*))");
        std::smatch parts;
        ASSERT_TRUE(std::regex_match(*printed, parts, shape)) << *printed;
        EXPECT_EQ(parts[1], std::to_string(slot));
        EXPECT_EQ(parts[2], line);
    }

    std::unique_ptr<XcbWindowSystem> windows;
    test::TempFolder locks;
};

TEST_F(TraceViewerTest, PrintsEachLineWithItsTimeAndEmptiesTheSlot) {
    auto viewer = StartViewer();
    ASSERT_TRUE(WaitUntil([&] { return ViewerFound(); }));
    const WindowId slot0 = CurrentTraceChannel().slotWindows[0];

    SendTrace("{Zimo} - Boot up");
    ExpectPrinted(viewer->ReadLine(), 0, "{Zimo} - Boot up");
    // An emptied slot is free again. Waiting for that is what lets the next line be expected in
    // slot 0 too.
    ASSERT_TRUE(WaitUntil([&] { return windows->WindowText(slot0).empty(); }));
    SendTrace("{Ras Controler} - Connected");
    ExpectPrinted(viewer->ReadLine(), 0, "{Ras Controler} - Connected");

    // A second viewer would take the sections away from the first: it does not start.
    auto second = StartViewer();
    EXPECT_EQ(second->WaitForExit(), 0);
    EXPECT_EQ(second->ReadToEnd(), "");
    EXPECT_TRUE(ViewerFound());
}

TEST_F(TraceViewerTest, TakesItsSectionsAndWindowsAwayWhenStopped) {
    auto viewer = StartViewer();
    ASSERT_TRUE(WaitUntil([&] { return ViewerFound(); }));
    // The id is noted while the viewer lives, so that its window can still be asked about after
    // the sections are gone.
    const WindowId window = CurrentTraceChannel().viewer;
    viewer->Signal(SIGTERM);
    // An exit code of 0 shows that the viewer handled SIGTERM and ended by itself, instead of
    // being killed by it.
    EXPECT_EQ(viewer->WaitForExit(), 0);
    EXPECT_EQ(ReadSectionText(ViewerWindowSection()), std::nullopt);
    EXPECT_EQ(ReadSectionText(ViewerSlotsSection()), std::nullopt);
    EXPECT_FALSE(windows->WindowExists(window));
    SendTrace("{Zimo} - Terminated"); // goes nowhere, and does not wait
}

// Either of its names made first by another user keeps the viewer from being found: it
// says which and by whom and ends, rather than wait for lines that cannot come.
TEST_F(TraceViewerTest, ANameAnotherUserHoldsIsToldAndTheViewerEnds) {
    // The two names are tried one at a time. Removing the section at the end of a round leaves the
    // next round with a single name held.
    for (const std::string& name : {ViewerSlotsSection(), ViewerWindowSection()}) {
        ASSERT_TRUE(test::MakeSectionAs(test::kNobody, name));
        const std::string runtime = locks.path().substr(0, locks.path().size() - 1);
        // The shell receives the viewer's path as $0 and joins stderr to stdout, so ReadToEnd sees
        // the message. With exec the viewer replaces the shell, and the exit code checked below is
        // its own.
        ChildProcess viewer("/bin/sh", {"-c", "exec \"$0\" 2>&1", ZIMO_TRACEVIEWER},
                            {"XDG_RUNTIME_DIR=" + runtime});
        const std::string said = viewer.ReadToEnd();
        EXPECT_EQ(viewer.WaitForExit(), 3) << name;
        EXPECT_EQ(said, "zimo-traceviewer: the name " + name +
                            " is held by another user, nobody, so no trace line can reach this "
                            "viewer\n");
        SharedSection::Remove(name);
    }
}

class LookupCounter : public PeerMessageHandler {
public:
    void CloseRequested() override {}
    void TraceViewerLookupRequested() override {
        // The refresh comes before the count, so a test that sees the count rise can already read
        // the new viewer from the channel.
        RefreshTraceChannel();
        ++lookups;
    }
    void BackgroundRefreshRequested() override {}
    void TransparentWindowMessage(int, int, int) override {}
    int lookups = 0;
};

TEST_F(TraceViewerTest, ViewerStartedAfterTheMonitorIsFoundAfterItsAnnouncement) {
    // Qt chooses its platform plugin when the application object is constructed, so this has to be
    // set first.
    qputenv("QT_QPA_PLATFORM", "xcb");
    // QGuiApplication keeps references to argc and argv, which must live as long as the static
    // application does.
    static int argc = 1;
    static char name[] = "tools_tests";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
    QWindow monitor;
    // Creates the native window without showing it, which gives an id to publish. That must happen
    // before the viewer starts, as the viewer can announce itself only to a window it finds.
    monitor.create();
    const auto published = PublishWindow(MonitorWindowSection(), monitor.winId());
    ASSERT_TRUE(published);
    LookupCounter handler;
    X11MessageFilter filter(windows->messageAtom(), monitor.winId(), [&](const PostedMessage& m) {
        DispatchPeerMessage(handler, m.number, m.wParam, m.lParam);
    });
    app.installNativeEventFilter(&filter);

    RefreshTraceChannel(); // at start-up, with no viewer yet
    EXPECT_EQ(CurrentTraceChannel().viewer, 0);

    auto viewer = StartViewer();
    EXPECT_TRUE(WaitUntil([&] {
        // No event loop runs in this test, so the viewer's message reaches the filter only through
        // this call.
        QCoreApplication::processEvents();
        return handler.lookups == 1;
    }));
    app.removeNativeEventFilter(&filter);
    // There is no refresh here: the viewer is known only because the handler looked it up when the
    // announcement came.
    ASSERT_TRUE(windows->WindowExists(CurrentTraceChannel().viewer));
    SendTrace("{Zimo} - Execute Auto Connect");
    ExpectPrinted(viewer->ReadLine(), 0, "{Zimo} - Execute Auto Connect");
}

} // namespace
} // namespace zimo
