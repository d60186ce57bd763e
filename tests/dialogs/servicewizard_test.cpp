// SPDX-License-Identifier: GPL-3.0-or-later
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "core/profiler.h"
#include "dialogs/_servicewizardform.h"
#include "tariff/servicelist.h"
#include "tests/dialogs/dialogtesting.h"
#include "tests/dialogs/fakemainwindow.h"
#include "tests/support/qtwait.h"
#include "testsupport/tempfolder.h"
#include "widgets/simpletreeview.h"

namespace zimo {
namespace {

using test::Answerer;
using test::Drain;
using test::ExpectUncutAndApart;
using test::FakeMainWindow;
using test::FramedAndCentred;
using test::TempFolder;
using test::WaitFor;

// Drives the service wizard with mouse and key events on a display and checks the list, the tree,
// the menu and the steps recorded by the fake main window. A test fills main.list through
// Services, calls Open, which waits until the window can take input, then acts through Click,
// TreeKey, Pick or runitem. Modal dialogs are answered by a ConfirmationAnswer or AttributeAnswer,
// which has to exist before the action that opens them. A choice shows up as a select step in
// main.steps; other changes are read from main.list or its saved file.
const char* const AttributeCaption = "アトリビュートウィザード - Attribute Wizard";

// A service line as the attribute wizard writes it back: 17 fields, integers plain.
std::string Line(const std::string& entry) {
    // The entry is field 1, followed by user, pw and an empty fourth field, then thirteen numbers.
    // Tests compare whole lines with this text, so a change in the saved format has to be made
    // here too.
    return entry + ",user,pw,,10,180,10,180,10,240,0,0,0,10,180,0,0";
}

// What the list sends its choice to; the wizard's own choices go through the fake.
class NoTargets final : public ServiceLoginTarget, public ServiceTariffTarget {
public:
    void SetEntryName(const std::string&) override {}
    void SetUserName(const std::string&) override {}
    void SetPassword(const std::string&) override {}
    void SetTelNumber(const std::string&) override {}
    void SetActiveTariff(const ActiveTariff&) override {}
    void RefreshPanels() override {}
};

// The delete confirmation, answered with the button; what it showed is kept.
struct ConfirmationAnswer {
    // The handler captures this and writes into the members, so the object has to stay where it
    // was built until the last box is answered.
    explicit ConfirmationAnswer(QMessageBox::StandardButton button)
        : answerer([this, button](QMessageBox& box) {
              text = box.text().toStdString();
              caption = box.windowTitle().toStdString();
              buttons = box.standardButtons();
              // Clicked last, since the click ends the box; text, caption and buttons are read
              // before it. The button has to be one the box offers, because QMessageBox::button
              // gives null for others.
              box.button(button)->click();
          }) {}
    Answerer<QMessageBox> answerer;
    std::string text;
    std::string caption;
    QMessageBox::StandardButtons buttons;
};

// The attribute wizard, found by its caption and its controls by their
// names: the entry list is set to the entry and "確定" pressed, or, for no entry, "取消".
struct AttributeAnswer {
    // An empty entry means cancel. The caption test in the second function matters because the
    // service wizard is itself a QDialog and would otherwise match the type. The handler writes to
    // shown through this, so the object must not move while it waits.
    explicit AttributeAnswer(std::string entry)
        : answerer(
              [this, entry](QDialog& w) {
                  auto* entries = w.findChild<QComboBox*>("rasentriescbox");
                  ASSERT_NE(entries, nullptr);
                  // Read before anything is picked, so that an edit test can tell which service's
                  // entry the wizard was opened with.
                  shown = entries->currentText().toStdString();
                  auto* ok = w.findChild<QPushButton*>("Button1"); // "確定(&E)"
                  auto* cancel = w.findChild<QPushButton*>("CloseButton");
                  ASSERT_NE(ok, nullptr);
                  ASSERT_NE(cancel, nullptr);
                  if (entry.empty()) {
                      cancel->click();
                      return;
                  }
                  // findText gives -1 for a name that is not in the box; the check after it stops
                  // the handler there, before OK is pressed with the wrong entry.
                  const int at = entries->findText(QString::fromStdString(entry));
                  ASSERT_GE(at, 0) << entry;
                  entries->setCurrentIndex(at);
                  ok->click();
              },
              [](QDialog& w) { return w.windowTitle() == QString::fromUtf8(AttributeCaption); }) {}
    Answerer<QDialog> answerer;
    std::string shown; // the entry the wizard opened on
};

class ServiceWizard : public testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes googletest skip the test body, so without a display no
        // test goes on to create widgets.
        if (std::getenv("DISPLAY") == nullptr) {
            GTEST_FAIL() << "needs an X display (run the tests with scripts/test.sh)";
        }
        // Covers the four names the tests use as services plus the two they pick in the attribute
        // wizard: aaa sorts before the others and zulu after them, which makes the new line move
        // to either end.
        main.entries = {"aaa", "beta", "delta", "gamma", "kappa", "zulu"};
    }

    // The current index counts in the list's sorted order, not in the order given: delta, beta,
    // gamma with 2 makes gamma current, as the first test shows. Use -1 for no current service.
    void Services(std::initializer_list<const char*> entries, int current) {
        for (const char* entry : entries) {
            // Append's result tests false when the line was taken.
            ASSERT_FALSE(main.list.Append(Line(entry)));
        }
        MakeCurrent(current);
    }

