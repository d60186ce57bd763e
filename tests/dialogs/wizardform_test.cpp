// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "dialogs/wizardform.h"
#include "tests/support/qtwait.h"
#include "tests/support/screenshot.h"
#include "tests/support/x11desktop.h"
#include "testsupport/tempfolder.h"
#include "widgets/problembox.h"

namespace zimo::test {
namespace {

// Tests the paging, key handling, stored page and closing of WizardForm through a small wizard
// with three pages. The constructor adds the pages first and opens the stored page last, because
// the page to open depends on how many there are. The form keeps its last page in a profile in the
// folder it is given, and the fixture reads that same profile back. Closing only counts its calls,
// which lets the tests check that a wizard closes once, whichever way it is closed. Tests that
// depend on focus or keys first wait until the window is active.
class Wizard final : public WizardForm {
public:
    Wizard(const std::string& folder, int lastpagedefault, bool focuslist)
        : WizardForm(
              {"testwizardform", "Test Wizard", "Test: ", 300, 200, lastpagedefault, focuslist},
              folder) {
        for (const char* title : {"one", "two", "three"}) {
            AddPage(title);
        }
        CloseButton = AddCloseButton("CloseButton", "閉じる(&C)", true, true);
        OpenStoredPage();
    }
    void Closing() override { ++closings; }
    QPushButton* CloseButton;
    int closings = 0;
};

// Gives each test its own temporary profile folder, so that a page stored by one test cannot
// decide which page opens in another.
class WizardFormTest : public ::testing::Test {
protected:
    void SetUp() override { ZIMO_REQUIRE_DISPLAY(); }
    void StoreLastPage(int page) {
        tprofiler("profile_testwizardform", folder.path()).writeinteger("lastpage", page);
    }
    int StoredLastPage() {
        // The default of -99 is no page number, so a missing entry cannot pass for a stored page.
        return tprofiler("profile_testwizardform", folder.path()).readinteger("lastpage", -99);
    }
    TempFolder folder;
};

std::string Counter(const Wizard& w) {
    return w.PageLabel->text().toStdString();
}

TEST_F(WizardFormTest, CounterButtonsAndPageListFollowThePage) {
    Wizard w(folder.path(), 0, false);
    EXPECT_EQ(w.windowTitle().toStdString(), "Test Wizard");
    EXPECT_EQ(w.size(), QSize(300, 200));
    EXPECT_EQ(w.propertylistcbox->count(), 3);
    EXPECT_EQ(w.propertylistcbox->maxVisibleItems(), 16);
    struct Case {
        int page;
        const char* counter;
        bool prev, next;
    };
    // The counter shows the index from zero and the last index, so three pages run from "0/2" to
    // "2/2". Each end disables the button that would lead past it.
    for (const Case& c : {Case{0, "Test: 0/2", false, true}, Case{1, "Test: 1/2", true, true},
                          Case{2, "Test: 2/2", true, false}}) {
        w.SetPageIndex(c.page);
        EXPECT_EQ(Counter(w), c.counter);
        EXPECT_EQ(w.PrevButton->isEnabled(), c.prev) << c.page;
        EXPECT_EQ(w.NextButton->isEnabled(), c.next) << c.page;
        EXPECT_EQ(w.propertylistcbox->currentIndex(), c.page);
    }
    // Indexes outside 0 to 2 are ignored rather than limited: the page stays at 2 after both
    // calls, while limiting -1 would have given 0.
    w.SetPageIndex(3);
    w.SetPageIndex(-1);
    EXPECT_EQ(w.PageIndex(), 2);
    // activated stands for a choice made by the user; setting the index from code would not emit
    // it.
    emit w.propertylistcbox->activated(0);
    EXPECT_EQ(w.PageIndex(), 0);
}

// X11 sends Ctrl+Shift+Tab as Backtab; some input paths keep Tab with Shift held.
TEST_F(WizardFormTest, CtrlTabTurnsThePagesWhereverTheFocusIs) {
    Wizard w(folder.path(), 0, false);
    w.show();
    // Focus is only given to a widget in the active window, so focusWidget could be null without
    // this wait.
    ASSERT_TRUE(WaitFor([&] { return w.isActiveWindow(); }));
    w.NextButton->setFocus();
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyClick(focus, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(w.PageIndex(), 1);
    QTest::keyClick(focus, Qt::Key_Tab, Qt::ControlModifier);
    QTest::keyClick(focus, Qt::Key_Tab, Qt::ControlModifier); // past the last: ignored
    EXPECT_EQ(w.PageIndex(), 2);
    QTest::keyClick(w.propertylistcbox, Qt::Key_Backtab, Qt::ControlModifier);
    EXPECT_EQ(w.PageIndex(), 1);
    QTest::keyClick(w.propertylistcbox, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(w.PageIndex(), 0);
    // Tab with Shift held means backwards, so the first page stays. If Shift were overlooked, this
    // would turn to page 1.
    QTest::keyClick(w.propertylistcbox, Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(w.PageIndex(), 0);
    EXPECT_EQ(Counter(w), "Test: 0/2");
}

TEST_F(WizardFormTest, StoredPageOpensAndClosingStoresItOnce) {
    struct Case {
        int stored; // -100: none stored
        int lastpagedefault;
        int opens;
    };
    // With nothing stored the default page opens. A stored page outside the range opens the last
    // one instead: 99 gives 2, and so does -1, even though the default there is 1.
    for (const Case& c :
         {Case{-100, 1, 1}, Case{-100, 0, 0}, Case{2, 0, 2}, Case{99, 0, 2}, Case{-1, 1, 2}}) {
        // A new folder for each case keeps the page stored by an earlier wizard out of this one.
        TempFolder fresh;
        if (c.stored != -100) {
            tprofiler("profile_testwizardform", fresh.path()).writeinteger("lastpage", c.stored);
        }
        Wizard w(fresh.path(), c.lastpagedefault, false);
        EXPECT_EQ(w.PageIndex(), c.opens) << c.stored;
    }
    Wizard w(folder.path(), 0, false);
    w.SetPageIndex(1);
    w.show();
    ASSERT_TRUE(WaitFor([&] { return w.isVisible(); }));
    w.close(); // as the window manager's close does
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.result(), QDialog::Rejected);
    EXPECT_EQ(StoredLastPage(), 1);
    // The window has already closed, so this second ending must not call Closing again.
    w.Finish();
    EXPECT_EQ(w.closings, 1);
}

TEST_F(WizardFormTest, FocusGoesToThePageListOnActivationOnlyWhenAsked) {
    for (const bool focuslist : {true, false}) {
        Wizard w(folder.path(), 0, focuslist);
        w.show();
        ASSERT_TRUE(WaitFor([&] { return w.isActiveWindow(); }));
        // Focus is put on the button first, so that finding it on the page list later shows that
        // activation moved it there.
        w.NextButton->setFocus();
        QWidget other;
        other.setGeometry(20, 20, 100, 100);
        other.show();
        // Another window has to take the activation away, because the form can only act on being
        // activated again if it was inactive before.
        other.activateWindow();
        ASSERT_TRUE(WaitFor([&] { return other.isActiveWindow(); }));
        w.activateWindow();
        // Without the option, Qt gives the focus back to the widget that had it, the button. The
        // cast gives both branches one common type.
        QWidget* expected = focuslist ? static_cast<QWidget*>(w.propertylistcbox) : w.NextButton;
        EXPECT_TRUE(WaitFor([&] { return QApplication::focusWidget() == expected; })) << focuslist;
    }
}

TEST_F(WizardFormTest, EnterAndEscCloseThroughTheClosingButton) {
    for (const int key : {Qt::Key_Return, Qt::Key_Escape}) {
        Wizard w(folder.path(), 0, true);
        w.show();
        ASSERT_TRUE(WaitFor([&] { return w.isActiveWindow(); }));
        // The key goes to the page list and not to the closing button, so the form itself has to
        // turn it into a close.
        QTest::keyClick(w.propertylistcbox, static_cast<Qt::Key>(key));
        EXPECT_TRUE(WaitFor([&] { return !w.isVisible(); })) << key;
        EXPECT_EQ(w.closings, 1);
    }
}

// A problem told before a modal wizard opens (an unreadable file at the first start) is
// not covered and blocked by it: the wizard takes the box above it, and hands it back
// when it closes.
TEST_F(WizardFormTest, AProblemBoxToldBeforeTheWizardStaysAboveIt) {
    TestDesktop desktop;
    ShowProblemBox("ファイルエラー - File Error", "problem");
    QWidget* box = nullptr;
    // The box is found by its object name among the top-level windows, and it may take a while to
    // become visible.
    ASSERT_TRUE(WaitFor([&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->objectName() == "problembox" && w->isVisible()) {
                box = w;
            }
        }
        return box != nullptr;
    }));
    Wizard w(folder.path(), 0, false);
    w.setModal(true);
    w.show();
    // Being a child of the wizard is what keeps the box usable: a modal window blocks other
    // windows but not its own children.
    ASSERT_TRUE(WaitFor([&] { return box->parentWidget() == &w; }));
    const auto above = [&] {
        // The list is read anew on each poll, since the window manager restacks windows in its own
        // time.
        const std::vector<TopLevelWindow> windows = desktop.windows().TopLevelWindows();
        int boxat = -1;
        int wizardat = -1;
        for (int i = 0; i < static_cast<int>(windows.size()); ++i) {
            // An index stays -1 until its window is found. With the box at 0 and the wizard at 1
            // the box is on top; a window missing from the list makes the check fail instead of
            // passing by chance.
            boxat = windows[i].id == static_cast<WindowId>(box->winId()) ? i : boxat;
            wizardat = windows[i].id == static_cast<WindowId>(w.winId()) ? i : wizardat;
        }
        return boxat >= 0 && wizardat >= 0 && boxat < wizardat; // from the top down
    };
    EXPECT_TRUE(WaitFor(above));
    Screenshot("wizard-problembox");
    w.accept();
    // The box must lose its parent before the wizard is destroyed, because Qt deletes children
    // together with their parent.
    EXPECT_TRUE(WaitFor([&] { return box->isVisible() && box->parentWidget() == nullptr; }));
    box->close();
}

} // namespace
} // namespace zimo::test
