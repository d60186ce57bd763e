// SPDX-License-Identifier: GPL-3.0-or-later
#include "monitor/mainform.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <filesystem>

#include <QApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QScrollBar>
#include <QTextBrowser>

#include "core/fileproblems.h"
#include "core/paths.h"
#include "dialogs/_attributewizardform.h"
#include "dialogs/_eventwizardform.h"
#include "dialogs/_propertywizardform.h"
#include "dialogs/_servicewizardform.h"
#include "dialogs/_versionform.h"
#include "dialup/simulatedline.h"
#include "platform/sharedsection.h"
#include "platform/x11desktopservices.h"
#include "tests/dialogs/dialogtesting.h"
#include "tests/monitor/mainformfixture.h"
#include "tests/support/brokenfiles.h"
#include "tests/support/childprocess.h"
#include "tests/support/qtwait.h"
#include "tests/support/x11desktop.h"
#include "testsupport/manualclock.h"
#include "testsupport/tempfolder.h"
#include "widgets/simpletreeview.h"

namespace zimo::test {
namespace {

// Runs check on the first modal dialog of type Dialog that opens, then closes it with Esc.
template <class Dialog> void OnNextDialog(QTimer& poll, std::function<void(Dialog&)> check) {
    // check is copied into the handler because the parameter is gone once this function returns.
    // poll is held by reference, so the caller keeps it alive until the dialog has closed. The
    // ticks arrive from the dialog's own event loop, while the call that opened the dialog is
    // still waiting.
    QObject::connect(&poll, &QTimer::timeout, [&poll, check] {
        auto* dialog = dynamic_cast<Dialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr || !dialog->isActiveWindow()) {
            return;
        }
        // Stopped before check runs: a check that lets events through would otherwise be entered
        // again by the next tick.
        poll.stop();
        check(*dialog);
        // Esc goes to the widget with the focus, which is why the dialog had to be the active
        // window first.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    });
    poll.start(20);
}

// The profile holds only the firstboot entry that Open writes, so the place and size seen here are
// the defaults. Neither AddService nor a connection comes before the menu check.
TEST_F(MainformTest, FirstStartOpensAtItsDefaultsWithFivePanels) {
    Open();
    EXPECT_EQ(form->geometry(), QRect(40, 114, 373, 32));
    const std::vector<QRect> panels = ShownPanels();
    ASSERT_EQ(panels.size(), 5u);
    // Each panel is 69 wide with a gap of 5, hence steps of 74. The last one ends at 300 + 69 =
    // 369, which leaves 4 of the 373 on the right, as much as on the left.
    const int lefts[] = {4, 78, 152, 226, 300};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(panels[i], QRect(lefts[i], 1, 69, 30)) << i;
    }
    EXPECT_EQ(form->PanelTitle(Panel::status), "Nothing");
    form->PopupRefresh();
    EXPECT_FALSE(form->action("connectbutton")->isEnabled());
    EXPECT_FALSE(form->action("disconnectbutton")->isEnabled());
}

// The program's icon, with its desktop sizes, is there for the other windows; the strip
// has its own small one.
TEST_F(MainformTest, OtherWindowsGetTheProgramIconAndTheStripItsOwn) {
    // The application icon is shared by the whole process, so one set by an earlier test is
    // cleared first; otherwise the last two checks could pass without Open.
    QApplication::setWindowIcon(QIcon());
    Open();
    EXPECT_EQ(form->windowIcon().availableSizes(), (QList<QSize>{QSize(16, 16), QSize(32, 32)}));
    EXPECT_TRUE(QApplication::windowIcon().availableSizes().contains(QSize(128, 128)));
    EXPECT_FALSE(QApplication::windowIcon().pixmap(32).isNull());
}

TEST_F(MainformTest, ConnectingShowsTheRatePanelsAndGrowsTheWindow) {
    AddService();
    Open();
    form->core().ConnectCommand();
    ASSERT_TRUE(WaitFor([this] { return form->core().linestate == LineConnected; }));
    // Two more panels at the step of 74 make 148, so the window goes from 373 to 521.
    EXPECT_EQ(form->width(), 373 + 148);
    EXPECT_EQ(ShownPanels().size(), 7u);
    EXPECT_EQ(form->PanelValue(Panel::status), "57,600bps");
    EXPECT_EQ(form->StatusTitleColor(), 255u);
    form->PopupRefresh();
    EXPECT_FALSE(form->action("connectbutton")->isEnabled());
    EXPECT_TRUE(form->action("disconnectbutton")->isEnabled());
    // The manual clock does not run by itself. The second and the tick after the command are given
    // by hand, and only then are the closed line, its width and its five panels looked for.
    form->core().DisconnectCommand();
    clock.AdvanceSecond();
    form->core().SystemTick();
    EXPECT_EQ(form->width(), 373);
    EXPECT_EQ(form->PanelValue(Panel::status), "Closed");
    EXPECT_EQ(ShownPanels().size(), 5u);
}

// Connected, the frame engine drives the rate panels: the panel timer rests, the values
// move without it, and the frames shown are the pictures the panels paint themselves
// when the engine hands them back.
TEST_F(MainformTest, TheFrameEngineDrivesTheRatePanelsWhileConnected) {
    AddService();
    Open();
    form->core().ConnectCommand();
    ASSERT_TRUE(WaitFor([this] { return form->core().linestate == LineConnected; }));
    ASSERT_TRUE(WaitFor([this] { return form->rateframes().Driving(); }));
    ASSERT_TRUE(WaitFor([this] { return !form->core().panelcontroltimer().isActive(); }))
        << "the panel timer rests while the engine drives";
    form->SetRateReading(Panel::rasreceivesize, {4321, 4321, 4321});
    ASSERT_TRUE(
        WaitFor([this] { return form->PanelValue(Panel::rasreceivesize) == "4,321B/sec"; }));
    EXPECT_FALSE(form->core().panelcontroltimer().isActive());
    tgaugepanel& receive = form->panel(Panel::rasreceivesize);
    QImage engine;
    // A pass takes the picture and the frame count, lets pending events run, and accepts the
    // picture only if neither has changed. OnScreen returns a null image when it gets no usable
    // reply, and two null images compare equal, hence the isNull test. engine keeps the accepted
    // picture for the comparison at the end.
    ASSERT_TRUE(WaitFor([&] {
        engine = OnScreen(receive);
        const std::uint64_t frames = form->rateframes().Frames();
        Drain();
        return !engine.isNull() && frames == form->rateframes().Frames() &&
               engine == OnScreen(receive);
    })) << "the engine's frames settle";

    // The setting is in milliseconds and Interval in nanoseconds: 50 becomes 50'000'000, and the
    // 33'000'000 before it stands for 33 ms.
    EXPECT_EQ(form->rateframes().Interval(), 33'000'000);
    form->core().SetSetting(Setting::panelcontroltimerinterval, 50);
    EXPECT_EQ(form->rateframes().Interval(), 50'000'000) << "the frames follow the panel timer";
    EXPECT_EQ(receive.Position(), 4321);

    form->rateframes().Stop();
    EXPECT_FALSE(form->rateframes().Driving());
    EXPECT_TRUE(form->core().panelcontroltimer().isActive()) << "the panel timer takes over";
    EXPECT_EQ(receive.Position(), 4321) << "from where the engine left the value";
    form->panel(Panel::rasreceivesize).repaint();
    Drain();
    EXPECT_EQ(OnScreen(receive), engine) << "the panel paints what the engine showed";
    form->core().DisconnectCommand();
}

// The stored 300 by 300 must give way: a stacked window starts at the size its panels need. Across
// that is 4 + 70 + 4 = 78; down, the fifth panel starts at 129, is 30 high and ends at 159, and 1
// more makes 160.
TEST_F(MainformTest, StackedProfileStartsAtTheDefaultStackedSize) {
    MakeFolders(Folder());
    {
        tprofiler p("profile_mainform", Folder());
        p.writebool("vertical", true);
        p.writeinteger("clientwidth", 300);
        p.writeinteger("clientheight", 300);
    }
    Open();
    EXPECT_EQ(form->size(), QSize(78, 160));
    const std::vector<QRect> panels = ShownPanels();
    ASSERT_EQ(panels.size(), 5u);
    EXPECT_EQ(panels[4], QRect(4, 129, 70, 30));
}

TEST_F(MainformTest, CtrlRevealsTheIriaMenuForOneOpening) {
    Open();
    // The press is sent straight to the form and so needs no keyboard focus. No release follows
    // it: the second PopupRefresh hides the menu again although the key was never let go, so one
    // opening uses the press up.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Control, Qt::NoModifier);
    QApplication::sendEvent(form.get(), &press);
    form->PopupRefresh();
    const QAction* iria = form->mainpopupmenu().findChild<QMenu*>("iriabutton")->menuAction();
    EXPECT_TRUE(iria->isVisible());
    EXPECT_EQ(form->action("getiriahandlebutton")->text().toStdString(),
              "ハンドル取得(&G) - [未取得]");
    form->PopupRefresh(); // opened again without Ctrl
    EXPECT_FALSE(iria->isVisible());
}

TEST_F(MainformTest, AlignmentPlacesTheWindowAtTheWorkAreaEvenWhenLocked) {
    Open();
    form->setlockmove(true);
    const QRect work = form->screen()->availableGeometry();
    form->action("KR1")->trigger();
    form->action("KB1")->trigger();
    // The window manager carries out a move some time after it is asked for, so the place is
    // waited for. The sums are written out because QRect::right() is one less than left() +
    // width(): with a work area 1280 wide from 0 and a frame 373 wide, the left edge belongs at
    // 907.
    ASSERT_TRUE(WaitFor([&] {
        const QRect outer = form->frameGeometry();
        return outer.left() == work.left() + work.width() - outer.width() &&
               outer.top() == work.top() + work.height() - outer.height();
    })) << form->frameGeometry().x()
        << "," << form->frameGeometry().y();
    form->action("KL2")->trigger();
    form->action("KT1")->trigger();
    ASSERT_TRUE(WaitFor([&] { return form->frameGeometry().topLeft() == work.topLeft(); }))
        << form->frameGeometry().x() << "," << form->frameGeometry().y();
}

TEST_F(MainformTest, IriaGetsItsCommandAtTheTopOfEachMinute) {
    TestDesktop peers;
    ASSERT_TRUE(peers.connected());
    const WindowId iria = peers.MakeWindow("Iria 1.40 - downloading", {});
    ASSERT_NE(iria, 0u);
    const auto windows = XcbWindowSystem::Connect();
    Open(windows.get());
    form->action("getiriahandlebutton")->trigger();
    form->action("sendaltatoiriabutton")->trigger();
    form->PopupRefresh();
    EXPECT_EQ(form->action("getiriahandlebutton")->text().toStdString(),
              "ハンドル取得(&G) - [" + std::to_string(iria) + "]");
    form->IriaTick(30);
    // A marker on the same connection: had second 30 sent anything, it would come first.
    windows->PostMessage(iria, 9999, 0, 0);
    form->IriaTick(0);
    // The server handles the requests of one connection in order, which is what lets the marker
    // prove a silence without a timed wait.
    ExpectMessage(peers.NextMessage(), iria, 9999, 0, 0);
    ExpectMessage(peers.NextMessage(), iria, 0x111, 63, 0);
    form->action("KAltA1")->trigger(); // the handle released: nothing more is sent
    form->IriaTick(0);
    form->PopupRefresh();
    EXPECT_EQ(form->action("getiriahandlebutton")->text().toStdString(),
              "ハンドル取得(&G) - [未取得]");
}

TEST_F(MainformTest, CtrlROpensThePropertyWizardOverTheRunningMonitor) {
    MakeFolders(Folder());
    {
        // Neither value matches what the wizard shows for it: 2000 ms is half a frame a second but
        // appears as 01fps, and 45 appears as 30 seconds. That makes them fit to show whether
        // merely opening the wizard rounds the stored numbers.
        tprofiler p("profile_mainform", Folder());
        p.writeinteger("panelcontroltimer_interval", 2000);
        p.writeinteger("noflowlimitcount", 45);
    }
    Open();
    // A shortcut works only in the active window, and the window manager grants that a little
    // later, hence the wait before the key.
    form->activateWindow();
    ASSERT_TRUE(WaitFor([&] { return form->isActiveWindow(); }));
    bool seen = false;
    QTimer poll;
    OnNextDialog<Tpropertywizardform>(poll, [&](Tpropertywizardform& w) {
        seen = true;
        EXPECT_EQ(w.selector("limitrefreshratecbox")->currentText().toStdString(), "01fps");
        EXPECT_EQ(w.selector("noflowlimitcountcbox")->currentText().toStdString(),
                  "30秒停止で再接続");
        QComboBox* rates = w.selector("lowflowcautionlimitratecbox");
        // setCurrentIndex does not emit activated, which Qt keeps for a choice by the user, so the
        // signal is sent by hand. The setting must follow at once, while the wizard is still open:
        // index 4 gives 4096.
        rates->setCurrentIndex(4);
        emit rates->activated(4);
        EXPECT_EQ(form->core().settings().lowflowcautionlimitrate, 4096);
    });
    // The key click returns only after the wizard has closed, so poll must be running before it
    // and seen is settled after it.
    QTest::keyClick(form.get(), Qt::Key_R, Qt::ControlModifier);
    ASSERT_TRUE(seen);
    // A distance of 2 to the end means that the call and the release are the last two traces. Were
    // the call missing, find would give end() and the distance would be 0.
    EXPECT_EQ(
        traces.end() - std::find(traces.begin(), traces.end(), "{Zimo} - Call Property Wizard"), 2);
    EXPECT_EQ(traces.back(), "{Zimo} - Release Property Wizard");
    // Saved after closing, and what was only shown is stored as it was.
    const tprofiler saved("profile_mainform", Folder());
    EXPECT_EQ(saved.readinteger("lowflowcautionlimitrate", 0), 4096);
    EXPECT_EQ(saved.readinteger("panelcontroltimer_interval", 0), 2000);
    EXPECT_EQ(saved.readinteger("noflowlimitcount", 0), 45);
    EXPECT_EQ(form->core().panelcontroltimer().interval(), 2000);
}

TEST_F(MainformTest, CtrlEOpensTheEventWizardAndWhatIsTypedIsSaved) {
    Open();
    form->activateWindow();
    ASSERT_TRUE(WaitFor([&] { return form->isActiveWindow(); }));
    bool seen = false;
    QTimer poll;
    OnNextDialog<Teventwizardform>(poll, [&](Teventwizardform& w) {
        seen = true;
        QTreeWidgetItem* programs = w.eventlist->rootnode()->child(1);
        w.eventlist->setCurrentItem(programs->child(2)); // 接続時2
        // The text goes in key by key, and the setting must hold it before the wizard closes; the
        // profile is read only afterwards.
        QTest::keyClicks(w.executeelementedit, "/bin/true");
        EXPECT_EQ(form->core().settings().executablefileatconnected[2], "/bin/true");
    });
    QTest::keyClick(form.get(), Qt::Key_E, Qt::ControlModifier);
    ASSERT_TRUE(seen);
    const tprofiler saved("profile_mainform", Folder());
    EXPECT_EQ(saved.readstring("executablefileatconnected2", ""), "/bin/true");
}

// A new user: the first start opens the service wizard, a service added there with its
// default tariff and chosen is the current one, on disk too.
TEST_F(MainformTest, FirstStartLeadsToAServiceThatIsCurrent) {
    // Keeps Open from writing firstboot as false, so the form finds no such entry and takes this
    // for a first start.
    firstboot = true;
    bool added = false;
    // Two timers, because one modal dialog opens out of the other: appending a service brings up
    // the attribute wizard while the service wizard is still waiting.
    QTimer services;
    QTimer attributes;
    QObject::connect(&attributes, &QTimer::timeout, [&] {
        if (auto* a = dynamic_cast<Tattributewizardform*>(QApplication::activeModalWidget())) {
            attributes.stop();
            a->Button1->click();
        }
    });
    QObject::connect(&services, &QTimer::timeout, [&] {
        auto* w = dynamic_cast<Tservicewizardform*>(QApplication::activeModalWidget());
        if (w == nullptr) {
            return;
        }
        services.stop();
        EXPECT_EQ(w->PageIndex(), 1);
        // Started before runitem, which comes back only once the attribute wizard is done; after
        // it there would be nobody to press the button.
        attributes.start(20);
        added = w->runitem(w->appendbutton);
        w->raslist->selectitem(0);
        w->okbutton->click();
    });
    services.start(20);
    // The service wizard runs inside this call, so services has to be ticking already. The call
    // returns after okbutton was clicked.
    Open();
    ASSERT_TRUE(added);
    EXPECT_EQ(form->core().services().currentelementindex(), 0);
    // A second list loaded from the file, so the check does not rest on what the form holds in
    // memory. The first 14 characters take in the comma, which keeps a longer name from passing.
    servicelist stored(Folder() + "element_raslist");
    stored.Load();
    ASSERT_EQ(stored.count(), 1);
    EXPECT_EQ(stored.lines()[0].substr(0, 14), "Simulated 56K,");
    const tprofiler saved("profile_mainform", Folder());
    EXPECT_EQ(saved.readinteger("currentelementindex", -1), 0);
    EXPECT_FALSE(saved.readbool("firstboot", true));
    form->PopupRefresh();
    ASSERT_TRUE(form->action("connectbutton")->isEnabled());
    form->core().ConnectCommand();
    EXPECT_TRUE(WaitFor([this] { return form->core().linestate == LineConnected; }));
}

// A crash right after a connection loses nothing of it: the save at its end holds it.
TEST_F(MainformTest, TheSaveAtTheEndOfAConnectionHoldsItsTotals) {
    AddService();
    Open();
    form->core().ConnectCommand();
    ASSERT_TRUE(WaitFor([this] { return form->core().linestate == LineConnected; }));
    for (int i = 0; i < 200; ++i) {
        clock.AdvanceSecond();
        form->core().ConnectedTick();
    }
    form->core().DisconnectCommand();
    clock.AdvanceSecond();
    form->core().SystemTick();
    ASSERT_EQ(form->core().linestate, LineClosed);
    // Read while the form is still alive: its closing save has not run, so the numbers in the file
    // come from the save at the hang-up.
    const tprofiler saved("profile_mainform", Folder());
    EXPECT_EQ(saved.readinteger("totalteltime", -1), form->core().settings().totalteltime);
    // At least 200 and not exactly: the hang-up adds a second, and the waiting function that Open
    // hands the form can move the clock too.
    EXPECT_GE(saved.readinteger("totalteltime", -1), 200);
    EXPECT_EQ(saved.readinteger("totaltelbill", -1), form->core().telephone.totaltelbill);
    EXPECT_EQ(saved.readinteger("totalproviderbill", -1), form->core().provider.totalproviderbill);
    EXPECT_GT(saved.readinteger("totaltelbill", -1), 0);
}

TEST_F(MainformTest, AnUnreadableProfileIsToldAndNeverReplaced) {
    MakeFolders(Folder());
    const std::string path = Folder() + "profile_mainform";
    ASSERT_TRUE(MakeUnreadable(path));
    Open(); // no first-start wizard: there is a profile, only it cannot be read
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find(path), std::string::npos);
    // Ending the form is another moment at which it saves. That must neither put a new profile
    // over the unreadable one nor tell the user a second time.
    form.reset();
    EXPECT_EQ(told.size(), 1u);
    EXPECT_TRUE(StillUnreadableLink(path));
}

TEST_F(MainformTest, ADoubleClickOnTheStatusPanelConnectsAndHangsUp) {
    AddService();
    Open();
    QTest::mouseDClick(&form->panel(Panel::status), Qt::LeftButton);
    ASSERT_TRUE(WaitFor([this] { return form->core().linestate == LineConnected; }));
    EXPECT_TRUE(form->core().wantconnection);
    QTest::mouseDClick(&form->panel(Panel::status), Qt::LeftButton);
    EXPECT_FALSE(form->core().wantconnection);
    clock.AdvanceSecond();
    form->core().SystemTick();
    EXPECT_EQ(form->core().linestate, LineClosed);
}

// The menu's reset asks first; one that cannot log the month keeps it and says so.
TEST_F(MainformTest, TheMenuResetsAfterAskingAndKeepsAMonthItCannotLog) {
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    AddService();
    {
        tprofiler p("profile_mainform", Folder());
        p.writeinteger("totalteltime", 600);
        p.writeinteger("totaltelbill", 40);
    }
    Open();
    const std::string log = Folder() + "log_bill";
    QMessageBox::StandardButton answer = QMessageBox::Cancel;
    // answer is read at each box through the reference, so changing it later changes the next
    // reply. The answerer exists before the trigger, which does not return until the box is
    // answered.
    Answerer<QMessageBox> answerer([&](QMessageBox& box) { box.button(answer)->click(); },
                                   [](QMessageBox& box) { return box.isModal(); });
    form->action("KNTTN1")->trigger();
    EXPECT_EQ(form->core().settings().totalteltime, 600);
    EXPECT_FALSE(ReadLines(log));

    answer = QMessageBox::Ok;
    ASSERT_TRUE(MakeFolders(log)); // the log cannot be read, so it is not rewritten
    form->action("KNTTN1")->trigger();
    EXPECT_EQ(form->core().settings().totalteltime, 600);
    EXPECT_EQ(form->core().telephone.totaltelbill, 40);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find(log), std::string::npos);