    // As the monitor's choice leaves it, without telling the fake.
    void MakeCurrent(int index) {
        // One object serves as both login and tariff target. Its setters do nothing, so main.steps
        // is still empty when the test starts and holds just what the wizard causes.
        NoTargets none;
        main.list.Select(index, none, none);
    }

    // Call this after Services, since the tree is checked against the list right after opening.
    // Each wait builds on the one before: the window is exposed, then active, and only an active
    // window gives the tree the application's focus, which the key tests need.
    void Open() {
        form = std::make_unique<Tservicewizardform>(main, profiles.path());
        form->show();
        ASSERT_TRUE(WaitFor([&] { return form->windowHandle()->isExposed(); }));
        ASSERT_TRUE(WaitFor([&] { return form->isActiveWindow(); }));
        ASSERT_TRUE(WaitFor([&] { return QApplication::focusWidget() == form->raslist; }));
        // Where the window manager has put it once framed: the menu opens at its corner.
        ASSERT_TRUE(WaitFor([&] { return FramedAndCentred(*form); }));
    }

    // After a message box or the attribute wizard: keys reach the wizard again.
    void BackInTheWizard() {
        ASSERT_TRUE(WaitFor([&] { return form->isActiveWindow(); }));
    }

    // The tree has one root with the services as its children, so a child's position is also the
    // service's index in the sorted list. The tree owns both kinds of node; do not keep a pointer
    // across an add, edit or delete.
    QTreeWidgetItem* Root() const { return form->raslist->rootnode(); }
    QTreeWidgetItem* Node(int position) const { return Root()->child(position); }

    std::vector<std::string> TreeTexts() const {
        std::vector<std::string> texts;
        for (int i = 0; i < Root()->childCount(); ++i) {
            texts.push_back(Node(i)->text(0).toStdString());
        }
        return texts;
    }

    // Cuts each line at its first comma, so "beta,user,pw,..." gives "beta". Use it where the
    // order matters and main.list.lines() where the other fields matter too.
    std::vector<std::string> ListEntries() const {
        std::vector<std::string> entries;
        for (const std::string& line : main.list.lines()) {
            entries.push_back(line.substr(0, line.find(',')));
        }
        return entries;
    }

    std::string Name() const { return form->currentservicenameedit->text().toStdString(); }

    // The rectangle is in viewport coordinates and depends on the scroll position, so the item is
    // scrolled into view first. Send the resulting point to the viewport, not to the tree widget
    // itself.
    QPoint At(QTreeWidgetItem* node) const {
        form->raslist->scrollToItem(node);
        return form->raslist->visualItemRect(node).center();
    }

    void Click(QTreeWidgetItem* node, Qt::MouseButton button = Qt::LeftButton) {
        // Node gives null for a position past the last child, which would otherwise be
        // dereferenced in At.
        ASSERT_NE(node, nullptr);
        if (button == Qt::RightButton) {
            // The right button takes the way through the window because a mouse event sent
            // straight to the viewport brings no context-menu event with it.
            RightClick(form->raslist->viewport(), At(node));
            return;
        }
        QTest::mouseClick(form->raslist->viewport(), button, {}, At(node));
        Drain();
    }

    // A right click at the point of the widget, sent to the wizard's window as the display
    // sends it, so that Qt makes the context-menu event of it as it does for the user.
    void RightClick(QWidget* widget, QPoint at) {
        QWindow* window = form->windowHandle();
        // mapTo needs the form to be the widget itself or one of its parents; the status strip
        // test passes the form as the widget.
        const QPoint inwindow = widget->mapTo(form.get(), at);
        QTest::mousePress(window, Qt::RightButton, {}, inwindow);
        QTest::mouseRelease(window, Qt::RightButton, {}, inwindow);
        Drain();
    }

    // As the display sends it: a click, then the second press as a double.
    void DoubleClick(QTreeWidgetItem* node) {
        ASSERT_NE(node, nullptr);
        // Taken once, so that all the events land on the same point even if the first click
        // changes the tree's state.
        const QPoint at = At(node);
        QWidget* view = form->raslist->viewport();
        QTest::mouseClick(view, Qt::LeftButton, {}, at);
        QTest::mouseDClick(view, Qt::LeftButton, {}, at);
        // The double-click event stands for the second press, so its release has to be sent
        // separately to end the sequence.
        QTest::mouseRelease(view, Qt::LeftButton, {}, at);
        Drain();
    }

    void TreeKey(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        // Goes to the tree whatever has the focus. The key is handled before the call returns,
        // including a modal box it opens, so tests check answered() directly after it.
        QTest::keyClick(form->raslist, key, modifiers);
    }

    // The menu's items by their enabled states: enter, append, delete, edit.
    std::vector<bool> Enabled() const {
        return {form->enterbutton->isEnabled(), form->appendbutton->isEnabled(),
                form->deletebutton->isEnabled(), form->editbutton->isEnabled()};
    }

    bool MenuShown() const { return form->additionalpopupmenu->isVisible(); }

