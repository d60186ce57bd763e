// SPDX-License-Identifier: GPL-3.0-or-later
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <stdexcept>
#include <unistd.h>

#include "core/publishedwindow.h"
#include "tests/windows/windowfixture.h"
#include "windows/application.h"
#include "windows/primaryform.h"

namespace zimo::test {
namespace {

// Drives the form classes on a live X desktop and checks the result mainly against what the X
// server, the window manager and the tray host report, not just what Qt believes. Tests make forms
// over a profile in the fixture's folder; those about saved state let a form go at the end of a
// block, then read the profile or make a second form of the same name. The desktop answers late,
// so expected changes are waited for, and Drain comes before checks that nothing happened.
// CountingServices stands between a form and the desktop where a test must count calls or take the
// tray away.
QIcon SmallIcon() {
    QPixmap image(16, 16);
    image.fill(Qt::darkBlue);
    return QIcon(image);
}

// The base is a parameter so that plain and primary forms share one designed rectangle, 40,50 at
// 90 x 30, and one key hook.
template <class Base> class TestForm : public Base {
public:
    TestForm(const std::string& name, FormSetup setup) : Base(name, std::move(setup)) {
        // With no frame around it, the window's own rectangle is the one the tests compare, with
        // no allowance for a title bar.
        this->setWindowFlag(Qt::FramelessWindowHint);
    }
    // The designed place and size.
    void setdefaults() override {
        this->move(40, 50);
        this->resize(90, 30);
        // Last, so that the base's defaults start from a form already at its designed rectangle.
        Base::setdefaults();
    }
    // Empty by default, and FormKeyDown then answers false. True takes the key; false leaves it to
    // the form's own handling, such as the arrow steps. An exception thrown here passes out
    // through FormKeyDown.
    std::function<bool(QKeyEvent&)> keydown;

protected:
    bool FormKeyDown(QKeyEvent& event) override { return keydown ? keydown(event) : false; }
};

using PlainForm = TestForm<tadvancedform>;

// A primary form with a title, tray tip and icon of its own, which counts its first-boot actions
// instead of doing anything in them.
class MainForm : public TestForm<tprimaryform> {
public:
    MainForm(const std::string& name, FormSetup setup) : TestForm(name, std::move(setup)) {}
    void setdefaults() override {
        TestForm::setdefaults();
        // The tests find the first text again as the window title, the second as the tray tip and
        // the 16 x 16 picture as the tray icon.
        setapplicationface({"Dravin Zimo", "Dravin Zimo v6.9.8m.95-98", SmallIcon()});
    }
    void firstbootaction() override { ++firstboots; }
    // Counted per object: a second form that starts at 0 and stays there did not run the action.
    int firstboots = 0;
};

// The tray icon's own window (Qt's widget for it).
QWidget* TrayIconWindow() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        // Qt has no public header for this class, so it is found by its meta-object name. Without
        // such a widget the result is null, which callers must check before use.
        if (std::string(w->metaObject()->className()) == "QSystemTrayIconSys") {
            return w;
        }
    }
    return nullptr;
}

// Sends the press straight to the window, whatever has the focus. sendEvent returns only after the
// handlers have run, so the event can live on the stack and its direct effects are there when Key
// returns. No release follows.
void Key(QWidget& window, int key, Qt::KeyboardModifiers modifiers) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(&window, &press);
}

TEST_F(WindowTest, GeometryAndLockmoveAreSavedAndRestored) {
    {
        auto form = MakeForm<PlainForm>("geometryform", Setup());
        form->show();
        ASSERT_TRUE(Shown(*form));
        form->move(210, 160);
        form->resize(120, 40);
        // Waits until the server has the new rectangle, so that the form is not destroyed, and its
        // profile read, halfway through the change.
        ASSERT_TRUE(Placed(*form, QRect(210, 160, 120, 40)));
        form->setlockmove(true);
    }
    // Read after the block has destroyed the form, so whatever it writes on its way out is
    // included.
    const tprofiler saved("profile_geometryform", folder.path());
    // Written left to lockmove; the profile keeps the latest first.
    EXPECT_EQ(saved.lines(),
              (Lines{"lockmove,1", "clientheight,40", "clientwidth,120", "top,160", "left,210"}));

    auto again = MakeForm<PlainForm>("geometryform", Setup());
    // The lock is already restored before the form is shown, and must not keep the form from going
    // to its stored place.
    EXPECT_TRUE(again->lockmove());
    again->show();
    EXPECT_TRUE(Placed(*again, QRect(210, 160, 120, 40)));
}