    ASSERT_TRUE(std::filesystem::remove(log));
    clock.AdvanceSeconds(MonitorCore::BillLogRetrySeconds);
    form->core().SystemTick(); // the waiting line goes in with the next try
    // The line is made of the clock's date, the 600 seconds as 0:10:00 and the 40 charged. The
    // totals are cleared only now that it is written.
    EXPECT_EQ(ReadLines(log), (Lines{"2026/12/14,teltime,0:10:00,40"}));
    EXPECT_EQ(form->core().settings().totalteltime, 0);
    EXPECT_EQ(form->PanelValue(Panel::totalteltime).substr(0, 1), "0");
    EXPECT_EQ(answerer.answered(), 2);
}

// Peers post to the published id, so turning stay-on-top on and off must keep the
// native window that was published.
// The menu's own commands change the monitor through its setters, and its checks show
// the result the next time it opens.
TEST_F(MainformTest, MenuCommandsChangeWhatTheirChecksShow) {
    Open();
    const bool foreground = form->panel(Panel::status).TransparentForeground();
    form->action("noflowoperationtype2button")->trigger();
    form->action("autoconnectbutton")->trigger();
    form->action("transparentforegroundbutton")->trigger();
    form->PopupRefresh();
    EXPECT_EQ(form->core().settings().noflowoperationtype, NoFlowOperation::Disconnect);
    for (const std::string item : {"0", "1", "2"}) {
        EXPECT_EQ(form->action("noflowoperationtype" + item + "button")->isChecked(), item == "2")
            << item;
    }
    EXPECT_TRUE(form->core().settings().autoconnect);
    EXPECT_TRUE(form->action("autoconnectbutton")->isChecked());
    EXPECT_FALSE(form->action("autodisconnectbutton")->isChecked());
    for (const Panel p : LayoutOrder) {
        EXPECT_NE(form->panel(p).TransparentForeground(), foreground);
    }
    EXPECT_NE(form->action("transparentforegroundbutton")->isChecked(), foreground);

    // The two rate panels step through their three modes together.
    auto& send = dynamic_cast<trassizepanel&>(form->panel(Panel::rassendsize));
    auto& receive = dynamic_cast<trassizepanel&>(form->panel(Panel::rasreceivesize));
    ASSERT_EQ(receive.displaymode(), RateDisplayMode::Title);
    // The round starts from Title, so the third trigger has to bring both panels back to it.
    for (const RateDisplayMode mode :
         {RateDisplayMode::ShortTotal, RateDisplayMode::TotalBytes, RateDisplayMode::Title}) {
        form->action("changeraspaneldisplaymodebutton")->trigger();
        EXPECT_EQ(send.displaymode(), mode);
        EXPECT_EQ(receive.displaymode(), mode);
    }
}