    void CloseMenu() {
        form->additionalpopupmenu->hide();
        // Lets the events left by hiding the menu run, so that the next click is not taken for one
        // on the open menu.
        Drain();
    }

    // Clicks the item in the open menu, as the user picks it.
    void Pick(QAction* item) {
        QMenu* menu = form->additionalpopupmenu;
        ASSERT_TRUE(WaitFor([&] { return menu->isVisible(); }));
        // actionGeometry is in the menu's own coordinates, so the click is sent to the menu. What
        // the item starts may still be under way on return, hence the WaitFor that tests put after
        // Pick.
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
    }

    int Selects() const {
        int n = 0;
        for (const std::string& step : main.steps) {
            // rfind with position 0 can match only at the start, so this tests for a prefix; the
            // comparison adds 1 or 0. "select 2" and "select -1" both count.
            n += step.rfind("select ", 0) == 0;
        }
        return n;
    }

    FakeMainWindow main;
    TempFolder profiles;
    // Declared last and so destroyed first: the form works on main's list and on the profile
    // folder, which have to outlive it.
    std::unique_ptr<Tservicewizardform> form;
};

// In the order of Enabled: enter, append, delete, edit. With a service selected everything can
// run; on the root only append can, since the other three need a service to act on.
const std::vector<bool> ServiceItems{true, true, true, true};
const std::vector<bool> NoServiceItems{false, true, false, false};

TEST_F(ServiceWizard, OpensOnPageOneWithTheCurrentServiceSelectedAndNamed) {
    // Given out of order on purpose: the tree has to show beta, delta, gamma, and index 2 has to
    // name gamma.
    Services({"delta", "beta", "gamma"}, 2);
    {
        // Stores page 0 before the form exists, so that opening on page 1 proves the stored page
        // is not used. The inner block ends the profiler before Open.
        tprofiler stale("profile_servicewizardform", profiles.path());
        stale.writeinteger("lastpage", 0);
        ASSERT_FALSE(stale.save());
    }
    Open();
    EXPECT_EQ(form->windowTitle().toStdString(), "サービスウィザード - Service Wizard");
    EXPECT_EQ(form->size(), QSize(537, 364));
    EXPECT_EQ(form->font().family().toStdString(), "ＭＳ Ｐゴシック");
    EXPECT_EQ(form->PageIndex(), 1) << "every opening, whatever page was stored";
    EXPECT_EQ(form->propertylistcbox->currentIndex(), 1);
    ASSERT_EQ(form->propertylistcbox->count(), 2);
    EXPECT_EQ(form->propertylistcbox->itemText(0).toStdString(), "導入");
    EXPECT_EQ(form->propertylistcbox->itemText(1).toStdString(), "サービスコントロール");
    // Both numbers count from 0: the page index, then the index of the last page. The first of the
    // two pages therefore reads 0/1.
    EXPECT_EQ(form->PageLabel->text().toStdString(), "Services: 1/1");
    EXPECT_TRUE(form->PrevButton->isEnabled());
    EXPECT_FALSE(form->NextButton->isEnabled());
    EXPECT_EQ(form->okbutton->text().toStdString(), "選択(&E)");
    EXPECT_TRUE(form->okbutton->isDefault());
    EXPECT_EQ(form->CloseButton->text().toStdString(), "取消(&C)");

    EXPECT_EQ(Root()->text(0).toStdString(), "サービス一覧");
    EXPECT_TRUE(Root()->isExpanded());
    EXPECT_EQ(TreeTexts(), (std::vector<std::string>{"beta", "delta", "gamma"}));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(tsimpletreeview::imageindex(Node(i)), 5) << i;
        EXPECT_EQ(tsimpletreeview::selectedindex(Node(i)), 5) << i;
        EXPECT_FALSE(Node(i)->icon(0).isNull()) << i;
        EXPECT_FALSE(Node(i)->flags() & Qt::ItemIsEditable) << i;
    }
    // The position among the root's children; -1 stands for the root or for no selection.
    EXPECT_EQ(form->raslist->selecteditemindex(), 2);
    EXPECT_EQ(Name(), "gamma");
    EXPECT_EQ(QApplication::focusWidget(), form->raslist);
    // Opening selects the current service in the tree but must not choose it again in the main
    // window.
    EXPECT_TRUE(main.steps.empty());
}

TEST_F(ServiceWizard, OpensWithNothingSelectedWhenNoServiceIsCurrent) {
    Services({"beta", "delta"}, -1);
    Open();
    EXPECT_EQ(form->PageIndex(), 1);
    EXPECT_EQ(TreeTexts(), (std::vector<std::string>{"beta", "delta"}));
    EXPECT_EQ(form->raslist->selecteditemindex(), -1);
    EXPECT_EQ(Name(), "");
}

