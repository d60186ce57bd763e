// SPDX-License-Identifier: GPL-3.0-or-later
#include <QAbstractItemView>
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "core/profiler.h"
#include "dialogs/_eventwizardform.h"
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
using test::TempFolder;
using test::WaitFor;

// The file name typed into the dialog, as a user does. The file the dialog opened on
// stays selected in its lists, and a selection there counts before the typed name, so
// it goes first; selecting the file instead would race the folder listing, which loads
// in the background.
void Type(QFileDialog& dialog, const std::string& path) {
    for (auto* view : dialog.findChildren<QAbstractItemView*>()) {
        view->clearSelection();
    }
    // "fileNameEdit" is the object name Qt gives the name field in its own file dialog. A
    // platform's native dialog has no such child, and the lookup would then give null.
    auto* name = dialog.findChild<QLineEdit*>("fileNameEdit");
    // ASSERT_NE returns from Type alone. The answer that called it goes on and accepts the dialog
    // with whatever name it holds, with the failure already on record.
    ASSERT_NE(name, nullptr);
    name->setText(QString::fromStdString(path));
}

// The node texts as UTF-8 bytes. Node() decodes them with fromUtf8 and compares for equality, so a
// changed caption in the form must be changed here too.
const char* const Root = "イベント";
const char* const Sound = "サウンド";
const char* const Program = "外部プログラム実行";

// The content is the same whatever the file stands for, so the permission bits alone tell a
// program from a plain file. The temporary stream closes at the end of its statement, before the
// mode is set, so a mode without write permission still finds the text written.
void MakeFile(const std::string& path, std::filesystem::perms perms) {
    std::ofstream(path) << "#!/bin/sh\n";
    std::filesystem::permissions(path, perms);
}

// gtest builds a new fixture object for each test, so settings, recorded steps and the profile
// folder start fresh, and a test finds the form already shown.
class EventWizard : public testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes gtest skip the test body, so no test goes on to use the
        // form pointer that is still null here.
        if (std::getenv("DISPLAY") == nullptr) {
            GTEST_FAIL() << "needs an X display (run the tests with scripts/test.sh)";
        }
        Open();
    }

    // Also called by a test that closed its form, to open another on the same main window and
    // profile folder. The new form is built before the assignment drops an old one, so such a test
    // resets form first if the two must not overlap.
    void Open() {
        form = std::make_unique<Teventwizardform>(main, profiles.path());
        form->show();
        ASSERT_TRUE(WaitFor([&] { return form->windowHandle()->isExposed(); }));
    }

    // The node at the path of texts from the root; null when there is none.
    QTreeWidgetItem* Node(std::initializer_list<const char*> path) const {
        // Null stands for the place above the root. Node({Root, Sound}) compares the first text
        // with the root node alone, then the second with the root's children. The first match wins
        // among equal texts, and an empty path gives null.
        QTreeWidgetItem* node = nullptr;
        for (const char* text : path) {
            QTreeWidgetItem* next = nullptr;
            const int count = node == nullptr ? 1 : node->childCount();
            for (int i = 0; i < count && next == nullptr; ++i) {
                QTreeWidgetItem* child =
                    node == nullptr ? form->eventlist->rootnode() : node->child(i);
                if (child->text(0) == QString::fromUtf8(text)) {
                    next = child;
                }
            }
            if (next == nullptr) {
                return nullptr;
            }
            node = next;
        }
        return node;
    }

    // Clicks the node in the view, its folders unfolded first.
    void Click(QTreeWidgetItem* node, bool twice = false) {
        // A path that Node() did not find ends here as a failure. Only Click returns, and the test
        // goes on to its next check.
        ASSERT_NE(node, nullptr);
        // An item inside a folded folder has no rectangle in the view, so there would be no point
        // to click. The node itself is left as it is, so that a test can watch its own folding.
        for (QTreeWidgetItem* up = node->parent(); up != nullptr; up = up->parent()) {
            up->setExpanded(true);
        }
        form->eventlist->scrollToItem(node);
        // The rectangle is in viewport coordinates, hence the clicks go to the viewport and not to
        // the tree widget around it. The scrolling comes first because it moves the rectangle.
        const QPoint at = form->eventlist->visualItemRect(node).center();
        QWidget* view = form->eventlist->viewport();
        QTest::mouseClick(view, Qt::LeftButton, {}, at);
        if (twice) { // as the display sends it: a click, then the second press as a double
            QTest::mouseDClick(view, Qt::LeftButton, {}, at);
            QTest::mouseRelease(view, Qt::LeftButton, {}, at);
        }
        Drain();
    }

    // The controls that are switched together. ElementControlsEnabled() compares with the number
    // 4, so a change to this list needs a change there.
    std::vector<QWidget*> ElementControls() const {
        return {form->executeelementtitlelabel, form->executeelementedit,
                form->executeelementbrowsebutton, form->executeelementtestbutton};
    }

    // Adds up the enabled controls, a bool counting as 0 or 1. A mixed state, say 3 of them,
    // records a failure and gives false, so true means that the whole group is on.
    bool ElementControlsEnabled() const {
        int enabled = 0;
        for (QWidget* control : ElementControls()) {
            enabled += control->isEnabled();
        }
        EXPECT_TRUE(enabled == 0 || enabled == 4) << enabled << " of the four are enabled";
        return enabled == 4;
    }

    std::string Edit() const { return form->executeelementedit->text().toStdString(); }

    // Members go in reverse order, so the form is destroyed while the main window and the folder
    // it was given still exist. Keep form last.
    FakeMainWindow main;
    TempFolder profiles;
    std::unique_ptr<Teventwizardform> form;
};