TEST_F(MainformTest, StayOnTopKeepsThePublishedWindow) {
    Open();
    const WId id = form->winId();
    // The section holds the id as decimal text, and its name has to match the ZimoTest that Open
    // gives the form. Both are compared again after the two toggles, since a new native window
    // would have another id.
    const std::string section = UserSectionName("/ZimoTestHWnd");
    ASSERT_EQ(ReadSectionText(section), std::to_string(id));
    form->action("stayontopbutton")->trigger();
    Drain();
    EXPECT_TRUE(form->stayontop());
    form->action("stayontopbutton")->trigger();
    Drain();
    EXPECT_EQ(form->winId(), id);
    EXPECT_EQ(ReadSectionText(section), std::to_string(id));
}

// The box shows the program's own icon, has only a close button, and its frame stands
// in the middle of the screen.
TEST_F(MainformTest, TheAboutBoxShowsTheIconAndOnlyACloseButtonInTheMiddle) {
    TestDesktop x;
    ASSERT_TRUE(x.connected());
    Open();
    bool seen = false;
    Answerer<Tversionform> answerer([&](Tversionform& box) {
        seen = true;
        EXPECT_FALSE(box.IconImage->pixmap().isNull());
        xcb_connection_t* c = x.windows().connection();
        const xcb_atom_t motif = x.windows().Atom("_MOTIF_WM_HINTS");
        // Asks for five 32-bit words, which is why the length must be 20 bytes. The flags come
        // first and the functions second.
        xcb_get_property_reply_t* hints = xcb_get_property_reply(
            c, xcb_get_property(c, 0, static_cast<xcb_window_t>(box.winId()), motif, motif, 0, 5),
            nullptr);
        ASSERT_NE(hints, nullptr);
        ASSERT_EQ(xcb_get_property_value_length(hints), 20);
        const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(hints));
        const std::uint32_t flags = values[0];
        const std::uint32_t functions = values[1];
        std::free(hints);
        EXPECT_TRUE(flags & 1u) << "the hints name the functions";
        // The value 1 must be clear in particular: with it set, the other bits would name the
        // functions taken away, and the close bit would mean the opposite.
        EXPECT_EQ(functions & (1u | 2u | 8u | 16u), 0u) << "all, resize, minimise, maximise";
        EXPECT_TRUE(functions & 32u) << "close";
        const QRect screen = box.screen()->geometry();
        // The window manager places the box a little later. Halving odd sizes can put the centres
        // one pixel apart on each axis, and 1 + 1 gives the 2 that is allowed.
        ASSERT_TRUE(WaitFor([&] {
            return (box.frameGeometry().center() - screen.center()).manhattanLength() <= 2;
        })) << box.frameGeometry().y();
        box.reject();
    });
    form->action("KV1")->trigger();
    EXPECT_TRUE(seen);
}