TEST_F(ServiceWizard, PagesHoldTheirTextsAndTheNameBoxIsReadOnlyOnTheButtonFace) {
    Services({"beta"}, 0);
    Open();
    // The labels come in the order findChildren returns them, so changing the order in which a
    // page creates its labels breaks the comparison even if the page looks the same.
    const auto texts = [&](int page) {
        std::vector<std::string> lines;
        for (QLabel* label : form->propertynote->widget(page)->findChildren<QLabel*>()) {
            lines.push_back(label->text().toStdString());
        }
        return lines;
    };
    EXPECT_EQ(
        texts(0),
        (std::vector<std::string>{
            "ダウンロードいただき誠にありがとうございます。",
            "このウィザードではRAS、プロバイダ、電話料金などの統括的なサービス設定を行います。",
            "「次へ」を押して下さい。"}));
    EXPECT_EQ(texts(1),
              (std::vector<std::string>{
                  "複数のサービスを独立して管理でき、簡単に切り替えることができます。",
                  "サービスを追加する場合は、ツリービュー上でポップアップし「サービスの追加」を選択"
                  "して下さい。",
                  "選択中のサービス"}));

    QLineEdit* name = form->currentservicenameedit;
    EXPECT_TRUE(name->isReadOnly());
    // Tests the Tab bit alone, so the box may still take the focus by a click.
    EXPECT_FALSE(name->focusPolicy() & Qt::TabFocus);
    // The box's background colour equals the button colour, so it looks like part of the dialog
    // and not like a field to type in.
    EXPECT_EQ(name->palette().color(QPalette::Active, QPalette::Base),
              name->palette().color(QPalette::Active, QPalette::Button));
    // Tab goes round without stopping in it.
    for (int i = 0; i < 8; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_NE(QApplication::focusWidget(), name) << i;
    }
}

TEST_F(ServiceWizard, ControlsFitTheWindowUncutAndApart) {
    Services({"beta"}, 0);
    Open();
    std::vector<QWidget*> controls = {form->currentservicenameedit, form->raslist};
    // Only the labels of the page being shown are added, since the other page of the stack has no
    // visible layout to measure.
    for (QLabel* label : form->propertynote->currentWidget()->findChildren<QLabel*>()) {
        controls.push_back(label);
    }
    ExpectUncutAndApart(*form, form->rect(), controls);
    EXPECT_GE(form->raslist->height(), 100);
}

TEST_F(ServiceWizard, PagesTurnByTheButtonsThePageListAndCtrlTab) {
    Open();
    QTest::mouseClick(form->PrevButton, Qt::LeftButton);
    EXPECT_EQ(form->PageIndex(), 0);
    EXPECT_EQ(form->PageLabel->text().toStdString(), "Services: 0/1");
    EXPECT_FALSE(form->PrevButton->isEnabled());
    EXPECT_TRUE(form->NextButton->isEnabled());
    EXPECT_EQ(form->propertylistcbox->currentIndex(), 0);
    // Sent to whatever has the focus, because PrevButton was just disabled on page 0 and can no
    // longer hold it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(form->PageIndex(), 1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(form->PageIndex(), 1) << "past the last page nothing moves";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab,
                    Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(form->PageIndex(), 0);
    // Emitted by hand because QComboBox sends activated for a user's choice and not for
    // setCurrentIndex, so setting the index in code would not show that the form reacts to the
    // signal.
    emit form->propertylistcbox->activated(1);
    EXPECT_EQ(form->PageIndex(), 1);
    EXPECT_EQ(form->PageLabel->text().toStdString(), "Services: 1/1");
}

TEST_F(ServiceWizard, MenuItemsFollowTheSelectionEachTimeTheMenuOpens) {
    Services({"beta", "delta"}, -1);
    Open();
    QMenu* menu = form->additionalpopupmenu;
    std::vector<std::string> captions;
    for (QAction* action : menu->actions()) {
        captions.push_back(action->isSeparator() ? "-" : action->text().toStdString());
    }
    EXPECT_EQ(captions, (std::vector<std::string>{"選択(&E)", "-", "サービスの追加(&A)...",
                                                  "削除(&D)", "-", "プロパティ(&R)..."}));

    // First with the root, then with a service, so that the states must change in between; a menu
    // computed once at opening would fail one of the two.
    Click(Root(), Qt::RightButton);
    ASSERT_TRUE(MenuShown());
    EXPECT_EQ(Enabled(), NoServiceItems);
    CloseMenu();

    Click(Node(1), Qt::RightButton);
    ASSERT_TRUE(MenuShown());
    EXPECT_EQ(Enabled(), ServiceItems);
    CloseMenu();

    // Run as from code on a disabled item: nothing happens.
    form->raslist->setCurrentItem(Root());
    // The items are still enabled from the click on Node(1). Without this call the triggers below
    // would run against enabled items; after it, QAction ignores trigger because they are
    // disabled.
    form->refreshmenu();
    form->enterbutton->trigger();
    form->deletebutton->trigger();
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(main.list.count(), 2);
    EXPECT_TRUE(main.steps.empty());
}

TEST_F(ServiceWizard, AnEmptyListShowsTheRootOnlyWithOnlyAddEnabled) {
    Open();
    EXPECT_EQ(Root()->childCount(), 0);
    EXPECT_EQ(Name(), "");
    Click(Root(), Qt::RightButton);
    ASSERT_TRUE(MenuShown());
    EXPECT_EQ(Enabled(), NoServiceItems);
    CloseMenu();
}