// A damaged size asked for more pixels than there are, and ended every start.
TEST_F(WindowTest, StoredGeometryIsKeptToWhatTheScreenHolds) {
    {
        // No top is stored, so the default top is used and turns up in the last trace line.
        tprofiler p("profile_plainform", folder.path());
        p.writeinteger("clientwidth", 100000);
        p.writeinteger("clientheight", 100000);
        p.writeinteger("left", 2147483647);
    }
    // Declared before the form, because the trace callback refers to it for as long as the form
    // lives.
    std::vector<std::string> traces;
    auto setup = Setup();
    setup.trace = [&](const std::string& line) { traces.push_back(line); };
    auto form = MakeForm<PlainForm>("plainform", setup);
    const QRect work = form->screen()->availableGeometry();
    EXPECT_EQ(form->size(), work.size());
    // Kept to 32767, and then brought onto the screen, which it fills.
    EXPECT_EQ(form->pos(), work.topLeft());
    const std::string top = std::to_string(form->defaulttop);
    // The whole list is compared, so the order counts and a further line would fail: each value is
    // first limited by itself, and only then is the resulting place checked against the screens.
    EXPECT_EQ(traces, (std::vector<std::string>{
                          "{Zimo} - Stored left 2147483647 is out of range; 32767 is used",
                          "{Zimo} - Stored clientwidth 100000 is out of range; " +
                              std::to_string(work.width()) + " is used",
                          "{Zimo} - Stored clientheight 100000 is out of range; " +
                              std::to_string(work.height()) + " is used",
                          "{Zimo} - Off every screen at 32767," + top + "; moved to " +
                              std::to_string(work.x()) + "," + std::to_string(work.y())}));
}

TEST_F(WindowTest, FirstStartUsesTheDefaultsAndRunsFirstbootactionOnce) {
    {
        auto form = MakeForm<MainForm>("mainform", Setup());
        form->startupshow();
        ASSERT_TRUE(Shown(*form));
        EXPECT_TRUE(Placed(*form, QRect(40, 50, 90, 30)));
        EXPECT_FALSE(Has(*form, "_NET_WM_STATE", "_NET_WM_STATE_ABOVE"));
        EXPECT_FALSE(form->lockmove());
        EXPECT_EQ(form->firstboots, 1);
        EXPECT_EQ(form->windowTitle().toStdString(), "Dravin Zimo");
        EXPECT_EQ(form->traytiptext(), "Dravin Zimo v6.9.8m.95-98");
    }
    const tprofiler saved("profile_mainform", folder.path());
    // Each fallback is the opposite of the value expected, so an entry that was never written
    // fails the check.
    EXPECT_FALSE(saved.readbool("firstboot", true));
    EXPECT_TRUE(saved.readbool("visible", false));

    auto again = MakeForm<MainForm>("mainform", Setup());
    again->startupshow();
    EXPECT_EQ(again->firstboots, 0);
}

