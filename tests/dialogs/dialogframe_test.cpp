// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>
#include <QFontMetrics>
#include <QMessageBox>
#include <QScreen>
#include <QWindow>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>

#include "dialogs/_attributewizardform.h"
#include "dialogs/_eventwizardform.h"
#include "dialogs/_logform.h"
#include "dialogs/_propertywizardform.h"
#include "dialogs/_servicewizardform.h"
#include "dialogs/_versionform.h"
#include "platform/motifhints.h"
#include "tests/dialogs/dialogtesting.h"
#include "tests/dialogs/fakemainwindow.h"
#include "tests/support/qtwait.h"
#include "tests/support/screenshot.h"
#include "tests/support/x11desktop.h"
#include "widgets/dialogframe.h"
#include "widgets/simpletreeview.h"

namespace zimo::test {
namespace {

// Checks on a live X display how dialogs are framed, centred, tied to their owner window and
// brought back after being iconified, and that a message box is wide enough for its title. The
// fixture shows a small owner window, and a table of factories with expected traits lets two tests
// run the same checks over each dialog. Results come both from Qt and from X window properties.
// The window manager acts asynchronously, so states that depend on it are polled for. The last
// test handles a modal box from a timer callback.
WindowId IdOf(QWidget& w) {
    return static_cast<WindowId>(w.winId());
}

// The dialogs as the monitor opens them: owned by its window.
class DialogFrame : public testing::Test {
protected:
    void SetUp() override {
        ZIMO_REQUIRE_DISPLAY();
        monitor.setWindowTitle("monitor");
        monitor.resize(200, 40);
        monitor.move(10, 10);
        monitor.show();
        // windowHandle() is null until the native window has been created, which show() does, so
        // this wait has to follow it.
        ASSERT_TRUE(WaitFor([&] { return monitor.windowHandle()->isExposed(); }));
    }

    struct Kind {
        const char* name;
        std::function<std::unique_ptr<QWidget>()> make;
        // closable and sizable are the expected Motif function bits: a dialog with neither may
        // only be moved.
        bool closable;
        bool sizable;
    };
    // A dialog of type T made from these arguments, each time it is asked for.
    template <class T, class... Args>
    static std::function<std::unique_ptr<QWidget>()> Maker(Args... args) {
        // The arguments are captured by value, but a std::ref or pointer among them still refers
        // to the fixture's object, so a maker must not outlive the fixture.
        return [=] { return std::make_unique<T>(args...); };
    }
    std::vector<Kind> Kinds() {
        FakeMainWindow& m = main;
        const std::string folder = main.folder.path();
        QWidget* owner = &monitor;
        return {
            {"propertywizard", Maker<Tpropertywizardform>(std::ref(m), folder, owner), false,
             false},
            {"servicewizard", Maker<Tservicewizardform>(std::ref(m), folder, owner), false, false},
            {"eventwizard", Maker<Teventwizardform>(std::ref(m), folder, owner), false, false},
            {"attributewizard", Maker<Tattributewizardform>(std::ref(m), folder, owner), false,
             false},
            {"logform", Maker<Tlogform>(folder + "log_bill", owner), true, true},
            {"versionform", Maker<Tversionform>(owner), true, false},
        };
    }

    // The dialog made and shown, with the focus.
    static std::unique_ptr<QWidget> Shown(const Kind& kind) {
        std::unique_ptr<QWidget> dialog = kind.make();
        dialog->show();
        // A fatal ASSERT needs a void function; this one returns the dialog, so a missed focus is
        // recorded and the test goes on.
        EXPECT_TRUE(WaitFor([&] { return dialog->isActiveWindow(); })) << kind.name;
        return dialog;
    }