TEST_F(ServiceWizard, KeysComputeTheEnabledStatesAgainBeforeTheyRun) {
    Services({"beta", "delta", "gamma"}, 0);
    Open();
    // No box is expected in this test. The answerer is there to count, and to keep an unexpected
    // box from blocking the run.
    ConfirmationAnswer confirm(QMessageBox::Ok);
    // The menu last saw a service; the root is selected since.
    Click(Node(1), Qt::RightButton);
    ASSERT_TRUE(MenuShown());
    CloseMenu();
    form->raslist->setCurrentItem(Root());
    ASSERT_TRUE(form->deletebutton->isEnabled()) << "stale until computed again";
    TreeKey(Qt::Key_Delete);
    // okbutton is the dialog's default button, so a Return that the tree passed on would reach the
    // dialog and close it.
    TreeKey(Qt::Key_Return);
    Drain();
    EXPECT_EQ(confirm.answerer.answered(), 0);
    EXPECT_FALSE(form->deletebutton->isEnabled());
    EXPECT_TRUE(form->isVisible()) << "Enter on the root does nothing, not even close";
    EXPECT_EQ(main.list.count(), 3);

    // The menu last saw the root; a service is selected since.
    form->raslist->selectitem(2);
    // The keys pressed on the root left the item disabled. Return has to compute the state afresh
    // for gamma, or it would do nothing here.
    ASSERT_FALSE(form->enterbutton->isEnabled());
    TreeKey(Qt::Key_Return);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_EQ(main.steps, std::vector<std::string>{"select 2"});
}

TEST_F(ServiceWizard, AddingAServiceThatSortsFirstShiftsTheTreeAndKeepsTheCurrentNumber) {
    // Current is 1, delta. The new aaa goes to position 0 and pushes delta to 2, while the stored
    // number is left at 1.
    Services({"beta", "delta", "gamma"}, 1);
    Open();
    AttributeAnswer attributes("aaa");
    Click(Root(), Qt::RightButton);
    Pick(form->appendbutton);
    ASSERT_TRUE(WaitFor([&] { return attributes.answerer.answered() == 1; }));
    Drain();
    // The new line is not Line("aaa"): user and password are empty and the last two fields are 1
    // instead of 0.
    EXPECT_EQ(main.list.lines(),
              (std::vector<std::string>{"aaa,,,,10,180,10,180,10,240,0,0,0,10,180,1,1",
                                        Line("beta"), Line("delta"), Line("gamma")}))
        << "the new-service template with the entry picked";
    EXPECT_EQ(TreeTexts(), (std::vector<std::string>{"aaa", "beta", "delta", "gamma"}));
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(tsimpletreeview::imageindex(Node(i)), 5) << i;
    }
    EXPECT_EQ(main.list.currentelementindex(), 1) << "the number stays; it names beta now";
    // The current number now names another service, yet no choice is sent to the main window.
    EXPECT_EQ(Selects(), 0);
    BackInTheWizard();
    EXPECT_TRUE(form->isVisible());
}

TEST_F(ServiceWizard, CancelledAddChangesNothing) {
    Services({"beta", "delta"}, 0);
    Open();
    AttributeAnswer attributes("");
    form->raslist->setCurrentItem(Root());
    // Runs the item without opening the menu and returns true if it ran. Append is enabled on the
    // root too, so nothing but the cancel can stop the add.
    ASSERT_TRUE(form->runitem(form->appendbutton));
    ASSERT_TRUE(WaitFor([&] { return attributes.answerer.answered() == 1; }));
    EXPECT_EQ(main.list.lines(), (std::vector<std::string>{Line("beta"), Line("delta")}));
    EXPECT_EQ(TreeTexts(), (std::vector<std::string>{"beta", "delta"}));
    EXPECT_EQ(Selects(), 0);
}

TEST_F(ServiceWizard, EditingElementTwoSoItSortsLastSelectsPositionTwoAndChoosesNothing) {
    // Element 2 is gamma and becomes zulu, which sorts to 3; kappa moves up to 2. Selection and
    // current number both stay at 2 and so both name kappa afterwards.
    Services({"beta", "delta", "gamma", "kappa"}, 2);
    Open();
    ASSERT_EQ(form->raslist->selecteditemindex(), 2);
    AttributeAnswer attributes("zulu");
    Click(Node(2), Qt::RightButton);
    Pick(form->editbutton);
    ASSERT_TRUE(WaitFor([&] { return attributes.answerer.answered() == 1; }));
    Drain();
    EXPECT_EQ(attributes.shown, "gamma") << "the wizard opened on element 2's line";
    EXPECT_EQ(ListEntries(), (std::vector<std::string>{"beta", "delta", "kappa", "zulu"}));
    // Only the entry differs from gamma's line; the user, password and numbers come through the
    // edit unchanged.
    EXPECT_EQ(main.list.lines()[3], Line("zulu"));
    EXPECT_EQ(TreeTexts(), (std::vector<std::string>{"beta", "delta", "kappa", "zulu"}));
    EXPECT_EQ(form->raslist->selecteditemindex(), 2);
    EXPECT_EQ(Name(), "kappa");
    EXPECT_EQ(main.list.currentelementindex(), 2);
    EXPECT_EQ(Selects(), 0) << "the edited service is not chosen again";
}