// Quitting while connected must not keep what only a live line shows for the next start.
TEST_F(MainformTest, QuittingWhileConnectedKeepsTheTitleColourAndTheWidthOfAClosedLine) {
    AddService();
    Open();
    const std::uint32_t own = form->StatusTitleColor();
    form->core().ConnectCommand();
    ASSERT_TRUE(WaitFor([this] { return form->core().linestate == LineConnected; }));
    ASSERT_EQ(form->StatusTitleColor(), 255u);
    ASSERT_EQ(form->width(), 373 + 148);
    // The form is ended with the line still up, so its save runs in the connected state, at a
    // width of 521 and not 373.
    form.reset();
    const tprofiler saved("profile_statuspanel", Folder());
    EXPECT_EQ(saved.readinteger("titlecolor", -1), static_cast<int>(own));
    // Nor the width of the rate panels, which show only while connected.
    EXPECT_EQ(tprofiler("profile_mainform", Folder()).readinteger("clientwidth", -1), 373);
}

// The pointer through the X server, as a user moves it, so that the window manager's
// move takes the pointer as it does for a user.
bool Pointer(const std::vector<std::string>& steps) {
    ChildProcess xdotool("/usr/bin/xdotool", steps);
    return xdotool.WaitForExit() == 0;
}

// Gives the step for Pointer that puts the pointer at a place on the screen: (41, 115) becomes
// mousemove 41 115, as three separate arguments.
std::vector<std::string> PointerAt(QPoint p) {
    return {"mousemove", std::to_string(p.x()), std::to_string(p.y())};
}