TEST_F(EventWizard, OpensOnTheRootWithTheElementControlsOff) {
    EXPECT_EQ(form->windowTitle().toStdString(), "イベントウィザード - Event Wizard");
    EXPECT_EQ(form->size(), QSize(465, 367));
    EXPECT_EQ(form->font().family().toStdString(), "ＭＳ Ｐゴシック");
    // Pages count from 0, so a single page reads 0/0, and neither button has a page to go to.
    EXPECT_EQ(form->PageLabel->text().toStdString(), "Event: 0/0");
    EXPECT_FALSE(form->PrevButton->isEnabled());
    EXPECT_FALSE(form->NextButton->isEnabled());
    EXPECT_EQ(form->okbutton->text().toStdString(), "確定(&E)");
    EXPECT_TRUE(form->okbutton->isDefault());
    EXPECT_EQ(form->CloseButton->text().toStdString(), "取消(&C)");

    // Comparing the whole list shows that the root is selected and nothing else is. The root is no
    // event, so selectedevent() is null although a node is selected.
    EXPECT_EQ(form->eventlist->selectedItems(), QList<QTreeWidgetItem*>{Node({Root})});
    EXPECT_TRUE(Node({Root})->isExpanded());
    EXPECT_EQ(form->selectedevent(), nullptr);
    EXPECT_FALSE(ElementControlsEnabled());
    EXPECT_EQ(form->executeelementtitlelabel->buddy(), form->executeelementedit);
    const QPalette palette = form->eventlist->palette();
    // Qt paints with the inactive colours while the window is not the active one. With the same
    // highlight in both groups the selected node stays as visible then.
    EXPECT_EQ(palette.color(QPalette::Inactive, QPalette::Highlight),
              palette.color(QPalette::Active, QPalette::Highlight));
}

TEST_F(EventWizard, ControlsFitTheWindowUncutAndApart) {
    std::vector<QWidget*> controls = ElementControls();
    controls.push_back(form->eventlist);
    for (QLabel* label : form->propertynote->currentWidget()->findChildren<QLabel*>()) {
        // ElementControls() has already put this label in the list. A second entry would be
        // compared with the first and reported as overlapping itself.
        if (label != form->executeelementtitlelabel) {
            controls.push_back(label);
        }
    }
    ExpectUncutAndApart(*form, form->rect(), controls);
    // The check above holds the list to its size hints alone; this sets a floor of its own for the
    // height.
    EXPECT_GE(form->eventlist->height(), 100);
}

// One event node: the folder it sits in, its text, the stored key its edit works on, and the image
// index expected both when it is selected and when it is not.
struct EventCase {
    const char* category;
    const char* title;
    const char* key;
    int picture;
};