    FakeMainWindow main;
    QWidget monitor;
    TestDesktop desktop;
};

TEST_F(DialogFrame, EveryDialogIsCentredFramedAsADialogAndTransientForTheMonitor) {
    ASSERT_TRUE(desktop.WindowManagerRuns());
    for (const Kind& kind : Kinds()) {
        SCOPED_TRACE(kind.name);
        std::unique_ptr<QWidget> dialog = Shown(kind);
        EXPECT_TRUE(WaitFor([&] { return FramedAndCentred(*dialog); }))
            << "frame " << dialog->frameGeometry().x() << "," << dialog->frameGeometry().y() << " "
            << dialog->frameGeometry().width() << "x" << dialog->frameGeometry().height();
        Screenshot(std::string("dialogframe-") + kind.name);

        const WindowId id = IdOf(*dialog);
        const std::vector<std::uint32_t> motif = desktop.Values(id, "_MOTIF_WM_HINTS");
        // Guards the indexing below: flags, functions and decorations are elements 0 to 2.
        ASSERT_GE(motif.size(), 3u);
        // The flags tell the window manager which of the later fields to honour.
        EXPECT_EQ(motif[0] & (kMwmHintsFunctions | kMwmHintsDecorations),
                  kMwmHintsFunctions | kMwmHintsDecorations);
        // Compared whole, so an extra function fails too: versionform must have exactly move and
        // close, logform also resize.
        EXPECT_EQ(motif[1], kMwmFuncMove | (kind.closable ? kMwmFuncClose : 0) |
                                (kind.sizable ? kMwmFuncResize : 0));
        EXPECT_EQ(motif[1] & (kMwmFuncMinimize | kMwmFuncMaximize), 0u);
        // Masked, unlike the functions, so other decoration bits may differ between dialogs.
        EXPECT_EQ(motif[2] & (kMwmDecorBorder | kMwmDecorTitle | kMwmDecorMenu),
                  kMwmDecorBorder | kMwmDecorTitle | kMwmDecorMenu);
        const std::vector<std::uint32_t> type = desktop.Values(id, "_NET_WM_WINDOW_TYPE");
        ASSERT_FALSE(type.empty());
        EXPECT_EQ(type[0], desktop.windows().Atom("_NET_WM_WINDOW_TYPE_DIALOG"));
        EXPECT_EQ(desktop.Values(id, "WM_TRANSIENT_FOR"),
                  std::vector<std::uint32_t>{static_cast<std::uint32_t>(IdOf(monitor))});
    }
}

// The window manager iconifies a dialog's owner along with it, and neither has a taskbar
// entry or a tray icon to come back from: the dialog comes back at once, with its owner.
TEST_F(DialogFrame, AMinimisedDialogComesBackWithTheMonitor) {
    ASSERT_TRUE(desktop.WindowManagerRuns());
    for (const Kind& kind : Kinds()) {
        SCOPED_TRACE(kind.name);
        std::unique_ptr<QWidget> dialog = Shown(kind);
        const WindowId id = IdOf(*dialog);
        desktop.Iconify(id);
        // The condition polled below also holds before the iconify has taken effect, so without
        // this step the wait could pass at once.
        ASSERT_TRUE(desktop.SyncWithWindowManager(id));
        const xcb_atom_t hidden = desktop.windows().Atom("_NET_WM_STATE_HIDDEN");
        EXPECT_TRUE(WaitFor([&] {
            return desktop.Viewable(id) && desktop.Viewable(IdOf(monitor)) &&
                   !desktop.HasState(id, hidden) && !desktop.HasState(IdOf(monitor), hidden);
        })) << "dialog viewable "
            << desktop.Viewable(id) << ", monitor viewable " << desktop.Viewable(IdOf(monitor));
        // Qt keeps its own window state, which has to agree with what the server reported.
        EXPECT_TRUE(dialog->isVisible() && !dialog->isMinimized());
    }
}

// The delete confirmation's caption shows whole in its title bar.
TEST_F(DialogFrame, TheDeleteConfirmationIsWideEnoughForItsCaption) {
    ASSERT_FALSE(main.list.Append("Simulated 56K,u,p,,10,180,10,180,10,240,0,0,0,10,180,0,0"));
    Tservicewizardform wizard(main, main.folder.path(), &monitor);
    wizard.show();
    ASSERT_TRUE(WaitFor([&] { return wizard.isActiveWindow(); }));
    wizard.raslist->selectitem(0);
    // Filled in while the box is open. Left at 0 they would satisfy width >= wanted, so the answer
    // count is asserted first.
    int width = 0;
    int wanted = 0;
    // Must exist before runitem, which does not return until the modal box closes; the timer fires
    // inside that box's loop.
    Answerer<QMessageBox> answer([&](QMessageBox& box) {
        EXPECT_TRUE(WaitFor([&] { return Framed(box); }));
        QFont bold = box.font();
        bold.setBold(true);
        wanted = QFontMetrics(bold).horizontalAdvance(box.windowTitle()) + kTitleBarRoom;
        width = box.width();
        Screenshot("dialogframe-deleteconfirmation");
        box.reject();
    });
    wizard.runitem(wizard.deletebutton);
    ASSERT_EQ(answer.answered(), 1);
    EXPECT_GE(width, wanted);
    // A floor of 208 on the measurement itself, so that a caption measured too short cannot make
    // the check above pass.
    EXPECT_GE(wanted, 188 + 20) << "the caption needs more than the box it was cut in";
}

} // namespace
} // namespace zimo::test