// Once released, the window stays where it was let go, however the pointer moves on.
// Where it stands is asked of the X server: the window learns of a move only at its end.
TEST_F(MainformTest, ADragMovesTheWindowOnlyWhileTheButtonIsHeld) {
    TestDesktop x;
    ASSERT_TRUE(x.connected());
    Open();
    // Translates the window's own corner into root coordinates, which holds whether or not the
    // window manager has put the window inside a frame.
    const auto where = [&] {
        const auto id = static_cast<xcb_window_t>(form->winId());
        xcb_connection_t* c = x.windows().connection();
        xcb_translate_coordinates_reply_t* t = xcb_translate_coordinates_reply(
            c, xcb_translate_coordinates(c, id, x.windows().root(), 0, 0), nullptr);
        const QPoint p = t != nullptr ? QPoint(t->dst_x, t->dst_y) : QPoint();
        std::free(t);
        return p;
    };
    ASSERT_TRUE(WaitFor([&] { return where() == QPoint(40, 114); }));
    const QPoint grip = QPoint(40, 114) + form->panel(Panel::totalteltime).geometry().center();
    ASSERT_TRUE(Pointer(PointerAt(grip)));
    ASSERT_TRUE(Pointer({"mousedown", "1"}));
    // The window manager takes the pointer a moment after the move is asked for; the
    // pointer goes on moving until the window follows it.
    bool moved = false;
    // One pixel down and right a step, with up to 50 ms for the window to follow: at most 100
    // steps, so about 5 seconds of waiting before the test gives up.
    for (int step = 1; step <= 100 && !moved; ++step) {
        ASSERT_TRUE(Pointer(PointerAt(grip + QPoint(step, step))));
        moved = WaitFor([&] { return where() != QPoint(40, 114); }, 50);
    }
    ASSERT_TRUE(moved) << "the drag did not move the window";
    ASSERT_TRUE(Pointer({"mouseup", "1"}));
    ASSERT_TRUE(WaitFor([&] { return form->geometry().topLeft() == where(); })); // it ended
    const QPoint released = where();
    for (int step = 1; step <= 20; ++step) {
        ASSERT_TRUE(Pointer(PointerAt(grip + QPoint(100 + 10 * step, 50 + 5 * step))));
        Drain();
    }
    // Here the wait is meant to run out: for half a second the window must not leave its place, so
    // a late move is caught too.
    EXPECT_FALSE(WaitFor([&] { return where() != released; }, 500))
        << "the window followed the pointer after the release";
}