TEST_F(EventWizard, EachEventShowsTheValueOfItsOwnKey) {
    const std::vector<EventCase> events = {
        {Sound, "接続時", "wavefileatconnected", 4},
        {Sound, "切断時", "wavefileatdisconnected", 4},
        {Sound, "フロー低下時", "wavefileatlowflow", 4},
        {Program, "接続時0", "executablefileatconnected0", 3},
        {Program, "接続時1", "executablefileatconnected1", 3},
        {Program, "接続時2", "executablefileatconnected2", 3},
        {Program, "接続時3", "executablefileatconnected3", 3},
        {Program, "切断時0", "executablefileatdisconnected0", 3},
        {Program, "切断時1", "executablefileatdisconnected1", 3},
        {Program, "切断時2", "executablefileatdisconnected2", 3},
        {Program, "切断時3", "executablefileatdisconnected3", 3},
    };
    for (const EventCase& event : events) {
        // A different value per key, such as "/value/of/wavefileatlowflow", so a node wired to
        // another event's key shows the wrong text.
        main.texts[event.key] = std::string("/value/of/") + event.key;
    }
    // The copy is compared at the end, which finds a changed value as well as an added key.
    // Reading through main.texts[] in the loop adds nothing, because the loop above has filled all
    // eleven keys.
    const auto before = main.texts;
    for (const EventCase& event : events) {
        QTreeWidgetItem* node = Node({Root, event.category, event.title});
        ASSERT_NE(node, nullptr) << event.title;
        Click(node);
        EXPECT_TRUE(ElementControlsEnabled()) << event.key;
        EXPECT_EQ(Edit(), main.texts[event.key]);
        EXPECT_EQ(tsimpletreeview::imageindex(node), event.picture) << event.key;
        EXPECT_EQ(tsimpletreeview::selectedindex(node), event.picture) << event.key;
        EXPECT_FALSE(node->icon(0).isNull()) << event.key;
    }
    EXPECT_EQ(main.texts, before) << "showing a value writes only the same value";
    EXPECT_EQ(Node({Root})->childCount(), 2);
    for (const char* category : {Sound, Program}) {
        // A folder changes its picture when selected, from 1 to 2, while an event keeps one
        // picture for both states.
        EXPECT_EQ(tsimpletreeview::imageindex(Node({Root, category})), 1);
        EXPECT_EQ(tsimpletreeview::selectedindex(Node({Root, category})), 2);
        EXPECT_FALSE(Node({Root, category})->icon(0).isNull());
    }
    EXPECT_FALSE(Node({Root})->icon(0).isNull());
}

TEST_F(EventWizard, ACategoryOrTheRootTurnsTheControlsOffAndKeepsTheLastValue) {
    main.texts["wavefileatlowflow"] = "/sounds/low.wav";
    for (const auto& away : {std::initializer_list<const char*>{Root, Sound},
                             std::initializer_list<const char*>{Root, Program},
                             std::initializer_list<const char*>{Root}}) {
        // Each round starts from the event again, so the controls are seen going from on to off
        // for each of the three targets.
        Click(Node({Root, Sound, "フロー低下時"}));
        ASSERT_TRUE(ElementControlsEnabled());
        Click(Node(away));
        EXPECT_EQ(form->selectedevent(), nullptr);
        EXPECT_FALSE(ElementControlsEnabled());
        EXPECT_EQ(Edit(), "/sounds/low.wav");
    }
    // One entry is the one set at the top: leaving the event has written no value under another
    // key.
    EXPECT_EQ(main.texts.size(), 1u);
}

TEST_F(EventWizard, TypingWritesEveryKeystrokeAndCancelKeepsIt) {
    const std::string key = "executablefileatconnected2";
    Click(Node({Root, Program, "接続時2"}));
    ASSERT_EQ(SettingKey(form->selectedevent()->setting), key);
    QTest::mouseClick(form->executeelementedit, Qt::LeftButton);
    std::string typed;
    for (const char c : std::string("/bin/ls")) {
        QTest::keyClick(form->executeelementedit, c);
        typed += c;
        EXPECT_EQ(main.texts[key], typed);
    }
    QTest::keyClick(form->executeelementedit, Qt::Key_Backspace);
    EXPECT_EQ(main.texts[key], "/bin/l");
    // count() and not [], because [] would create the very entry whose absence is checked.
    EXPECT_EQ(main.texts.count("executablefileatconnected1"), 0u);

    // Cancel gives Rejected but takes nothing back: the setting was written with each key, so
    // "/bin/l" stays.
    QTest::mouseClick(form->CloseButton, Qt::LeftButton);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->result(), QDialog::Rejected);
    EXPECT_EQ(main.texts[key], "/bin/l");
}