TEST_F(WindowTest, HiddenAtStartupWithTheTrayIconUntilItIsClicked) {
    {
        tprofiler profile("profile_mainform", folder.path());
        profile.writebool("visible", false);
    }
    auto form = MakeForm<MainForm>("mainform", Setup());
    form->startupshow();
    // Lets a late show come through before the form is taken to be hidden.
    Drain();
    EXPECT_FALSE(form->isVisible());
    ASSERT_TRUE(form->TrayIcon()->isVisible());
    EXPECT_TRUE(form->TrayIcon()->icon().availableSizes().contains(QSize(16, 16)));

    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        GTEST_FAIL() << "no tray host: the test desktop starts trayer";
    }
    // Docked by the tray host: its window is on the screen, inside the host's.
    QWidget* icon = TrayIconWindow();
    ASSERT_NE(icon, nullptr);
    ASSERT_TRUE(WaitFor([&] {
        const QRect docked = ServerGeometry(*icon);
        // An icon window still at 0,0 counts as not docked yet; only a valid rectangle with
        // another origin ends the wait.
        return docked.isValid() && docked.topLeft() != QPoint(0, 0);
    }));
    // A left click on the icon's window.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), icon->mapToGlobal(QPointF(5, 5)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // The press alone must bring the form back and take the icon away; no release is sent.
    QApplication::sendEvent(icon, &press);
    EXPECT_TRUE(WaitFor([&] { return form->isVisible() && !form->TrayIcon()->isVisible(); }));
    form->hide();
    EXPECT_TRUE(form->TrayIcon()->isVisible());
}

TEST_F(WindowTest, ShownAtStartupTheTrayIconComesWhenHidden) {
    auto form = MakeForm<MainForm>("mainform", Setup());
    form->startupshow();
    ASSERT_TRUE(Shown(*form));
    form->hide();
    ASSERT_TRUE(form->TrayIcon()->isVisible());
    EXPECT_TRUE(form->TrayIcon()->icon().availableSizes().contains(QSize(16, 16)));
    // At 25 characters the tip is below the limit of 63 and arrives whole.
    EXPECT_EQ(form->TrayIcon()->toolTip().toStdString(), "Dravin Zimo v6.9.8m.95-98");
    QWidget* icon = TrayIconWindow();
    ASSERT_NE(icon, nullptr);
    EXPECT_TRUE(WaitFor([&] {
        const QRect docked = ServerGeometry(*icon);
        return docked.isValid() && docked.topLeft() != QPoint(0, 0);
    }));
}

TEST_F(WindowTest, ArrowKeysMoveAndSizeUnlessLocked) {
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        // Not a place but the differences to add to the rectangle before the key.
        QRect change; // left, top, width, height
    };
    // Control moves, Alt sizes, both together do both, and Shift makes the step 4 instead of 1.
    // Unlocked, the steps add up: from 40,50 90 x 30 the form goes to 44,50 90 x 30, then 44,50 90
    // x 29, 44,51 90 x 29 and 43,51 89 x 29, where the plain arrow leaves it.
    const Case cases[] = {
        {Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier, QRect(4, 0, 0, 0)},
        {Qt::Key_Up, Qt::AltModifier, QRect(0, 0, 0, -1)},
        {Qt::Key_Down, Qt::ControlModifier, QRect(0, 1, 0, 0)},
        {Qt::Key_Left, Qt::ControlModifier | Qt::AltModifier, QRect(-1, 0, -1, 0)},
        {Qt::Key_Right, Qt::NoModifier, QRect(0, 0, 0, 0)},
    };
    auto form = MakeForm<PlainForm>("keysform", Setup());
    ASSERT_TRUE(ShowAtDesign(*form));
    for (const bool locked : {false, true}) {
        form->setlockmove(locked);
        for (const Case& c : cases) {
            const QRect before = ServerGeometry(*form);
            Key(*form, c.key, c.modifiers);
            // A default QRect has 0 for its place, width and height, so a locked form is expected
            // to stay as it was.
            const QRect step = locked ? QRect() : c.change;
            const QRect expected(before.x() + step.x(), before.y() + step.y(),
                                 before.width() + step.width(), before.height() + step.height());
            EXPECT_TRUE(Placed(*form, expected)) << "key " << c.key << " locked " << locked;
            // Where no change is expected, Placed can be satisfied before the key has had any
            // effect. Draining and comparing again catches a change that comes later, or a step
            // taken twice.
            Drain();
            EXPECT_EQ(ServerGeometry(*form), expected);
        }
    }
    // A handler that takes the key leaves nothing for the step.
    form->setlockmove(false);
    form->keydown = [](QKeyEvent& event) { return event.key() == Qt::Key_Right; };
    const QRect before = ServerGeometry(*form);
    Key(*form, Qt::Key_Right, Qt::ControlModifier);
    Drain();
    EXPECT_EQ(ServerGeometry(*form), before);
}