// The help opens from the menu and from F1, at its contents, as the program finds it:
// beside the executable under its own name.
TEST_F(MainformTest, F1AndTheMenuOpenTheHelpAtItsContents) {
    Open();
    form->activateWindow();
    ASSERT_TRUE(WaitFor([&] { return form->isActiveWindow(); }));
    const QUrl contents = QUrl::fromLocalFile(QString::fromStdString(form->helpfile()));
    ASSERT_EQ(form->helpfile(), ExeFolder() + "mainform_tests.html");
    ASSERT_TRUE(std::filesystem::exists(form->helpfile())) << "else F1 says so and waits";

    QTest::keyClick(form.get(), Qt::Key_F1);
    thelpwindow* help = form->helpwindow();
    ASSERT_NE(help, nullptr);
    ASSERT_TRUE(WaitFor([&] { return help->isVisible() && help->isActiveWindow(); }));
    EXPECT_EQ(help->browser->source(), contents);
    EXPECT_EQ(help->windowTitle().toStdString(), "Zimo ヘルプ");

    // Leaves the page at another section before closing, so that the menu has to bring it back to
    // the contents and not just show the window again.
    help->browser->setSource(contents.resolved(QUrl("#wizards")));
    help->close();
    ASSERT_TRUE(WaitFor([&] { return !help->isVisible(); }));
    form->action("KH1")->trigger();
    ASSERT_TRUE(WaitFor([&] { return help->isVisible(); }));
    EXPECT_EQ(form->helpwindow(), help) << "one help window";
    EXPECT_EQ(help->browser->source(), contents);
    EXPECT_EQ(help->browser->verticalScrollBar()->value(), 0);
}

