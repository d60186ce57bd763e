// SPDX-License-Identifier: GPL-3.0-or-later
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontDialog>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <gtest/gtest.h>

#include "dialogs/_propertywizardform.h"
#include "panels/gaugepanel.h"
#include "tests/dialogs/dialogtesting.h"
#include "tests/dialogs/fakemainwindow.h"
#include "tests/support/qtwait.h"
#include "tests/support/screenshot.h"
#include "tests/support/x11desktop.h"
#include "widgets/colorpalettebutton.h"
#include "widgets/simpletreeview.h"

namespace zimo::test {
namespace {

// Drives the property wizard against a fake main window and checks both directions: what the
// selectors, check boxes and colour buttons show for given settings, and what a user's action
// writes back. The fake holds the state the tests look at: integer settings, gauge panels, menu
// marks and a log of steps that several tests clear just before the action they measure. A test
// first plants values in the fake, then opens the wizard, since the controls are compared with the
// state found at opening. Tests that send keys or clicks also show the window and wait for it.
// Modal dialogs need their answering helper armed before the click that opens them.
class PropertyWizardTest : public ::testing::Test {
protected:
    void SetUp() override {
        ZIMO_REQUIRE_DISPLAY();
        // Qt's colour dialog keeps its own copy of the custom colours in the user's
        // settings; in test mode that goes to a test folder.
        QStandardPaths::setTestModeEnabled(true);
    }
    // Test mode is a process-wide switch, so it is turned off again for tests outside this fixture
    // that run later in the same program.
    void TearDown() override { QStandardPaths::setTestModeEnabled(false); }
    // The wizard works on the fixture's own main window and folder. The caller holds it as a
    // local, so it is destroyed before main, which lives until the fixture goes.
    std::unique_ptr<Tpropertywizardform> Open() {
        return std::make_unique<Tpropertywizardform>(main, main.folder.path());
    }
    // The user picks item in the selector, as a click in its list does.
    static void Pick(Tpropertywizardform& w, const std::string& selector, int item) {
        QComboBox* box = w.selector(selector);
        // Setting the index from code never emits activated, which Qt keeps for the user's choice.
        // The signal is therefore emitted by hand afterwards, when the box already shows the new
        // item, the same order as in a real click.
        box->setCurrentIndex(item);
        emit box->activated(item);
    }
    // GoogleTest builds a new fixture for each test, so changes to these settings and panels last
    // through one test only. Within a test they outlive the wizard, which lets a second wizard
    // find what the first one stored.
    FakeMainWindow main;
};

TEST_F(PropertyWizardTest, OpensOnItsPageWithItsCaptionAndSize) {
    auto w = Open();
    EXPECT_EQ(w->windowTitle().toStdString(), "プロパティウィザード - Property Wizard");
    EXPECT_EQ(w->size(), QSize(449, 319));
    // Items count from 0, so 14 items end at index 13. The label's "1/13" therefore shows the last
    // index, not the number of items.
    EXPECT_EQ(w->propertylistcbox->count(), 14);
    EXPECT_EQ(w->propertylistcbox->itemText(13).toStdString(), "エフェクト");
    EXPECT_EQ(w->PageIndex(), 1);
    EXPECT_EQ(w->PageLabel->text().toStdString(), "Property: 1/13");
    EXPECT_TRUE(w->CloseButton->isDefault());
}

TEST_F(PropertyWizardTest, SelectorsShowTheStoredValues) {
    struct Case {
        const char* key;
        int value;
        const char* selector;
        const char* shown; // "" : no item selected
    };
    // The table mixes exact values with ones that have no item of their own. An interval of 33 ms
    // is about 1000 / 33 = 30 fps; 2000 and 0 land on the slowest and fastest items. A count of 45
    // shows the 30 second item below it, but a rate of 5000 falls to 0B/s. Hour 24, day 32 and
    // operation type 3 leave the selector without a selection.
    const Case cases[] = {
        {"panelcontroltimer_interval", 33, "limitrefreshratecbox", "30fps"},
        {"panelcontroltimer_interval", 2000, "limitrefreshratecbox", "01fps"},
        {"panelcontroltimer_interval", 16, "limitrefreshratecbox", "60fps"},
        {"panelcontroltimer_interval", 0, "limitrefreshratecbox", "60fps"},
        {"lowflowcautionlimitrate", 12288, "lowflowcautionlimitratecbox", "12288B/s"},
        {"lowflowcautionlimitrate", 16384, "lowflowcautionlimitratecbox", "16384B/s"},
        {"lowflowcautionlimitrate", 5000, "lowflowcautionlimitratecbox", "0B/s"},
        {"noflowlimitcount", 45, "noflowlimitcountcbox", "30秒停止で再接続"},
        {"noflowlimitcount", 600, "noflowlimitcountcbox", "600秒（10分）停止で再接続"},
        {"lowflowcautionlimitcount", 60, "lowflowcautionlimitcountcbox", "60秒（1分）で警告"},
        {"lowflowcautionlimitcount", 7, "lowflowcautionlimitcountcbox", "警告しない"},
        {"autoconnecttime", 23, "autoconnecttimecbox", "23時"},
        {"autoconnecttime", 24, "autoconnecttimecbox", ""},
        {"autodisconnect", 1, "autodisconnectcbox", "使用する"},
        {"shutdownatautodisconnect", 0, "shutdownatautodisconnectcbox", "しない"},
        {"vertical", 1, "verticalcbox", "縦置きにする"},
        {"noflowoperationtype", 3, "noflowoperationtypecbox", ""},
        {"telresetday", 0, "telresetdaycbox", "リセットしない"},
        {"providerresetday", 31, "providerresetdaycbox", "31日にリセット"},
        {"providerresetday", 32, "providerresetdaycbox", ""},
    };
    for (const Case& c : cases) {
        // The lookup with at() throws on an unknown key, so a misspelt name in the table fails the
        // test instead of adding a setting that nothing reads.
        main.integers.at(c.key) = c.value;
        // The copy is taken after the case's value is planted. If the wizard wrote back the item
        // it shows, such as 0 for the stored 5000, the comparison below would catch it.
        const auto before = main.integers;
        auto w = Open();
        EXPECT_EQ(w->selector(c.selector)->currentText().toStdString(), c.shown)
            << c.key << " " << c.value;
        // Finish runs before the comparison, so a write made while finishing counts as a failure
        // just like one made while opening.
        w->Finish();
        EXPECT_EQ(main.integers, before) << "opening changed a setting: " << c.key;
    }
}

TEST_F(PropertyWizardTest, PickingAnItemStoresItsValue) {
    struct Case {
        const char* selector;
        int item;
        const char* key;
        int stored;
    };
    // Refresh items count from 1 fps, so item n stores 1000 / (n + 1) in whole milliseconds: item
    // 0 gives 1000, item 29 gives 1000 / 30 = 33 and item 59 gives 1000 / 60 = 16. Rate items are
    // steps of 1024, so item 16 stores 16384. The count selectors follow no such formula; their
    // items 0, 3 and 8 store values like 4, 60 and 600.
    const Case cases[] = {
        {"limitrefreshratecbox", 59, "panelcontroltimer_interval", 16},
        {"limitrefreshratecbox", 0, "panelcontroltimer_interval", 1000},
        {"limitrefreshratecbox", 29, "panelcontroltimer_interval", 33},
        {"noflowlimitcountcbox", 3, "noflowlimitcount", 60},
        {"noflowlimitcountcbox", 0, "noflowlimitcount", 4},
        {"lowflowcautionlimitcountcbox", 0, "lowflowcautionlimitcount", 0},
        {"lowflowcautionlimitcountcbox", 8, "lowflowcautionlimitcount", 600},
        {"lowflowcautionlimitratecbox", 16, "lowflowcautionlimitrate", 16384},
        {"lowflowcautionlimitratecbox", 0, "lowflowcautionlimitrate", 0},
        {"autoconnectcbox", 1, "autoconnect", 1},
        {"autoconnecttimecbox", 5, "autoconnecttime", 5},
        {"autodisconnecttimecbox", 0, "autodisconnecttime", 0},
        {"shutdownatautodisconnectcbox", 1, "shutdownatautodisconnect", 1},
        {"noflowoperationtypecbox", 2, "noflowoperationtype", 2},
        {"telresetdaycbox", 15, "telresetday", 15},
        {"providerresetdaycbox", 0, "providerresetday", 0},
    };
    auto w = Open();
    // One wizard serves all the cases and stays open, so each value has to be stored at the moment
    // of the pick, not when the dialog closes.
    for (const Case& c : cases) {
        Pick(*w, c.selector, c.item);
        EXPECT_EQ(main.integers.at(c.key), c.stored) << c.selector << " " << c.item;
    }
}

TEST_F(PropertyWizardTest, VerticalGoesThroughItsSetterThenTheDefaultSizes) {
    auto w = Open();
    // Drops whatever was logged while the wizard opened, so the exact comparison below sees only
    // the steps caused by the pick.
    main.steps.clear();
    Pick(*w, "verticalcbox", 1);
    // Comparing the whole list fixes the order as well as the content: the orientation is set
    // before the default sizes are applied, and nothing else is logged.
    EXPECT_EQ(main.steps, (std::vector<std::string>{"set vertical=1", "run defaultsizingbutton"}));
}

TEST_F(PropertyWizardTest, PanelChecksNotifyOnlyOnTheUsersClick) {
    // The two sources of a check mark are planted separately: the time panels' boxes follow the
    // visibility of the panel itself, while the rate panel's box follows an integer setting.
    main.gaugepanel("totalteltimepanel").setVisible(false);
    main.integers.at("rasratepanelvisible") = 0;
    auto w = Open();
    // Qt emits toggled when code sets a check box, but clicked only for a user's action. A handler
    // tied to the wrong signal would already have logged a change here, while the boxes were being
    // filled.
    EXPECT_FALSE(main.Did("settingschanged"));
    EXPECT_TRUE(w->currentteltimepanelcbox->isChecked());
    EXPECT_FALSE(w->totalteltimepanelcbox->isChecked());
    EXPECT_FALSE(w->rasratepanelcbox->isChecked());
    w->SetPageIndex(3);
    w->show();
    // The click is sent to a position on the widget, so the page with the check boxes must be
    // current and on screen first.
    ASSERT_TRUE(WaitFor([&] { return w->currentteltimepanelcbox->isVisible(); }));
    main.steps.clear();
    QTest::mouseClick(w->currentteltimepanelcbox, Qt::LeftButton);
    // isHidden reports that the panel itself was hidden. isVisible would also be false merely
    // because a parent window is not shown, and so would prove nothing.
    EXPECT_TRUE(main.gaugepanel("currentteltimepanel").isHidden());
    EXPECT_EQ(main.steps, (std::vector<std::string>{"layout", "settingschanged"}));
    main.steps.clear();
    QTest::mouseClick(w->rasratepanelcbox, Qt::LeftButton);
    // This box has one step more than the panel box above: the setting is stored first, so the
    // layout and the notification that follow already work with the new value.
    EXPECT_EQ(main.steps,
              (std::vector<std::string>{"set rasratepanelvisible=1", "layout", "settingschanged"}));
}

TEST_F(PropertyWizardTest, TransparencyGoesToAllSevenPanelsAndTheMenuMark) {
    const char* names[] = {"currentteltimepanel", "currentprovidertimepanel",
                           "totalteltimepanel",   "totalprovidertimepanel",
                           "rassendsizepanel",    "rasreceivesizepanel",
                           "statuspanel"};
    // One panel is made to differ from the rest, yet the selector is still expected to show the
    // transparent item, so it does not follow this panel. The pick of item 0 must then reach all
    // seven, whatever state each was in.
    main.gaugepanel("totalteltimepanel").SetTransparentBackground(false);
    auto w = Open();
    EXPECT_EQ(w->selector("transparentbackgroundcbox")->currentText().toStdString(), "透過");
    Pick(*w, "transparentbackgroundcbox", 0);
    for (const char* n : names) {
        EXPECT_FALSE(main.gaugepanel(n).TransparentBackground()) << n;
    }
    EXPECT_FALSE(main.menuchecks.at("transparentbackgroundbutton"));
    // The other two options are switched off while the background is opaque. Turning the
    // background on afterwards must leave them off, on the panels as well as in the menu marks.
    Pick(*w, "transparentforegroundcbox", 0);
    Pick(*w, "transparentbackgroundhalftonecbox", 0);
    Pick(*w, "transparentbackgroundcbox", 1);
    for (const char* n : names) {
        EXPECT_TRUE(main.gaugepanel(n).TransparentBackground()) << n;
        EXPECT_FALSE(main.gaugepanel(n).TransparentForeground()) << n;
        EXPECT_FALSE(main.gaugepanel(n).TransparentBackgroundHalftone()) << n;
    }
    EXPECT_TRUE(main.menuchecks.at("transparentbackgroundbutton"));
    EXPECT_FALSE(main.menuchecks.at("transparentforegroundbutton"));
    EXPECT_FALSE(main.menuchecks.at("transparentbackgroundhalftonebutton"));
}

TEST_F(PropertyWizardTest, EffectsFollowTheStatusPanelAndGoToEveryPanel) {
    // Only the status panel gets the effect, so index 1 in the selector can come from no other
    // panel.
    main.gaugepanel("statuspanel").SetInterlace(true);
    auto w = Open();
    EXPECT_EQ(w->selector("interlacecbox")->currentIndex(), 1);
    EXPECT_EQ(w->selector("gaugevisiblecbox")->currentIndex(), 1);
    Pick(*w, "gaugevisiblecbox", 0);
    Pick(*w, "interlacecbox", 0);
    // This goes through the whole panel collection instead of a list of names, so a panel added to
    // the fake later is covered too.
    for (const auto& [name, panel] : main.panels) {
        EXPECT_FALSE(panel->GaugeVisible()) << name;
        EXPECT_FALSE(panel->Interlace()) << name;
    }
}

TEST_F(PropertyWizardTest, GaugeEditorStartsOnTheFirstPanelAndTheRootDisablesIt) {
    auto w = Open();
    tgaugepanel& first = main.gaugepanel("currentteltimepanel");
    // Addresses are compared: the editor must work on the main window's own panel object, not on a
    // copy. The test stops here on a mismatch because the checks below compare the controls with
    // this panel.
    ASSERT_EQ(w->editedpanel(), &first);
    EXPECT_TRUE(w->configrationlist->rootnode()->isExpanded());
    EXPECT_EQ(w->configrationlist->selecteditemindex(), 0);
    EXPECT_EQ(w->gaugeleftcolorpalettebutton->Color(), first.GaugeLeftColor());
    EXPECT_EQ(w->gaugerightcolorpalettebutton->Color(), first.GaugeRightColor());
    EXPECT_EQ(w->titlecolorpalettebutton->Color(), first.TitleColor());
    EXPECT_EQ(w->titlefontcopy(), first.TitleFont());
    const std::vector<QWidget*> controls = {
        w->gaugeleftcolorpalettebutton, w->gaugerightcolorpalettebutton,
        w->changetitlefontbutton,       w->titlecolorpalettebutton,
        w->changevaluefontbutton,       w->valuecolorpalettebutton};
    // The root node stands for no panel. With it current there is nothing to edit, so the edited
    // panel is null and the six controls must be disabled.
    w->configrationlist->setCurrentItem(w->configrationlist->rootnode());
    EXPECT_EQ(w->editedpanel(), nullptr);
    for (QWidget* c : controls) {
        EXPECT_FALSE(c->isEnabled()) << c->objectName().toStdString();
    }
    // Item indexes leave out the root and run from 0 to 6 in panel order, so 6 is the status
    // panel. Coming back from the root must both refill the controls and enable them again.
    w->configrationlist->selectitem(6);
    EXPECT_EQ(w->editedpanel(), &main.gaugepanel("statuspanel"));
    EXPECT_EQ(w->valuecolorpalettebutton->Color(), main.gaugepanel("statuspanel").ValueColor());
    for (QWidget* c : controls) {
        EXPECT_TRUE(c->isEnabled()) << c->objectName().toStdString();
    }
}

// Answers the next colour dialog with colour, or cancels it when colour is negative.
void AnswerColorDialog(QTimer& poll, tcolor colour) {
    QObject::connect(&poll, &QTimer::timeout, [&poll, colour] {
        auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
        // Ticks that come before the dialog is up, or while another modal widget is active, do
        // nothing and leave the timer running.
        if (dialog == nullptr) {
            return;
        }
        // Stopping first limits this helper to one answer; a timer left running would also answer
        // the next colour dialog.
        poll.stop();
        if (colour < 0) {
            dialog->reject();
            return;
        }
        dialog->setCurrentColor(QColor(RedOf(colour), GreenOf(colour), BlueOf(colour)));
        dialog->accept();
    });
    poll.start(20);
}

TEST_F(PropertyWizardTest, AChosenColourGoesToTheEditedPanelWithTheOtherFive) {
    auto w = Open();
    w->configrationlist->selectitem(2);
    tgaugepanel& edited = main.gaugepanel("totalteltimepanel");
    const tcolor before = edited.GaugeRightColor();
    const tcolor chosen = MakeColor(10, 200, 30);
    QTimer poll;
    AnswerColorDialog(poll, chosen);
    w->gaugeleftcolorpalettebutton->setFocus();
    // Space presses the focused button just as a user would. The call comes back once the timer
    // has answered the dialog, so the new colour can be checked right after it.
    QTest::keyClick(w->gaugeleftcolorpalettebutton, Qt::Key_Space);
    EXPECT_EQ(w->gaugeleftcolorpalettebutton->Color(), chosen);
    EXPECT_EQ(edited.GaugeLeftColor(), chosen);
    // Only the left colour was chosen. The edited panel's right colour must stay as it was, and
    // the first panel must still have its starting colour from the panel table.
    EXPECT_EQ(edited.GaugeRightColor(), before);
    EXPECT_EQ(main.gaugepanel("currentteltimepanel").GaugeLeftColor(),
              MainWindowPanels()[0].gaugeleftcolor);

    // The second dialog is cancelled, with a timer of its own. The title colour must still be the
    // one that the table gives for panel 2.
    QTimer cancel;
    AnswerColorDialog(cancel, -1);
    QTest::keyClick(w->titlecolorpalettebutton, Qt::Key_Space);
    EXPECT_EQ(edited.TitleColor(), MainWindowPanels()[2].titlecolor);
}

// The inner block destroys the first wizard before the second opens, so page 12 can only come back
// through what was stored in the main window or its folder.
TEST_F(PropertyWizardTest, ClosingStoresThePageAndTheCustomColours) {
    {
        auto w = Open();
        w->SetPageIndex(12);
        w->show();
        // Until the window is active the application may have no focus widget, and the Escape key
        // below would have no target.
        ASSERT_TRUE(WaitFor([&] { return w->isActiveWindow(); }));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_FALSE(w->isVisible());
    }
    EXPECT_TRUE(std::filesystem::exists(main.folder.path() + "customcolors_colordialogex"));
    auto again = Open();
    EXPECT_EQ(again->PageIndex(), 12);
    EXPECT_EQ(again->PageLabel->text().toStdString(), "Property: 12/13");
}

TEST_F(PropertyWizardTest, TheLoadNoteSitsBesideTheSeeThroughSample) {
    auto w = Open();
    w->SetPageIndex(12);
    w->show();
    ASSERT_TRUE(WaitFor([&] { return w->isActiveWindow(); }));
    QWidget* page = w->propertynote->currentWidget();
    // Controls can sit in different parent widgets, so each rectangle is mapped to the page's
    // coordinates before any two are compared.
    const auto placed = [page](const QWidget* control) {
        return QRect(control->mapTo(page, QPoint(0, 0)), control->size());
    };
    QLabel* note = nullptr;
    for (QLabel* label : page->findChildren<QLabel*>()) {
        if (label->text() == QString::fromUtf8("どのような組み合わせでも負荷は同じです。")) {
            note = label;
        }
    }
    ASSERT_NE(note, nullptr);
    const QRect seethrough = placed(page->findChild<QLabel*>("transparentsample"));
    const QRect solid = placed(page->findChild<QLabel*>("solidsample"));
    const QRect text = placed(note);
    EXPECT_GT(text.left(), seethrough.right());
    // Two vertical spans share a row when each starts no lower than the other ends. A note from 25
    // to 40 and a sample from 10 to 30 overlap, since 25 <= 30 and 40 >= 10. The check for the
    // solid sample below is the same one negated.
    EXPECT_TRUE(text.top() <= seethrough.bottom() && text.bottom() >= seethrough.top())
        << "beside, on the sample's own row";
    EXPECT_FALSE(text.top() <= solid.bottom() && text.bottom() >= solid.top())
        << "not beside the solid sample";
    EXPECT_TRUE(page->rect().contains(text)) << "the note shows whole";
    Screenshot("propertywizard-page12");
}

// Rows of the open list that show whole.
int ShownRows(QComboBox& box) {
    QAbstractItemView* view = box.view();
    const QRect area = view->viewport()->rect();
    int shown = 0;
    for (int i = 0; i < box.count(); ++i) {
        if (area.contains(view->visualRect(box.model()->index(i, 0)))) {
            ++shown;
        }
    }
    return shown;
}

TEST_F(PropertyWizardTest, EveryOpenListShowsAtMostSixteenRows) {
    auto w = Open();
    w->show();
    ASSERT_TRUE(WaitFor([&] { return w->isActiveWindow(); }));
    for (int page = 0; page <= w->LastPageIndex(); ++page) {
        w->SetPageIndex(page);
        for (QComboBox* box : w->findChildren<QComboBox*>()) {
            // The search returns the boxes of all pages, and a popup can be opened sensibly only
            // for those on the current page.
            if (!box->isVisible()) {
                continue;
            }
            const std::string name = box->objectName().toStdString();
            box->showPopup();
            ASSERT_TRUE(WaitFor([&] { return box->view()->isVisible(); })) << name;
            Drain();
            // Short lists must show all their rows without scrolling, and long ones exactly 16.
            // The refresh rate list has at least 60 items, so it must show 16.
            EXPECT_EQ(ShownRows(*box), std::min(box->count(), 16)) << name;
            if (name == "limitrefreshratecbox") {
                Screenshot("propertywizard-refreshrate-open");
            }
            box->hidePopup();
            // The popup has to be gone before the next box opens or the page changes, or two lists
            // could overlap.
            ASSERT_TRUE(WaitFor([&] { return !box->view()->isVisible(); })) << name;
        }
    }
}

// The dialog's family list, as the user sees it.
QStringList ListedFamilies(QFontDialog& dialog) {
    // This relies on the family list being the first list view among the dialog's children, ahead
    // of the style and size lists.
    QListView* families = dialog.findChildren<QListView*>().front();
    QStringList listed;
    for (int row = 0; row < families->model()->rowCount(); ++row) {
        listed.push_back(families->model()->index(row, 0).data().toString());
    }
    return listed;
}

// OK with nothing changed keeps the program's own names ("Arial", "ＭＳ Ｐゴシック"), which
// exist only as substitutions; the dialog opens on the families that stand for them and
// lists text fonts only.
TEST_F(PropertyWizardTest, TheFontDialogKeepsTheFontsNamesAndListsTextFontsOnly) {
    // Without this symbol font installed, the later check that it is not listed would pass without
    // proving anything.
    ASSERT_TRUE(QFontDatabase::hasFamily("Standard Symbols PS")) << "fonts-urw-base35";
    // The status panel is the last one visited and its value font the last one opened, so this
    // planted name decides the final entry of openedon.
    main.gaugepanel("statuspanel")
        .SetValueFont({"ＭＳ Ｐゴシック", 9, {true, false, false, false}});
    std::map<std::string, std::pair<tfont, tfont>> before;
    for (const auto& [name, panel] : main.panels) {
        before[name] = {panel->TitleFont(), panel->ValueFont()};
    }
    auto w = Open();
    w->SetPageIndex(11);
    w->show();
    ASSERT_TRUE(WaitFor([&] { return w->isActiveWindow(); }));
    std::vector<std::string> openedon;
    bool shot = false;
    // The answerer is set up before the clicks because each dialog is modal. Its handler records
    // the family that the dialog opened on, checks the list and accepts without touching the
    // selection.
    test::Answerer<QFontDialog> ok([&](QFontDialog& dialog) {
        openedon.push_back(dialog.currentFont().family().toStdString());
        const QStringList listed = ListedFamilies(dialog);
        EXPECT_FALSE(listed.contains("Standard Symbols PS"));
        EXPECT_TRUE(listed.contains("Liberation Sans"));
        EXPECT_TRUE(listed.contains("IPAPGothic"));
        for (const QString& family : listed) {
            const auto systems = QFontDatabase::writingSystems(family);
            EXPECT_TRUE(systems.contains(QFontDatabase::Latin) ||
                        systems.contains(QFontDatabase::Japanese))
                << family.toStdString();
        }
        if (!shot) {
            Screenshot("propertywizard-fontdialog");
            shot = true;
        }
        dialog.accept();
    });
    for (int i = 0; i < 7; ++i) {
        w->configrationlist->selectitem(i);
        QTest::mouseClick(w->changetitlefontbutton, Qt::LeftButton);
        QTest::mouseClick(w->changevaluefontbutton, Qt::LeftButton);
    }
    // Seven panels with a title and a value font each make 14 dialogs. Without this count, dialogs
    // that never opened would leave the fonts equal and the test would pass.
    EXPECT_EQ(ok.answered(), 14);
    EXPECT_EQ(openedon.front(), "Liberation Sans");
    EXPECT_EQ(openedon.back(), "IPAPGothic");
    for (const auto& [name, panel] : main.panels) {
        EXPECT_EQ(panel->TitleFont(), before[name].first) << name;
        EXPECT_EQ(panel->ValueFont(), before[name].second) << name;
    }
}

// Tab from the page list: each page's controls from the top left to the bottom right,
// then the buttons.
TEST_F(PropertyWizardTest, TabWalksThePageInReadingOrderThenTheButtons) {
    auto w = Open();
    for (const int page : {11, 4, 12}) {
        SCOPED_TRACE(page);
        w->SetPageIndex(page);
        w->show();
        ASSERT_TRUE(WaitFor([&] { return w->isActiveWindow(); }));
        w->propertylistcbox->setFocus();
        ASSERT_TRUE(WaitFor([&] { return QApplication::focusWidget() == w->propertylistcbox; }));
        std::vector<QWidget*> walked;
        // The walk normally ends when Tab comes back to the page list. The limit of 30 stops it if
        // the focus is caught in a loop that misses the list.
        for (int i = 0; i < 30; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget* now = QApplication::focusWidget();
            if (now == w->propertylistcbox) {
                break;
            }
            walked.push_back(now);
        }
        QWidget* area = w->propertynote->currentWidget();
        std::size_t controls = 0;
        // Counts the leading run of widgets that belong to the current page. A page control
        // reached only after a button stays in the remainder and breaks the comparison with the
        // buttons.
        while (controls < walked.size() && area->isAncestorOf(walked[controls])) {
            ++controls;
        }
        // A minimum is needed because the order loop below checks nothing when fewer than two
        // controls were reached.
        EXPECT_GE(controls, page == 11 ? 7u : 1u);
        for (std::size_t i = 1; i < controls; ++i) {
            const QPoint a = walked[i - 1]->mapTo(area, QPoint(0, 0));
            const QPoint b = walked[i]->mapTo(area, QPoint(0, 0));
            // Tops within 4 pixels count as one row, where x must grow; otherwise the next control
            // must be lower. From (10, 100), both (80, 103) and (10, 130) pass, while (5, 103)
            // fails.
            EXPECT_TRUE(b.y() > a.y() + 4 || (std::abs(b.y() - a.y()) <= 4 && b.x() > a.x()))
                << walked[i - 1]->objectName().toStdString() << " before "
                << walked[i]->objectName().toStdString();
        }
        const std::vector<QWidget*> buttons(walked.begin() + static_cast<std::ptrdiff_t>(controls),
                                            walked.end());
        std::vector<QWidget*> expected;
        for (QWidget* b :
             std::initializer_list<QWidget*>{w->PrevButton, w->NextButton, w->CloseButton}) {
            // Tab skips disabled widgets, so a button that is disabled on this page must not be
            // expected.
            if (b->isEnabled()) {
                expected.push_back(b);
            }
        }
        EXPECT_EQ(buttons, expected);
    }
}

TEST_F(PropertyWizardTest, CaptionsMoveTheFocusToTheirControls) {
    auto w = Open();
    w->SetPageIndex(4);
    w->show();
    ASSERT_TRUE(WaitFor([&] { return w->isActiveWindow(); }));
    // Alt+R is sent to whatever has the focus, and the caption's mnemonic must move the focus to
    // the selector beside it. Qt matches such shortcuts only in the active window, hence the wait
    // above.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_R, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), w->selector("limitrefreshratecbox"));
}

} // namespace
} // namespace zimo::test