TEST_F(ServiceWizard, CancelledEditChangesNothing) {
    Services({"beta", "delta"}, 1);
    Open();
    AttributeAnswer attributes("");
    ASSERT_TRUE(form->runitem(form->editbutton));
    ASSERT_TRUE(WaitFor([&] { return attributes.answerer.answered() == 1; }));
    EXPECT_EQ(main.list.lines(), (std::vector<std::string>{Line("beta"), Line("delta")}));
    EXPECT_EQ(form->raslist->selecteditemindex(), 1);
    EXPECT_EQ(Selects(), 0);
}

TEST_F(ServiceWizard, DeletingTheCurrentServiceAsksThenMakesNoneCurrent) {
    Services({"beta", "delta", "gamma"}, 1);
    Open();
    ConfirmationAnswer confirm(QMessageBox::Ok);
    ASSERT_EQ(form->raslist->selecteditemindex(), 1);
    TreeKey(Qt::Key_Delete);
    // No wait is needed: the box is answered inside the key press.
    ASSERT_EQ(confirm.answerer.answered(), 1);
    EXPECT_EQ(confirm.text, "削除します。");
    EXPECT_EQ(confirm.caption, "確認 - Confirmation");
    EXPECT_EQ(confirm.buttons, QMessageBox::Ok | QMessageBox::Cancel);
    EXPECT_EQ(ListEntries(), (std::vector<std::string>{"beta", "gamma"}));
    EXPECT_EQ(TreeTexts(), (std::vector<std::string>{"beta", "gamma"}));
    // Number 1 would now name gamma, so the wizard makes none current instead of letting the next
    // service take the deleted one's place.
    EXPECT_EQ(main.steps, std::vector<std::string>{"select -1"});
    BackInTheWizard();
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), form->raslist) << "the focus stays in the tree";
}

TEST_F(ServiceWizard, DeletingTheServiceBeforeALastCurrentOneMakesNoneCurrent) {
    // Current is 2, the last. Deleting delta leaves two lines, numbers 0 and 1, so 2 is out of
    // range and the choice becomes -1, although gamma itself is still listed.
    Services({"beta", "delta", "gamma"}, 2);
    Open();
    ConfirmationAnswer confirm(QMessageBox::Ok);
    Click(Node(1), Qt::RightButton);
    Pick(form->deletebutton);
    ASSERT_TRUE(WaitFor([&] { return confirm.answerer.answered() == 1; }));
    Drain();
    EXPECT_EQ(ListEntries(), (std::vector<std::string>{"beta", "gamma"}));
    EXPECT_EQ(TreeTexts(), (std::vector<std::string>{"beta", "gamma"}));
    EXPECT_EQ(main.steps, std::vector<std::string>{"select -1"});
}

TEST_F(ServiceWizard, DeletingBeforeACurrentOneThatIsNotLastKeepsItsNumber) {
    Services({"beta", "delta", "gamma", "kappa"}, 2);
    Open();
    ConfirmationAnswer confirm(QMessageBox::Ok);
    Click(Node(0));
    TreeKey(Qt::Key_Delete);
    ASSERT_EQ(confirm.answerer.answered(), 1);
    EXPECT_EQ(ListEntries(), (std::vector<std::string>{"delta", "gamma", "kappa"}));
    // Current stays 2 because three lines remain and 2 is still a valid number.
    EXPECT_EQ(main.list.currentelementindex(), 2) << "it names kappa now";
    EXPECT_EQ(Selects(), 0);

    // After the current one: nothing changes for it either.
    BackInTheWizard();
    // Position 2 now holds kappa, the service the current number names. Deleting it leaves two
    // lines, so this time select -1 follows.
    Click(Node(2));
    TreeKey(Qt::Key_Delete);
    // The count runs on from the first delete, as one answerer serves both boxes.
    ASSERT_EQ(confirm.answerer.answered(), 2);
    EXPECT_EQ(ListEntries(), (std::vector<std::string>{"delta", "gamma"}));
    EXPECT_EQ(main.steps, std::vector<std::string>{"select -1"}) << "2 names nothing now";
}

TEST_F(ServiceWizard, CancellingTheDeleteChangesNothing) {
    Services({"beta", "delta"}, 1);
    Open();
    ConfirmationAnswer confirm(QMessageBox::Cancel);
    TreeKey(Qt::Key_Delete);
    ASSERT_EQ(confirm.answerer.answered(), 1);
    // The second round goes through the menu, so both ways to delete are shown to respect the
    // cancel.
    BackInTheWizard();
    Click(Node(0), Qt::RightButton);
    Pick(form->deletebutton);
    ASSERT_TRUE(WaitFor([&] { return confirm.answerer.answered() == 2; }));
    Drain();
    EXPECT_EQ(main.list.lines(), (std::vector<std::string>{Line("beta"), Line("delta")}));
    EXPECT_EQ(TreeTexts(), (std::vector<std::string>{"beta", "delta"}));
    EXPECT_EQ(main.list.currentelementindex(), 1);
    EXPECT_TRUE(main.steps.empty());
}