TEST_F(EventWizard, DoubleClickBrowsesOnlyOnAnEventWithStayOnTopOffMeanwhile) {
    // Set directly and not through setstayontop(), which would record a step. The steps checked
    // below are then the form's own.
    main.stayontop_ = true;
    std::vector<bool> ontopwhileopen;
    QStringList filters;
    // The answerer must exist before the click, since browsing may wait in the dialog's own loop
    // inside that click. It notes the stay-on-top state while the dialog is open, which cannot be
    // seen afterwards.
    Answerer<QFileDialog> files([&](QFileDialog& dialog) {
        ontopwhileopen.push_back(main.stayontop());
        filters = dialog.nameFilters();
        dialog.reject();
    });
    for (const auto& path : {std::initializer_list<const char*>{Root, Sound},
                             std::initializer_list<const char*>{Root, Program},
                             std::initializer_list<const char*>{Root}}) {
        // A double-click folds or unfolds a node with children. The changed state shows that the
        // click arrived, so that no dialog means the form ignored it and not that it missed.
        const bool expanded = Node(path)->isExpanded();
        Click(Node(path), true);
        EXPECT_NE(Node(path)->isExpanded(), expanded) << "the view saw the double-click";
        EXPECT_EQ(files.answered(), 0) << path.size();
    }
    EXPECT_TRUE(main.steps.empty());

    // The last round above left the root folded; Click() unfolds it again on the way to the event.
    Click(Node({Root, Sound, "切断時"}), true);
    ASSERT_TRUE(WaitFor([&] { return files.answered() == 1; }));
    EXPECT_EQ(ontopwhileopen, std::vector<bool>{false});
    EXPECT_EQ(filters, QStringList{QString::fromUtf8("WavePCM波形ファイル(*.wav)")});
    EXPECT_TRUE(main.stayontop());
    EXPECT_EQ(main.steps, (std::vector<std::string>{"stayontop off", "stayontop on"}));
    EXPECT_EQ(main.texts.count("wavefileatdisconnected"), 0u) << "cancelled";
}

TEST_F(EventWizard, BrowsedProgramMustBeExecutableAndTheDialogStartsOnTheLastPick) {
    TempFolder files;
    const std::string notes = files.file("notes.txt");
    const std::string tool = files.file("tool");
    MakeFile(notes, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    MakeFile(tool, std::filesystem::perms::owner_all);
    const std::string key = "executablefileatdisconnected1";
    main.texts[key] = "typed";

    std::vector<std::string> picks = {notes, tool, ""}; // "" cancels
    std::vector<QStringList> openedon;
    QStringList filters;
    Answerer<QFileDialog> dialogs([&](QFileDialog& dialog) {
        // Read before Type() changes the name, so this is what the dialog opened on.
        openedon.push_back(dialog.selectedFiles());
        filters = dialog.nameFilters();
        // The first opening takes notes, the second tool, the third cancels. A fourth would make
        // at() throw.
        const std::string pick = picks.at(openedon.size() - 1);
        if (pick.empty()) {
            dialog.reject();
            return;
        }
        Type(dialog, pick);
        // accept() is protected in QFileDialog but public in QDialog. It is virtual, so the call
        // through the base still runs the file dialog's version.
        static_cast<QDialog&>(dialog).accept(); // the file dialog's own check runs
    });
    QString message;
    Answerer<QMessageBox> boxes([&](QMessageBox& box) {
        EXPECT_EQ(box.windowTitle().toStdString(), "イベントウィザード - Event Wizard");
        message = box.text();
        box.accept();
    });
    Click(Node({Root, Program, "切断時1"}));

    QTest::mouseClick(form->executeelementbrowsebutton, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return boxes.answered() == 1; }));
    EXPECT_TRUE(message.contains(QString::fromStdString(notes))) << message.toStdString();
    EXPECT_TRUE(message.contains(QString::fromUtf8("実行できない"))) << message.toStdString();
    // A refused file leaves both the setting and the edit as they were.
    EXPECT_EQ(main.texts[key], "typed");
    EXPECT_EQ(Edit(), "typed");
    EXPECT_EQ(filters, QStringList{QString::fromUtf8("実行ファイル(*)")});

    QTest::mouseClick(form->executeelementbrowsebutton, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return dialogs.answered() == 2; }));
    EXPECT_EQ(boxes.answered(), 1);
    EXPECT_EQ(main.texts[key], tool);
    EXPECT_EQ(Edit(), tool);

    // Typed text is taken as it is, and the dialog still starts on its own last pick.
    form->executeelementedit->setText("/elsewhere/run");
    EXPECT_EQ(main.texts[key], "/elsewhere/run");
    QTest::mouseClick(form->executeelementbrowsebutton, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return dialogs.answered() == 3; }));
    ASSERT_EQ(openedon.size(), 3u);
    // The second opening starts on the notes file, so a refused pick counts as the last pick too.
    // The third starts on tool and not on the typed "/elsewhere/run".
    EXPECT_EQ(openedon[1], QStringList{QString::fromStdString(notes)});
    EXPECT_EQ(openedon[2], QStringList{QString::fromStdString(tool)});
    EXPECT_EQ(main.texts[key], "/elsewhere/run");
    EXPECT_EQ(boxes.answered(), 1);
}