TEST_F(WindowTest, LockmoveTakesMoveAndSizeFromTheUserButNotFromTheProgram) {
    auto form = MakeForm<PlainForm>("lockform", Setup());
    form->show();
    ASSERT_TRUE(Shown(*form));
    // The window manager must have listed the actions first; otherwise their absence, waited for
    // below, could just mean that the property was not set yet.
    ASSERT_TRUE(
        WaitFor([&] { return Has(*form, "_NET_WM_ALLOWED_ACTIONS", "_NET_WM_ACTION_MOVE"); }));

    form->setlockmove(true);
    EXPECT_TRUE(WaitFor([&] {
        return !Has(*form, "_NET_WM_ALLOWED_ACTIONS", "_NET_WM_ACTION_MOVE") &&
               !Has(*form, "_NET_WM_ALLOWED_ACTIONS", "_NET_WM_ACTION_RESIZE");
    }));
    form->move(300, 220);
    form->resize(70, 20);
    EXPECT_TRUE(Placed(*form, QRect(300, 220, 70, 20)));
    // The program's own drag asks for nothing while locked.
    form->BeginDragMove();
    Drain();
    EXPECT_FALSE(QWidget::mouseGrabber() == form.get());

    form->setlockmove(false);
    // Both actions must come back, so that unlocking undoes all that the lock took away.
    EXPECT_TRUE(WaitFor([&] {
        return Has(*form, "_NET_WM_ALLOWED_ACTIONS", "_NET_WM_ACTION_MOVE") &&
               Has(*form, "_NET_WM_ALLOWED_ACTIONS", "_NET_WM_ACTION_RESIZE");
    }));
}