TEST_F(ServiceWizard, CloseButtonAfterAddingKeepsTheServiceAndSavesTheList) {
    Services({"beta"}, 0);
    Open();
    {
        // The inner block ends the answerer once the add is done, so that it cannot answer
        // anything opened later in the test.
        AttributeAnswer attributes("aaa");
        ASSERT_TRUE(form->runitem(form->appendbutton));
        ASSERT_EQ(attributes.answerer.answered(), 1);
    }
    BackInTheWizard();
    QTest::mouseClick(form->CloseButton, Qt::LeftButton);
    EXPECT_FALSE(form->isVisible());
    // Rejected here means only that no service was chosen; the added service stays in the list and
    // is saved.
    EXPECT_EQ(form->result(), QDialog::Rejected);
    EXPECT_EQ(ListEntries(), (std::vector<std::string>{"aaa", "beta"}));
    EXPECT_EQ(Selects(), 0);

    // A second list reads the file back, so the comparison covers what was written and not just
    // what main.list holds in memory.
    servicelist stored(main.list.path());
    stored.Load();
    EXPECT_EQ(stored.lines(), main.list.lines());
    form.reset(); // going saves nothing more and asks nothing
    EXPECT_EQ(Selects(), 0);
    EXPECT_FALSE(std::filesystem::exists(profiles.file("profile_servicewizardform")))
        << "no page is kept";
}

TEST_F(ServiceWizard, EscClosesKeepingChangesAndSaves) {
    Services({"beta", "delta"}, 0);
    Open();
    {
        ConfirmationAnswer confirm(QMessageBox::Ok);
        TreeKey(Qt::Key_Delete);
        ASSERT_EQ(confirm.answerer.answered(), 1);
    }
    BackInTheWizard();
    TreeKey(Qt::Key_Escape);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->result(), QDialog::Rejected);
    servicelist stored(main.list.path());
    stored.Load();
    EXPECT_EQ(stored.lines(), (std::vector<std::string>{Line("delta")}));
}

TEST_F(ServiceWizard, AListThatCannotBeWrittenIsReportedAndKeptInMemory) {
    Services({"beta"}, 0);
    // A directory at the list's path makes the save on closing fail. It is created before Open so
    // that it is in place whenever the form writes.
    std::filesystem::create_directory(main.list.path()); // the file's place is taken
    Open();
    std::string reported;
    // Title and text are joined because the check below only needs the path to be in one of them.
    // The string is declared first, as the handler writes to it by reference.
    Answerer<QMessageBox> boxes([&](QMessageBox& box) {
        reported = box.windowTitle().toStdString() + "\n" + box.text().toStdString();
        box.accept();
    });
    QTest::mouseClick(form->CloseButton, Qt::LeftButton);
    EXPECT_EQ(boxes.answered(), 1);
    EXPECT_NE(reported.find(main.list.path()), std::string::npos) << reported;
    // A failed save does not keep the wizard open.
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(main.list.lines(), std::vector<std::string>{Line("beta")});
    form.reset();
    EXPECT_EQ(boxes.answered(), 1) << "reported once";
}

TEST_F(ServiceWizard, OkButtonOnTheRootClosesAndLeavesTheCurrentService) {
    Services({"beta", "delta"}, 1);
    Open();
    Click(Root());
    // The root counts as no service, so OK has nothing to choose: it accepts without a select step
    // and delta stays current.
    ASSERT_EQ(form->raslist->selecteditemindex(), -1);
    EXPECT_EQ(Name(), "delta") << "the root leaves the last name";
    QTest::mouseClick(form->okbutton, Qt::LeftButton);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_TRUE(main.steps.empty());
    EXPECT_EQ(main.list.currentelementindex(), 1);
    EXPECT_TRUE(std::filesystem::exists(main.list.path())) << "closing saves the list";
}

TEST_F(ServiceWizard, OkButtonOnAServiceChoosesItAndCloses) {
    Services({"beta", "delta", "gamma"}, 2);
    Open();
    Click(Node(0));
    EXPECT_EQ(Name(), "beta");
    QTest::mouseClick(form->okbutton, Qt::LeftButton);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->result(), QDialog::Accepted);
    // Comparing the whole vector also shows that the choice is sent once and that selecting the
    // node beforehand sent nothing.
    EXPECT_EQ(main.steps, std::vector<std::string>{"select 0"});
}

TEST_F(ServiceWizard, ShiftF10OpensTheMenuOnceAtTheWindowsTopLeft) {
    Services({"beta", "delta"}, 1);
    Open();
    QMenu* menu = form->additionalpopupmenu;
    int shown = 0;
    // Counts openings, since a menu opened twice would look the same as one opened once when
    // checked by MenuShown alone.
    QObject::connect(menu, &QMenu::aboutToShow, [&] { ++shown; });
    for (QWidget* focus :
         std::initializer_list<QWidget*>{form->raslist, form->propertylistcbox, form->okbutton}) {
        focus->setFocus();
        ASSERT_TRUE(WaitFor([&] { return QApplication::focusWidget() == focus; }));
        const int before = shown;
        QTest::keyClick(focus, Qt::Key_F10, Qt::ShiftModifier);
        // A platform that also turns the key into a context-menu event for the focused
        // control does not get a second menu.
        QContextMenuEvent keyboard(QContextMenuEvent::Keyboard, QPoint(5, 5),
                                   focus->mapToGlobal(QPoint(5, 5)));
        // An item view gets its context-menu events at the viewport, so for the tree the event
        // goes there and not to the tree widget.
        QApplication::sendEvent(focus == form->raslist ? form->raslist->viewport() : focus,
                                &keyboard);
        Drain();
        ASSERT_TRUE(MenuShown()) << focus->objectName().toStdString();
        EXPECT_EQ(shown - before, 1) << focus->objectName().toStdString();
        // Uses the frame's corner, not the client area's, which is why Open waits until the window
        // manager has framed the form.
        EXPECT_EQ(menu->pos(), form->frameGeometry().topLeft())
            << focus->objectName().toStdString();
        EXPECT_EQ(Enabled(), ServiceItems);
        CloseMenu();
        // The next round sets the focus to another control, and focusWidget reports it only once
        // the form is active again.
        ASSERT_TRUE(WaitFor([&] { return form->isActiveWindow(); }));
    }
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(main.steps.empty());
}