TEST_F(EventWizard, BrowsedSoundIsTakenAsChosen) {
    TempFolder files;
    const std::string wave = files.file("ring.wav");
    // Readable but not executable: a sound does not go through the check that refused such a file
    // for a program.
    MakeFile(wave, std::filesystem::perms::owner_read);
    Answerer<QFileDialog> dialogs([&](QFileDialog& dialog) {
        Type(dialog, wave);
        static_cast<QDialog&>(dialog).accept(); // the file dialog's own check runs
    });
    // An unexpected box is closed and counted, so it shows up as a failed check below and does not
    // hold up the test.
    Answerer<QMessageBox> boxes([](QMessageBox& box) { box.accept(); });
    Click(Node({Root, Sound, "接続時"}));
    QTest::mouseClick(form->executeelementbrowsebutton, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return dialogs.answered() == 1; }));
    EXPECT_EQ(main.texts["wavefileatconnected"], wave);
    EXPECT_EQ(boxes.answered(), 0);
}

TEST_F(EventWizard, TestPlaysTheSoundOrStartsTheProgramAsTyped) {
    struct Case {
        const char* category;
        const char* title;
        const char* element;
        const char* step;
    };
    for (const Case& c : {Case{Sound, "接続時", "beep", "play beep"},
                          Case{Sound, "フロー低下時", "/a.wav+/b.wav", "play /a.wav+/b.wav"},
                          Case{Program, "切断時3", "/usr/bin/tool", "start /usr/bin/tool"}}) {
        Click(Node({Root, c.category, c.title}));
        form->executeelementedit->setText(QString::fromUtf8(c.element));
        // Cleared after the text is set, so that what remains is what the button asked for. A
        // sound gives one play step with the text unsplit, "+" included; a program gives a start
        // step.
        main.steps.clear();
        QTest::mouseClick(form->executeelementtestbutton, Qt::LeftButton);
        EXPECT_EQ(main.steps, std::vector<std::string>{c.step});
    }
}

TEST_F(EventWizard, ClosingStoresOnlyThePageAndReopensOnIt) {
    for (const auto& [key, result] : {std::pair{Qt::Key_Return, QDialog::Accepted},
                                      std::pair{Qt::Key_Escape, QDialog::Rejected}}) {
        Click(Node({Root, Sound, "切断時"}));
        QTest::keyClick(form->executeelementedit, Qt::Key_Z);
        QTest::keyClick(form->executeelementedit, key);
        EXPECT_FALSE(form->isVisible());
        EXPECT_EQ(form->result(), result);
        // Destroys the closed form before its profile is read and changed, and before Open()
        // builds the next one.
        form.reset();
        {
            tprofiler stored("profile_eventwizardform", profiles.path());
            EXPECT_EQ(stored.lines().size(), 1u);
            // The default of -1 would come back for a missing entry, so a 0 has to be stored. In
            // the second round it also shows that closing replaced the 3 written below.
            EXPECT_EQ(stored.readinteger("lastpage", -1), 0);
            stored.writeinteger("lastpage", 3); // past the only page
        }
        Open();
        // The stored 3 lies past the last page, and the form opens on page 0 instead.
        EXPECT_EQ(form->PageIndex(), 0);
        EXPECT_EQ(form->PageLabel->text().toStdString(), "Event: 0/0");
    }
    // One z from each round: the second form opens on the stored "z" and the key adds another,
    // whether the form was accepted or rejected.
    EXPECT_EQ(main.texts["wavefileatdisconnected"], "zz");
}

} // namespace
} // namespace zimo