TEST_F(WindowTest, NeverSmallerThan16By16) {
    auto form = MakeForm<PlainForm>("smallform", Setup());
    ASSERT_TRUE(ShowAtDesign(*form));
    const QRect at = ServerGeometry(*form);
    // Another program asks for 5 x 5; the window manager keeps the minimum.
    const std::uint32_t size[] = {5, 5};
    // A raw request goes past Qt's own size limits. The values must stand in the order of the mask
    // bits, width before height.
    xcb_configure_window(c(), static_cast<xcb_window_t>(form->winId()),
                         XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
    // xcb keeps requests in a buffer; without the flush the wait below could run out with nothing
    // sent.
    xcb_flush(c());
    EXPECT_TRUE(Placed(*form, QRect(at.topLeft(), QSize(16, 16))));
    // Qt learns the new size from a later event, so the form may lag behind the server.
    EXPECT_TRUE(WaitFor([&] { return form->size() == QSize(16, 16); }));
    // Nor by the keys.
    for (int i = 0; i < 3; ++i) {
        // The form already has the least width, so a press that got through would show in the
        // size.
        Key(*form, Qt::Key_Left, Qt::AltModifier | Qt::ShiftModifier);
    }
    Drain();
    EXPECT_EQ(form->size(), QSize(16, 16));
}

// Passes calls on to the real services, counting those for stay-on-top. It only refers to them, so
// they must outlive it, and it must in turn outlive the forms whose setup points to it.
class CountingServices : public DesktopServices {
public:
    explicit CountingServices(DesktopServices& inner) : inner_(inner) {}
    void SetStayOnTop(QWidget& window, bool on) override {
        ++stayontopcalls;
        inner_.SetStayOnTop(window, on);
    }
    void SetSkipTaskbar(QWidget& window, bool skip) override {
        inner_.SetSkipTaskbar(window, skip);
    }
    void SetUserMoveSize(QWidget& window, bool allowed) override {
        inner_.SetUserMoveSize(window, allowed);
    }
    // The switch can only hide a tray: when it is true, the desktop's own answer still decides.
    bool TrayAvailable() override { return tray && inner_.TrayAvailable(); }
    QImage Wallpaper(const QRect& rect, QColor fill) override {
        return inner_.Wallpaper(rect, fill);
    }
    int WatchWallpaper(std::function<void()> changed) override {
        return inner_.WatchWallpaper(std::move(changed));
    }
    void Unwatch(int id) override { inner_.Unwatch(id); }
    int stayontopcalls = 0;
    bool tray = true; // false: a desktop without a tray host

private:
    DesktopServices& inner_;
};

// Hidden without a tray, a window could never come back: it is iconified instead, and a
// start that finds it saved hidden shows it.
TEST_F(WindowTest, WithoutATrayHidingIconifiesAndAHiddenStartShows) {
    CountingServices notray(*services);
    notray.tray = false;
    auto setup = Setup();
    setup.desktop = &notray;
    {
        auto form = MakeForm<MainForm>("mainform", setup);
        form->startupshow();
        ASSERT_TRUE(Shown(*form));
        form->hidewindow();
        EXPECT_TRUE(WaitFor([&] { return form->isMinimized(); }));
        // Qt counts a minimised window as visible, so windowhidden() is what tells that the
        // program regards it as hidden.
        EXPECT_TRUE(form->isVisible());
        EXPECT_TRUE(form->windowhidden());
        EXPECT_TRUE(WaitFor([&] {
            return !Has(*form, "_NET_WM_STATE", "_NET_WM_STATE_SKIP_TASKBAR");
        })) << "an iconified window is in the taskbar";
        form->restorewindow();
        EXPECT_TRUE(WaitFor([&] { return !form->isMinimized() && form->isActiveWindow(); }));
        form->hide(); // as a start with a tray left it
    }
    // The direct hide() above, unlike hidewindow(), leaves the form saved as hidden, which is what
    // the next start must cope with. The fallback is true, so a missing entry would fail.
    EXPECT_FALSE(tprofiler("profile_mainform", folder.path()).readbool("visible", true));
    auto again = MakeForm<MainForm>("mainform", setup);
    again->startupshow();
    EXPECT_TRUE(Shown(*again));
}

TEST_F(WindowTest, StayontopCallsTheDesktopOnlyOnAChange) {
    CountingServices counting(*services);
    auto setup = Setup();
    setup.desktop = &counting;
    auto form = MakeForm<MainForm>("mainform", setup);
    form->startupshow();
    ASSERT_TRUE(Shown(*form));
    // Each count is taken at once: activation may re-apply the value in between.
    int before = counting.stayontopcalls;
    // After a first start the setting is already off, so this is no change and must not reach the
    // desktop.
    form->setstayontop(false);
    EXPECT_EQ(counting.stayontopcalls, before);
    before = counting.stayontopcalls;
    form->setstayontop(true);
    EXPECT_EQ(counting.stayontopcalls, before + 1);
    EXPECT_TRUE(WaitFor([&] { return Has(*form, "_NET_WM_STATE", "_NET_WM_STATE_ABOVE"); }));
    before = counting.stayontopcalls;
    form->setstayontop(true);
    EXPECT_EQ(counting.stayontopcalls, before);
    EXPECT_TRUE(form->isVisible());
}

TEST_F(WindowTest, TaskbarButtonFollowsTaskbarvisible) {
    auto form = MakeForm<MainForm>("mainform", Setup());
    form->startupshow();
    ASSERT_TRUE(Shown(*form));
    EXPECT_TRUE(WaitFor([&] { return Has(*form, "_NET_WM_STATE", "_NET_WM_STATE_SKIP_TASKBAR"); }));
    form->settaskbarvisible(true);
    EXPECT_TRUE(
        WaitFor([&] { return !Has(*form, "_NET_WM_STATE", "_NET_WM_STATE_SKIP_TASKBAR"); }));
    // Hidden and shown again it keeps the setting.
    form->settaskbarvisible(false);
    form->hide();
    // Window managers drop _NET_WM_STATE from a withdrawn window, so the form has to ask again
    // when shown. Draining first lets the withdrawal finish, so that the old state is not mistaken
    // for the new one.
    Drain();
    form->show();
    ASSERT_TRUE(Shown(*form));
    EXPECT_TRUE(WaitFor([&] { return Has(*form, "_NET_WM_STATE", "_NET_WM_STATE_SKIP_TASKBAR"); }));
}

TEST(TrayTip, CutsToItsFirst63Characters) {
    // One character but three bytes in UTF-8, which tells a cut by characters from a cut by bytes:
    // of 70 of them, 210 bytes, the tip keeps 63, or 189 bytes.
    const std::string kana = "あ";
    std::string long_kana;
    for (int i = 0; i < 70; ++i) {
        long_kana += kana;
    }
    // One character over the limit, exactly at it, empty, and over it with multi-byte characters.
    const struct {
        std::string text;
        std::string tip;
    } cases[] = {
        {std::string(64, 'x'), std::string(63, 'x')},
        {std::string(63, 'y'), std::string(63, 'y')},
        {"", ""},
        {long_kana, long_kana.substr(0, 63 * kana.size())},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TrayTip(c.text), c.tip);
    }
}