TEST_F(ServiceWizard, RightClickSelectsTheNodeUnderThePointerAndOpensTheMenuThere) {
    Services({"beta", "delta", "gamma"}, 0);
    Open();
    QMenu* menu = form->additionalpopupmenu;
    ASSERT_EQ(form->raslist->selecteditemindex(), 0);
    // Taken while service 0 is selected, so the click has to move the selection to 2 before the
    // menu states are computed.
    const QPoint at = At(Node(2));
    RightClick(form->raslist->viewport(), at);
    EXPECT_EQ(form->raslist->selecteditemindex(), 2);
    EXPECT_EQ(Name(), "gamma");
    ASSERT_TRUE(MenuShown());
    EXPECT_EQ(menu->pos(), form->raslist->viewport()->mapToGlobal(at));
    EXPECT_EQ(Enabled(), ServiceItems);
    // Chosen from the menu: the node under the pointer is the one.
    Pick(form->enterbutton);
    EXPECT_TRUE(WaitFor([&] { return !form->isVisible(); }));
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_EQ(main.steps, std::vector<std::string>{"select 2"});
}

TEST_F(ServiceWizard, AnyMouseButtonOverANodeSelectsIt) {
    Services({"beta", "delta", "gamma"}, 0);
    Open();
    // Sent directly to the viewport: the middle button opens no menu, so the way through the
    // window used by RightClick is not needed.
    QTest::mouseClick(form->raslist->viewport(), Qt::MiddleButton, {}, At(Node(1)));
    Drain();
    EXPECT_EQ(form->raslist->selecteditemindex(), 1);
    EXPECT_EQ(Name(), "delta");
    QTest::mouseClick(form->raslist->viewport(), Qt::MiddleButton, {}, At(Root()));
    Drain();
    EXPECT_EQ(form->raslist->selecteditemindex(), -1);
    EXPECT_EQ(Name(), "delta");
    EXPECT_FALSE(MenuShown());
}

TEST_F(ServiceWizard, RightClickOnTheWindowOrTheStatusStripOpensTheMenuToo) {
    Services({"beta"}, 0);
    Open();
    struct Place {
        QWidget* widget;
        QPoint at;
    };
    QWidget* page = form->propertynote->currentWidget();
    // The points are in each widget's own coordinates: the middle of the status strip, 3 pixels
    // inside the form's right edge at half height, and the upper right corner of the page, 4
    // pixels in.
    for (const Place& place : {Place{form->StatusBar, form->StatusBar->rect().center()},
                               Place{form.get(), QPoint(form->width() - 3, form->height() / 2)},
                               Place{page, QPoint(page->width() - 4, 4)}}) {
        RightClick(place.widget, place.at);
        EXPECT_TRUE(MenuShown()) << place.widget->objectName().toStdString();
        EXPECT_EQ(form->additionalpopupmenu->pos(), place.widget->mapToGlobal(place.at));
        // Away from the tree a right click has no node under it, so the menu acts on the service
        // already selected.
        EXPECT_EQ(form->raslist->selecteditemindex(), 0) << "the selection stays";
        CloseMenu();
        ASSERT_TRUE(WaitFor([&] { return form->isActiveWindow(); }));
    }
}

TEST_F(ServiceWizard, DoubleClickOnAServiceChoosesItAndOnTheRootDoesNothing) {
    Services({"beta", "delta", "gamma"}, 0);
    Open();
    DoubleClick(Root());
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(main.steps.empty());
    // Needed before the next At: a service under a folded root has no visible rectangle to click.
    Root()->setExpanded(true); // the double-click folded it

    DoubleClick(Node(1));
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->result(), QDialog::Accepted);
    // One step in all, although the double-click begins with a plain click that selects the node.
    EXPECT_EQ(main.steps, std::vector<std::string>{"select 1"});
}

TEST_F(ServiceWizard, SelectingAServiceShowsItsNameAndTheRootKeepsIt) {
    Services({"beta", "delta", "gamma"}, -1);
    Open();
    Click(Node(1));
    EXPECT_EQ(Name(), "delta");
    // Moves from delta to the next node by key, so the name has to follow the selection itself and
    // not just mouse clicks.
    TreeKey(Qt::Key_Down);
    EXPECT_EQ(Name(), "gamma");
    Click(Root());
    EXPECT_EQ(Name(), "gamma");
    // Selecting is not choosing: without OK, Enter, a double-click or the menu item, the main
    // window hears nothing.
    EXPECT_TRUE(main.steps.empty());
}

} // namespace
} // namespace zimo