// The manual lists every command of the menu by its caption.
TEST_F(MainformTest, TheHelpNamesEveryMenuCommand) {
    Open();
    form->sethelpfile(form->helpfile());
    ASSERT_TRUE(form->ShowHelp());
    const QString text = form->helpwindow()->browser->toPlainText();
    // A stack of menus still to walk: each submenu found is pushed, so nested ones are reached
    // without recursion. An entry that opens a submenu is also counted and looked up itself.
    std::vector<QMenu*> menus{&form->mainpopupmenu()};
    int commands = 0;
    while (!menus.empty()) {
        QMenu* menu = menus.back();
        menus.pop_back();
        for (QAction* a : menu->actions()) {
            if (a->menu() != nullptr) {
                menus.push_back(a->menu());
            }
            if (a->isSeparator()) {
                continue;
            }
            ++commands;
            // The Iria item's caption carries the state of its handle behind " - [".
            const QString caption = a->text().section(" - [", 0, 0);
            // section gives what stands before the first " - [": ハンドル取得(&G) - [未取得] becomes
            // ハンドル取得(&G), and a caption without the mark comes back whole.
            EXPECT_TRUE(text.contains(caption)) << caption.toStdString();
            const QString key = a->shortcut().toString();
            if (!key.isEmpty()) {
                // Beside it in the table of commands: a cell a line.
                EXPECT_TRUE(text.contains(caption + "\n" + key)) << caption.toStdString();
            }
        }
    }
    // Also keeps the test from passing on a menu that is empty or nearly so.
    EXPECT_GT(commands, 40) << "the submenus were walked";
}

} // namespace
} // namespace zimo::test