TEST_F(WindowTest, TrayTooltipIsCut) {
    auto form = MakeForm<MainForm>("mainform", Setup());
    form->settraytiptext(std::string(60, 'a') + "bcde");
    EXPECT_EQ(form->TrayIcon()->toolTip().toStdString(), std::string(60, 'a') + "bcd");
    // Only the tray's copy is cut: the form keeps all 64 characters, while the tooltip above has
    // 63.
    EXPECT_EQ(form->traytiptext().size(), 64u);
}

TEST_F(WindowTest, PublishesItsWindowIdWhileItExists) {
    // The process id keeps test runs at the same time from sharing a published name.
    const std::string name = "ZimoTest" + std::to_string(getpid());
    const std::string section = UserSectionName("/" + name + "HWnd");
    {
        auto form = MakeForm<PlainForm>("publishedform", Setup(name));
        EXPECT_EQ(ReadSectionText(section), std::to_string(form->winId()));
        EXPECT_EQ(PublishedWindow(section, desktop.windows()),
                  static_cast<WindowId>(form->winId()));
    }
    // With the form gone the read gives nothing, so no reader is left with the id of a dead
    // window.
    EXPECT_FALSE(ReadSectionText(section));
}

TEST_F(WindowTest, ExceptionInAHandlerShowsTheErrorBoxAndTheProgramGoesOn) {
    auto form = MakeForm<MainForm>("mainform", Setup());
    form->startupshow();
    ASSERT_TRUE(Shown(*form));
    form->keydown = [](QKeyEvent& event) {
        if (event.key() == Qt::Key_F5) {
            // This text must not reach the user: the box checked below names only the program and
            // the object.
            throw std::runtime_error("not shown");
        }
        return false;
    };
    // Starts out empty and with NoIcon, so if no box appears the checks below fail.
    struct {
        QString title, text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QMessageBox::StandardButtons buttons;
    } seen;
    // The box holds up Key until it is answered, so it has to be answered from inside: the timer
    // fires in the box's own event loop and presses OK.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // No message box is up yet, or another modal widget is; the next tick looks again.
        if (box == nullptr) {
            return;
        }
        // Taken before the click, which closes the box.
        seen = {box->windowTitle(), box->text(), box->icon(), box->standardButtons()};
        box->button(QMessageBox::Ok)->click();
    });
    // Must run before the key is sent, as nothing after Key is reached while the box is open.
    poll.start(20);
    Key(*form, Qt::Key_F5, Qt::NoModifier);
    poll.stop();
    EXPECT_EQ(seen.title.toStdString(), "例外 - Exception in 'Zimo'");
    EXPECT_EQ(seen.text.toStdString(),
              "'Zimo' 所有のオブジェクト 'mainform' で例外が発生しました。");
    EXPECT_EQ(seen.icon, QMessageBox::Information);
    EXPECT_EQ(seen.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    // And on it goes.
    const QRect before = ServerGeometry(*form);
    // The handler is still set but answers false for this key, so the usual step of one pixel to
    // the right follows.
    Key(*form, Qt::Key_Right, Qt::ControlModifier);
    EXPECT_TRUE(Placed(*form, before.translated(1, 0)));
}

} // namespace
} // namespace zimo::test
