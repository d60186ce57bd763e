// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "core/profiler.h"
#include "core/text.h"
#include "dialogs/_attributewizardform.h"
#include "dialogs/serviceelementedit.h"
#include "tariff/serviceelement.h"
#include "tariff/servicelist.h"
#include "tests/dialogs/dialogtesting.h"
#include "tests/dialogs/fakemainwindow.h"
#include "tests/support/qtwait.h"
#include "tests/support/screenshot.h"
#include "tests/support/x11desktop.h"

namespace zimo {
namespace {

using test::Answerer;
using test::Drain;
using test::ExpectUncutAndApart;
using test::FakeMainWindow;
using test::Screenshot;
using test::WaitFor;

// Turns a UTF-8 literal into a QString, so that the Japanese captions and messages below can be
// compared with, or searched for in, texts that widgets return as QString.
QString U(const char* text) {
    return QString::fromUtf8(text);
}

// Fields are counted from 0 throughout these tests: field 0 is the entry name and field 16 is the
// last of the 17.
std::string Field(const std::string& line, int n) {
    return FieldOf(line, n);
}

// Counts commas and adds one, so an empty line counts as one field and "a,,b" as three. A full
// line of 17 fields has 16 commas.
int FieldCount(const std::string& line) {
    return static_cast<int>(std::count(line.begin(), line.end(), ',')) + 1;
}

// The template with field n replaced.
std::string TemplateWith(int n, const std::string& value) {
    // n has to lie between 0 and ServiceFieldCount - 1. The value goes in as it is, so one holding
    // a comma would shift the fields behind it. TemplateWith(12, "90") gives the template with 90
    // as its thirteenth field.
    FieldArray f;
    SplitFields(NewServiceTemplate, ',', -1, f);
    f[n] = value;
    std::string line = f[0];
    // Starts at 1 because field 0 is already in the line without a comma before it. Empty fields
    // keep their comma, and so their place.
    for (int i = 1; i < ServiceFieldCount; ++i) {
        line += "," + f[i];
    }
    return line;
}

class AttributeWizard : public testing::Test {
protected:
    void SetUp() override { ZIMO_REQUIRE_DISPLAY(); }

    // The dialog on the line, shown without its own loop.
    void Open(const std::string& line = NewServiceTemplate) {
        // The constructor fills the entry list, so main.entries and main.entry must be set before
        // this call. A second Open in one test starts with a fresh dialog, and the old one is
        // destroyed once the new one exists.
        form = std::make_unique<Tattributewizardform>(main, main.folder.path());
        // A failed ASSERT returns from Open only, not from the test that called it, so the caller
        // goes on unless it checks for itself.
        ASSERT_TRUE(form->showline(line)) << line;
        form->show();
        // Focus and key checks depend on the window being on screen and active;
        // QApplication::focusWidget() is null while no window of the application has the focus.
        ASSERT_TRUE(WaitFor([&] { return form->windowHandle()->isExposed(); }));
        ASSERT_TRUE(WaitFor([&] { return form->isActiveWindow(); }));
    }

    // The line saved by "確定(&E)" after showing line; the dialog must close.
    std::string Saved(const std::string& line) {
        // Needs a line that showline accepts. The result stays readable after the dialog has
        // closed, because the fixture still owns the form.
        Open(line);
        if (!form) {
            return "(not opened)";
        }
        QTest::mouseClick(form->Button1, Qt::LeftButton);
        EXPECT_FALSE(form->isVisible()) << line;
        EXPECT_EQ(form->result(), QDialog::Accepted) << line;
        return form->resultline();
    }

    static std::string Text(const QLineEdit* edit) { return edit->text().toStdString(); }

    // "確定(&E)" refused: the message of the one box it shows; the dialog stays open.
    QString Refused(const std::string& screenshot = "") {
        // Needs an open form whose content will be refused. The answerer is set up before the
        // click that brings up the box, and it copies the text out before accepting, since the box
        // belongs to the dialog's code and not to this method.
        QString message;
        Answerer<QMessageBox> boxes([&](QMessageBox& box) {
            message = box.text();
            // The picture has to be taken before accept(), which closes the box. An empty name
            // means no picture.
            if (!screenshot.empty()) {
                Screenshot(screenshot);
            }
            box.accept();
        });
        QTest::mouseClick(form->Button1, Qt::LeftButton);
        // Exactly one box must have been answered. With none the wait runs out and the expectation
        // fails, and message is then still empty.
        EXPECT_TRUE(WaitFor([&] { return boxes.answered() == 1; }));
        Drain();
        EXPECT_TRUE(form->isVisible());
        return message;
    }

    // Declared before form, so it is destroyed after it: members go in reverse order, and the
    // dialog was built on a reference to this window.
    FakeMainWindow main;
    std::unique_ptr<Tattributewizardform> form;
};

TEST_F(AttributeWizard, OpensOnPageZeroWithItsCaptionSizeAndButtons) {
    Open();
    EXPECT_EQ(form->objectName().toStdString(), "attributewizardform");
    EXPECT_EQ(form->windowTitle().toStdString(), "アトリビュートウィザード - Attribute Wizard");
    EXPECT_EQ(form->size(), QSize(441, 337));
    EXPECT_EQ(form->font().family().toStdString(), "ＭＳ Ｐゴシック");
    EXPECT_EQ(form->PageIndex(), 0);
    EXPECT_EQ(form->PageLabel->text().toStdString(), "Attribute: 0/3");
    ASSERT_EQ(form->propertylistcbox->count(), 4);
    const char* titles[] = {"エントリ選択", "ログイン情報", "電話課金体系", "プロバイダ課金体系"};
    // The list has one title per page, in page order, so an index in the list is also a page
    // index. "0/3" in the label likewise counts from 0 up to the last index.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(form->propertylistcbox->itemText(i).toStdString(), titles[i]);
    }
    EXPECT_EQ(form->propertylistcbox->currentIndex(), 0);
    EXPECT_FALSE(form->PrevButton->isEnabled());
    EXPECT_TRUE(form->NextButton->isEnabled());
    EXPECT_EQ(form->Button1->text().toStdString(), "確定(&E)");
    EXPECT_TRUE(form->Button1->isDefault());
    EXPECT_EQ(form->CloseButton->text().toStdString(), "取消(&C)");
    EXPECT_FALSE(form->CloseButton->isDefault());
    EXPECT_EQ(form->rasentriescbox->maxVisibleItems(), 12);
    // A freshly opened dialog has the focus on the first control of page 0, so the user can start
    // with the entry at once.
    EXPECT_EQ(QApplication::focusWidget(), form->rasentriescbox);
}

TEST_F(AttributeWizard, PagesMoveByButtonsKeysAndTheListAndTheLabelFollows) {
    Open();
    QTest::mouseClick(form->NextButton, Qt::LeftButton);
    EXPECT_EQ(form->PageLabel->text().toStdString(), "Attribute: 1/3");
    QTest::mouseClick(form->NextButton, Qt::LeftButton);
    EXPECT_EQ(form->PageIndex(), 2);
    EXPECT_EQ(form->PageLabel->text().toStdString(), "Attribute: 2/3");
    EXPECT_EQ(form->propertylistcbox->currentIndex(), 2);
    EXPECT_TRUE(form->PrevButton->isEnabled());
    EXPECT_TRUE(form->NextButton->isEnabled());
    // The key goes to whatever has the focus and not to the form, which shows that page changing
    // works from inside a control.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(form->PageLabel->text().toStdString(), "Attribute: 3/3");
    EXPECT_FALSE(form->NextButton->isEnabled());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(form->PageIndex(), 3) << "past the last page nothing happens";
    // Qt reports Shift+Tab as Key_Backtab with the Shift modifier still set, so the backward step
    // has to be sent in that form.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab,
                    Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(form->PageIndex(), 2);
    form->propertylistcbox->setCurrentIndex(0);
    // setCurrentIndex does not emit activated, which Qt reserves for a choice made by the user.
    // The test emits it by hand to stand for that choice.
    emit form->propertylistcbox->activated(0);
    EXPECT_EQ(form->PageIndex(), 0);
    EXPECT_EQ(form->PageLabel->text().toStdString(), "Attribute: 0/3");
    EXPECT_FALSE(form->PrevButton->isEnabled());
    EXPECT_TRUE(form->isVisible());
}

TEST_F(AttributeWizard, TheTemplateShowsItsValues) {
    Open(NewServiceTemplate);
    EXPECT_EQ(form->rasentriescbox->currentText().toStdString(), "Simulated 56K");
    EXPECT_EQ(Text(form->telnumberedit), "");
    EXPECT_EQ(Text(form->usernameedit), "");
    EXPECT_EQ(Text(form->passwordedit), "");
    EXPECT_EQ(Text(form->teldaychargecountedit), "10");
    EXPECT_EQ(Text(form->teldaychargetimeedit), "180");
    EXPECT_EQ(Text(form->televeningchargecountedit), "10");
    EXPECT_EQ(Text(form->televeningchargetimeedit), "180");
    EXPECT_EQ(Text(form->telnightchargecountedit), "10");
    EXPECT_EQ(Text(form->telnightchargetimeedit), "240");
    EXPECT_EQ(form->telfixedchargetypecbox->currentText().toStdString(), "使用しない");
    EXPECT_EQ(form->telspecialchargetypecbox->currentText().toStdString(), "タイムプラス");
    EXPECT_EQ(Text(form->providerbasicchargeedit), "0");
    EXPECT_EQ(Text(form->providerlimittimeedit), "0");
    EXPECT_EQ(Text(form->provideradditionalchargecountedit), "10");
    EXPECT_EQ(Text(form->provideradditionalchargetimeedit), "180");
    EXPECT_EQ(Text(form->providerlimitbilledit), "1");

    // The position in this list is the number stored in field 10, and the position in the next
    // list is the one stored in field 15. Reordering either would change the meaning of saved
    // lines.
    const std::vector<std::string> fixed = {
        "使用しない", "テレホーダイ1800を使用する", "テレホーダイ3600を使用する",
        "INSテレホーダイ2400を使用する", "INSテレホーダイ4800を使用する"};
    ASSERT_EQ(form->telfixedchargetypecbox->count(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(form->telfixedchargetypecbox->itemText(i).toStdString(), fixed[i]);
    }
    const std::vector<std::string> special = {"使用しない", "タイムプラス", "エリアプラス"};
    ASSERT_EQ(form->telspecialchargetypecbox->count(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(form->telspecialchargetypecbox->itemText(i).toStdString(), special[i]);
    }

    QTest::mouseClick(form->Button1, Qt::LeftButton);
    EXPECT_EQ(form->result(), QDialog::Accepted);
    // The template's field 0 is empty, so the template begins with a comma and putting the name in
    // front gives the complete line. The dialog filled in the first entry, and the other fields
    // came back unchanged.
    EXPECT_EQ(form->resultline(), std::string("Simulated 56K") + NewServiceTemplate);
}

// One row of the table: a line to open, how to read the control concerned, what it must show, and
// what the given field must hold after saving. Shown and saved values are kept apart because they
// often differ.
struct EdgeCase {
    const char* what;
    std::string line;
    std::function<QString(const Tattributewizardform&)> shown;
    const char* expectshown;
    int field;
    const char* expectsaved;
};

TEST_F(AttributeWizard, EdgeCasesShowAndSaveByThePartsTables) {
    // Takes a pointer to member and not a widget, because the table is built before a form exists
    // and each row opens a new one. The inner lambda looks the control up in the form it is
    // handed.
    const auto edit = [](QLineEdit* Tattributewizardform::*member) {
        return [member](const Tattributewizardform& w) { return (w.*member)->text(); };
    };
    // Gives the index as text so that combo boxes fit the same string column as edits. "-1" means
    // that nothing is selected.
    const auto box = [](QComboBox* Tattributewizardform::*member) {
        return [member](const Tattributewizardform& w) {
            return QString::number((w.*member)->currentIndex());
        };
    };
    const auto entry = [](const Tattributewizardform& w) {
        return w.rasentriescbox->currentText();
    };
    // Field 12 holds seconds but is shown in whole minutes, and the minutes are what is saved
    // again. 90 shows as 1 and saves as 60, 59 shows as 0 and saves as 0, and 3600 shows as 60 and
    // survives.
    const auto limittime = edit(&Tattributewizardform::providerlimittimeedit);
    // In field 16 both "0" and an empty value show as 無制限 and save as 0. "00" is shown as typed,
    // yet it too saves as 0.
    const auto limitbill = edit(&Tattributewizardform::providerlimitbilledit);
    // Numbers are shown as stored and normalised on saving: "010" becomes 10. Text that is no
    // plain number, such as "abc", an empty value or " 12" with its blank, is replaced by that
    // field's template value: 240, 180 and 10 in these rows. A choice outside its list, such as 7
    // among five items, selects nothing and saves as -1. User names keep their blanks.
    const std::vector<EdgeCase> cases = {
        {"90 s", TemplateWith(12, "90"), limittime, "1", 12, "60"},
        {"3600 s", TemplateWith(12, "3600"), limittime, "60", 12, "3600"},
        {"59 s", TemplateWith(12, "59"), limittime, "0", 12, "0"},
        {"cap 0", TemplateWith(16, "0"), limitbill, "無制限", 16, "0"},
        {"cap empty", TemplateWith(16, ""), limitbill, "無制限", 16, "0"},
        {"cap 00", TemplateWith(16, "00"), limitbill, "00", 16, "0"},
        {"cap 5000", TemplateWith(16, "5000"), limitbill, "5000", 16, "5000"},
        {"010", TemplateWith(4, "010"), edit(&Tattributewizardform::teldaychargecountedit), "010",
         4, "10"},
        {"negative", TemplateWith(11, "-300"), edit(&Tattributewizardform::providerbasicchargeedit),
         "-300", 11, "-300"},
        {"not a number", TemplateWith(9, "abc"),
         edit(&Tattributewizardform::telnightchargetimeedit), "abc", 9, "240"},
        {"blank seconds", TemplateWith(5, ""), edit(&Tattributewizardform::teldaychargetimeedit),
         "", 5, "180"},
        {"spaced", TemplateWith(13, " 12"),
         edit(&Tattributewizardform::provideradditionalchargecountedit), " 12", 13, "10"},
        {"flat rate 7", TemplateWith(10, "7"), box(&Tattributewizardform::telfixedchargetypecbox),
         "-1", 10, "-1"},
        {"flat rate -1", TemplateWith(10, "-1"), box(&Tattributewizardform::telfixedchargetypecbox),
         "-1", 10, "-1"},
        {"flat rate 4", TemplateWith(10, "4"), box(&Tattributewizardform::telfixedchargetypecbox),
         "4", 10, "4"},
        {"discount 3", TemplateWith(15, "3"), box(&Tattributewizardform::telspecialchargetypecbox),
         "-1", 15, "-1"},
        {"discount 2", TemplateWith(15, "2"), box(&Tattributewizardform::telspecialchargetypecbox),
         "2", 15, "2"},
        {"entry gone", TemplateWith(0, "Vanished ISP"), entry, "Simulated 56K", 0, "Simulated 56K"},
        {"entry in other case", TemplateWith(0, "SIMULATED isdn"), entry, "Simulated ISDN", 0,
         "Simulated ISDN"},
        {"texts as they are", TemplateWith(1, " user name "),
         edit(&Tattributewizardform::usernameedit), " user name ", 1, " user name "},
        {"fields past 17", std::string(NewServiceTemplate) + ",extra,more",
         edit(&Tattributewizardform::providerlimitbilledit), "1", 16, "1"},
    };
    for (const EdgeCase& c : cases) {
        SCOPED_TRACE(c.what);
        Open(c.line);
        // Ends the test here if no form was made, since the next line dereferences it.
        ASSERT_TRUE(form);
        EXPECT_EQ(c.shown(*form).toStdString(), c.expectshown);
        QTest::mouseClick(form->Button1, Qt::LeftButton);
        ASSERT_EQ(form->result(), QDialog::Accepted);
        const std::string saved = form->resultline();
        // The count stays at 17 even for the row with ",extra,more" at its end, so surplus fields
        // are dropped on saving.
        EXPECT_EQ(FieldCount(saved), 17) << saved;
        EXPECT_EQ(Field(saved, c.field), c.expectsaved) << saved;
        // Every other field comes back as it went in, field 0 aside when it was empty.
        for (int i = 1; i < ServiceFieldCount; ++i) {
            if (i != c.field) {
                EXPECT_EQ(Field(saved, i), Field(c.line, i)) << "field " << i << ": " << saved;
            }
        }
    }
}

TEST_F(AttributeWizard, AnEditedLineIsBuiltFieldByField) {
    // Fields 4 to 9 hold 1 to 6, so two of them swapped in reading or writing would show in the
    // result. Fields 5 to 8, 11, 13 and 14 are left unedited and must come back as they are.
    Open("Simulated ISDN,old,pw,0312,1,2,3,4,5,6,1,7,600,8,9,0,100");
    form->usernameedit->setText("user");
    form->passwordedit->setText("p@ss word");
    form->telnumberedit->setText("0399");
    form->teldaychargecountedit->setText("20");
    form->telnightchargetimeedit->setText("0300");
    form->telfixedchargetypecbox->setCurrentIndex(3);
    form->telspecialchargetypecbox->setCurrentIndex(2);
    form->providerlimittimeedit->setText("15");
    form->providerlimitbilledit->setText("無制限");
    form->rasentriescbox->setCurrentIndex(0);
    // The form is still on page 0 while this edit sits on page 3. The key is delivered straight to
    // the edit, and the dialog must take it all the same.
    QTest::keyClick(form->providerlimitbilledit, Qt::Key_Return);
    EXPECT_FALSE(form->isVisible());
    ASSERT_EQ(form->result(), QDialog::Accepted);
    // The edits turn up as follows: "0300" loses its zero and becomes 300, the choices 3 and 2
    // land in fields 10 and 15, 15 minutes become 900 seconds, and 無制限 becomes 0.
    EXPECT_EQ(form->resultline(),
              "Simulated 56K,user,p@ss word,0399,20,2,3,4,5,300,3,7,900,8,9,2,0");
}

TEST_F(AttributeWizard, TheEntryListComesFromTheDialLayer) {
    // Two names differ only in case, so a comparison that ignores case finds both, and the order
    // of the list has to decide between them.
    main.entries = {"Office", "home", "Home"};
    main.entry = "HOME";
    // The form is built without being shown, as the constructor alone fills the list and picks the
    // controller's entry. Each later showline then selects anew from its own line.
    form = std::make_unique<Tattributewizardform>(main, main.folder.path());
    ASSERT_EQ(form->rasentriescbox->count(), 3);
    EXPECT_EQ(form->rasentriescbox->itemText(2).toStdString(), "Home");
    EXPECT_EQ(form->rasentriescbox->currentIndex(), 1) << "the controller's entry, any case";

    // Then the line's own entry, compared the same way; else the first entry.
    ASSERT_TRUE(form->showline(TemplateWith(0, "office")));
    EXPECT_EQ(form->rasentriescbox->currentIndex(), 0);
    ASSERT_TRUE(form->showline(TemplateWith(0, "Home")));
    EXPECT_EQ(form->rasentriescbox->currentIndex(), 1) << "the first equal name";
    ASSERT_TRUE(form->showline(TemplateWith(0, "Elsewhere")));
    EXPECT_EQ(form->rasentriescbox->currentIndex(), 0);

    // A controller entry that is not in the list falls back to the first entry, just as an unknown
    // name in a line does.
    main.entry = "nothing like it";
    form = std::make_unique<Tattributewizardform>(main, main.folder.path());
    EXPECT_EQ(form->rasentriescbox->currentIndex(), 0);
}

TEST_F(AttributeWizard, WithoutEntriesFieldZeroIsEmpty) {
    // With an empty list neither the controller's entry nor the line's own name can be selected.
    // The index is -1, field 0 is saved empty, and the result equals the plain template even
    // though the line named an entry.
    main.entries.clear();
    main.entry = "Simulated 56K";
    EXPECT_EQ(Saved(TemplateWith(0, "Simulated 56K")), NewServiceTemplate);
    EXPECT_EQ(form->rasentriescbox->currentIndex(), -1);
}

TEST_F(AttributeWizard, CancelAndEscReturnNothingEvenAfterEdits) {
    for (const bool useesc : {false, true}) {
        SCOPED_TRACE(useesc ? "Esc" : "取消");
        main.stayontop_ = true;
        // The fake window records steps for the whole test, so the second round would otherwise
        // still see those of the first.
        main.steps.clear();
        int answered = 0;
        // EditServiceElement returns only once the dialog has closed, so the edits and the cancel
        // have to come from this callback. The answerer must therefore exist before the call.
        Answerer<Tattributewizardform> wizard([&](Tattributewizardform& w) {
            ++answered;
            EXPECT_FALSE(main.stayontop());
            w.usernameedit->setText("changed");
            w.SetPageIndex(3);
            w.providerlimitbilledit->setText("300");
            if (useesc) {
                QTest::keyClick(w.providerlimitbilledit, Qt::Key_Escape);
            } else {
                QTest::mouseClick(w.CloseButton, Qt::LeftButton);
            }
        });
        // A cancelled edit yields an empty string, and none of the changes made in the callback
        // reach the caller.
        EXPECT_EQ(EditServiceElement(main, main.folder.path(),
                                     "Simulated 56K,u,p,,1,2,3,4,5,6,0,7,8,9,10,1,11"),
                  "");
        EXPECT_EQ(answered, 1);
        EXPECT_TRUE(main.stayontop()) << "restored after a cancel too";
        EXPECT_EQ(main.steps, (std::vector<std::string>{"stayontop off", "stayontop on"}));
    }
}

TEST_F(AttributeWizard, EditRunsModallyOnPageZeroWithStayOnTopOff) {
    main.stayontop_ = true;
    // Both variables start with values the test would reject, so a callback that never ran cannot
    // pass for success.
    bool ontop = true;
    int page = -1;
    Answerer<Tattributewizardform> wizard([&](Tattributewizardform& w) {
        ontop = main.stayontop();
        page = w.PageIndex();
        w.telnumberedit->setText("0120");
        QTest::keyClick(w.telnumberedit, Qt::Key_Return);
    });
    // The name comes back in the list's spelling, not the line's. Field 12 changes from 8 to 0
    // because 8 seconds are less than one whole minute.
    EXPECT_EQ(EditServiceElement(main, main.folder.path(),
                                 "simulated 56k,u,p,,1,2,3,4,5,6,0,7,8,9,10,1,11"),
              "Simulated 56K,u,p,0120,1,2,3,4,5,6,0,7,0,9,10,1,11");
    EXPECT_EQ(wizard.answered(), 1);
    EXPECT_FALSE(ontop);
    EXPECT_EQ(page, 0);
    EXPECT_TRUE(main.stayontop());
    EXPECT_EQ(main.steps, (std::vector<std::string>{"stayontop off", "stayontop on"}));

    // Off stays off.
    main.stayontop_ = false;
    main.steps.clear();
    EXPECT_NE(EditServiceElement(main, main.folder.path(), NewServiceTemplate), "");
    EXPECT_FALSE(main.stayontop());
    EXPECT_EQ(main.steps, (std::vector<std::string>{"stayontop off", "stayontop off"}));
}

// Its profile is written when it closes, with no key: it keeps no page between uses. What
// someone else put into the file stays.
TEST_F(AttributeWizard, ClosingWritesItsProfileWithoutKeys) {
    const std::string path = main.folder.path() + "profile_attributewizardform";
    for (const bool accepted : {true, false}) {
        // Removed in each round, so that a file found afterwards must come from this closing and
        // not from the one before.
        std::filesystem::remove(path);
        Open();
        QTest::mouseClick(accepted ? form->Button1 : form->CloseButton, Qt::LeftButton);
        ASSERT_FALSE(form->isVisible());
        ASSERT_TRUE(std::filesystem::exists(path)) << accepted;
        EXPECT_EQ(std::filesystem::file_size(path), 0u) << accepted;
    }
    { std::ofstream(path, std::ios::binary) << "somekey,1\r\n"; }
    Open();
    QTest::mouseClick(form->CloseButton, Qt::LeftButton);
    // Read in binary so that the line end is compared byte for byte; \r\n must survive the closing
    // too.
    std::ifstream in(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "somekey,1\r\n");
}

TEST_F(AttributeWizard, ADamagedLineEndsTheEditWithTheErrorBox) {
    // Fields 10, 12 and 15 must be whole numbers, or the line is refused as a whole. That rules
    // out an empty value, "x", "1.5" and 99999999999, which is beyond the 2147483647 of a 32-bit
    // int.
    const std::vector<std::string> damaged = {
        "Simulated 56K,u,p",     // a short line: fields 10, 12 and 15 empty
        TemplateWith(10, "x"),   //
        TemplateWith(12, "1.5"), //
        TemplateWith(15, ""),    //
        TemplateWith(12, "99999999999"),
    };
    for (const std::string& line : damaged) {
        SCOPED_TRACE(line);
        main.stayontop_ = true;
        main.steps.clear();
        std::string caption;
        std::string text;
        std::string name;
        Answerer<QMessageBox> boxes([&](QMessageBox& box) {
            caption = box.windowTitle().toStdString();
            text = box.text().toStdString();
            name = box.objectName().toStdString();
            EXPECT_EQ(box.icon(), QMessageBox::Information);
            EXPECT_EQ(box.standardButtons(), QMessageBox::Ok);
            box.accept();
        });
        // Stands guard: if the dialog does appear, this records the failure and closes it, so that
        // the modal call cannot hold up the test run.
        Answerer<Tattributewizardform> wizard([](Tattributewizardform& w) {
            ADD_FAILURE() << "the dialog was shown";
            w.reject();
        });
        // A damaged line returns the same empty string as a cancel, so the caller cannot tell the
        // two apart by the result; the box is what informs the user.
        EXPECT_EQ(EditServiceElement(main, main.folder.path(), line), "");
        EXPECT_EQ(boxes.answered(), 1);
        EXPECT_EQ(name, "errorbox");
        EXPECT_EQ(caption, "例外 - Exception in 'Zimo'");
        EXPECT_EQ(text, "'Zimo' 所有のオブジェクト 'attributewizardform' で例外が発生しました。");
        EXPECT_TRUE(main.steps.empty()) << "stay-on-top is not touched";
        EXPECT_TRUE(main.stayontop());
    }
}

TEST_F(AttributeWizard, ShowLineRefusesOnlyTheThreeIntegerFields) {
    form = std::make_unique<Tattributewizardform>(main, main.folder.path());
    // An empty line fails because its fields 10, 12 and 15 are all empty.
    EXPECT_FALSE(form->showline(""));
    EXPECT_FALSE(form->showline(TemplateWith(10, "")));
    EXPECT_FALSE(form->showline(TemplateWith(12, "")));
    // A leading plus is refused although 1 would be a valid choice, while the minus of "-90"
    // further down is accepted.
    EXPECT_FALSE(form->showline(TemplateWith(15, "+1")));
    EXPECT_TRUE(form->showline(TemplateWith(16, "")));
    EXPECT_TRUE(form->showline(TemplateWith(4, "")));
    EXPECT_TRUE(form->showline(TemplateWith(12, "-90")));
    // -90 / 60 is -1.5, which rounds down to -2. Plain integer division in C++ would cut it to -1,
    // so a change to that would show here.
    EXPECT_EQ(Text(form->providerlimittimeedit), "-2") << "whole minutes, rounded down";
}

TEST_F(AttributeWizard, ThePasswordIsMaskedWithStars) {
    Open(TemplateWith(2, "secret"));
    EXPECT_EQ(form->passwordedit->echoMode(), QLineEdit::Password);
    // 42 is the character code of the asterisk, which the style hint below must then report.
    EXPECT_EQ(form->passwordedit->styleSheet().toStdString(), "lineedit-password-character: 42");
    // The edit is passed along because a style sheet set on one widget takes effect only when the
    // style is asked about that widget.
    EXPECT_EQ(form->passwordedit->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr,
                                                     form->passwordedit),
              '*');
    // Six letters show as six stars, while text() still gives the real password that goes into the
    // line.
    EXPECT_EQ(form->passwordedit->displayText(), QString(6, QChar('*')));
    EXPECT_EQ(Text(form->passwordedit), "secret");
    EXPECT_EQ(form->usernameedit->echoMode(), QLineEdit::Normal);
}

TEST_F(AttributeWizard, EachCaptionsKeyMovesTheFocusToItsRow) {
    Open();
    struct Case {
        int page;
        const char* caption;
        Qt::Key key;
        QWidget* control;
    };
    // Built after Open because it holds pointers to this form's controls. Alt+F occurs on page 2
    // and on page 3, so the key must reach the control of the visible page. Where a row has both a
    // count and a time, its key leads to the count.
    const std::vector<Case> cases = {
        {0, "エントリ(&T)", Qt::Key_T, form->rasentriescbox},
        {0, "リダイヤル番号(&D)", Qt::Key_D, form->telnumberedit},
        {1, "ユーザー名(&U)", Qt::Key_U, form->usernameedit},
        {1, "パスワード(&A)", Qt::Key_A, form->passwordedit},
        {2, "平日昼間(&O)", Qt::Key_O, form->teldaychargecountedit},
        {2, "休日昼間・平日夜間(&V)", Qt::Key_V, form->televeningchargecountedit},
        {2, "深夜(&I)", Qt::Key_I, form->telnightchargecountedit},
        {2, "固定料金制(&F)", Qt::Key_F, form->telfixedchargetypecbox},
        {2, "その他のサービス(&G)", Qt::Key_G, form->telspecialchargetypecbox},
        {3, "固定料金(&F)", Qt::Key_F, form->providerbasicchargeedit},
        {3, "従量料金(&M)", Qt::Key_M, form->providerlimittimeedit},
        {3, "上限(&L)", Qt::Key_L, form->providerlimitbilledit},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        form->SetPageIndex(c.page);
        QLabel* label = nullptr;
        // Searches the labels of this one page, so a caption that appears elsewhere cannot be
        // picked by mistake.
        for (QLabel* l : form->propertynote->widget(c.page)->findChildren<QLabel*>()) {
            if (l->text() == U(c.caption)) {
                label = l;
            }
        }
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->buddy(), c.control);
        // The focus is first parked on a button that is in no row of the table; without this, a
        // key that did nothing could pass when the focus was already in place.
        form->CloseButton->setFocus();
        ASSERT_TRUE(WaitFor([&] { return QApplication::focusWidget() == form->CloseButton; }));
        QTest::keyClick(QApplication::focusWidget(), c.key, Qt::AltModifier);
        EXPECT_EQ(QApplication::focusWidget(), c.control);
        EXPECT_EQ(form->PageIndex(), c.page) << "a hidden page's caption does not answer";
    }
}

TEST_F(AttributeWizard, EnterAndEscCloseFromAnyControl) {
    // Qt has separate codes for the main Return key and the keypad's Enter, so both have to be
    // tried.
    for (const auto& [key, result] :
         {std::pair{Qt::Key_Return, QDialog::Accepted}, std::pair{Qt::Key_Enter, QDialog::Accepted},
          std::pair{Qt::Key_Escape, QDialog::Rejected}}) {
        for (const int page : {0, 2}) {
            Open();
            // The page is changed before the focus is set, because a control on a hidden page
            // cannot take the focus.
            form->SetPageIndex(page);
            QWidget* control = page == 0 ? static_cast<QWidget*>(form->rasentriescbox)
                                         : form->telfixedchargetypecbox;
            control->setFocus();
            ASSERT_TRUE(WaitFor([&] { return QApplication::focusWidget() == control; }));
            QTest::keyClick(control, key);
            EXPECT_FALSE(form->isVisible()) << key << " on page " << page;
            EXPECT_EQ(form->result(), result) << key << " on page " << page;
        }
    }
}

TEST_F(AttributeWizard, ATextFieldWithAForbiddenCharacterIsRefusedAndKept) {
    struct TextField {
        const char* name;
        // A pointer to member, since every combination of field and character opens a new form and
        // a stored widget pointer would dangle.
        QLineEdit* Tattributewizardform::*edit;
        int page;
    };
    struct Character {
        QChar c;
        const char* named;
    };
    const TextField texts[] = {{"ユーザー名", &Tattributewizardform::usernameedit, 1},
                               {"パスワード", &Tattributewizardform::passwordedit, 1},
                               {"リダイヤル番号", &Tattributewizardform::telnumberedit, 0}};
    const Character characters[] = {{QChar(','), "カンマ「,」"},
                                    {QChar('\r'), "復帰文字（CR）"},
                                    {QChar('\n'), "改行文字（LF）"},
                                    {QChar(u'\0'), "ヌル文字（NUL）"}};
    // A box is answered once the window manager has given it the focus, as the user
    // sees it: one closed before that leaves the focus with no window the toolkit knows.
    test::TestDesktop x;
    ASSERT_TRUE(x.connected());
    // Asks the X server which window holds the input focus. The answerer gets this as its
    // condition and leaves the box alone until it is true. A null reply counts as not focused.
    const auto focused = [&x](QMessageBox& box) {
        xcb_connection_t* c = x.windows().connection();
        xcb_get_input_focus_reply_t* focus =
            xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr);
        const bool held =
            focus != nullptr && focus->focus == static_cast<xcb_window_t>(box.winId());
        // xcb hands the reply over as malloc'ed memory that the caller must release; free accepts
        // the null of a failed request as well.
        std::free(focus);
        return held;
    };
    for (const TextField& text : texts) {
        for (const Character& character : characters) {
            SCOPED_TRACE(std::string(text.name) + " " + character.named);
            Open();
            QLineEdit* edit = (*form).*text.edit;
            // The forbidden character sits between "ab" and "cd", so the later check for "ab" can
            // tell whether the message gives away what was typed, which may be a password.
            const QString typed = QString("ab") + character.c + QString("cd");
            edit->setText(typed);
            ASSERT_EQ(edit->text(), typed) << "the edit holds the character";
            form->SetPageIndex(text.page == 0 ? 3 : 0); // the refusal shows the field's page
            QString message;
            QString caption;
            Answerer<QMessageBox> boxes(
                [&](QMessageBox& box) {
                    message = box.text();
                    caption = box.windowTitle();
                    EXPECT_EQ(box.objectName().toStdString(), "forbiddencharacterbox");
                    box.accept();
                },
                focused);
            QTest::mouseClick(form->Button1, Qt::LeftButton);
            ASSERT_TRUE(WaitFor([&] { return boxes.answered() == 1; }));
            Drain();
            EXPECT_TRUE(form->isVisible()) << "the dialog stays open";
            // 0 is the value of QDialog::Rejected and also what a dialog holds before it is
            // finished, so the visibility check above is needed to show that it is still open.
            EXPECT_EQ(form->result(), 0);
            EXPECT_EQ(edit->text(), typed) << "with what was typed";
            EXPECT_EQ(caption.toStdString(), "アトリビュートウィザード - Attribute Wizard");
            EXPECT_TRUE(message.contains(U(text.name))) << message.toStdString();
            EXPECT_TRUE(message.contains(U(character.named))) << message.toStdString();
            EXPECT_FALSE(message.contains("ab")) << "the typed text itself is not repeated";
            EXPECT_EQ(form->PageIndex(), text.page);
            EXPECT_TRUE(WaitFor([&] { return QApplication::focusWidget() == edit; }));

            // Enter is refused the same way; once mended, the line is taken.
            QTest::keyClick(edit, Qt::Key_Return);
            // The answerer counts across the whole round, so the second refusal brings it to 2. It
            // must still be 2 after the mended text is accepted, which shows that no third box
            // came up.
            ASSERT_TRUE(WaitFor([&] { return boxes.answered() == 2; }));
            Drain();
            EXPECT_TRUE(form->isVisible());
            edit->setText("abcd");
            QTest::keyClick(edit, Qt::Key_Return);
            EXPECT_FALSE(form->isVisible());
            EXPECT_EQ(form->result(), QDialog::Accepted);
            EXPECT_EQ(boxes.answered(), 2);
            EXPECT_EQ(FieldCount(form->resultline()), 17);
        }
    }
}

// The name comes from the dial layer and can be mended only there.
TEST_F(AttributeWizard, AnEntryNameALineCannotKeepMustBeRenamed) {
    // Each name comes with the pieces its message must contain. The first has a comma, which would
    // split the line, and the second is 257 bytes long, one more than the 256 allowed.
    const std::pair<std::string, std::vector<const char*>> cases[] = {
        {"Home, office", {"エントリ「Home, office」", "カンマ「,」", "名前を変更"}},
        {std::string(257, 'e'), {"256バイトを超えている", "名前を変更"}},
    };
    for (const auto& [name, told] : cases) {
        main.entries = {name, "Plain"};
        Open(); // the first entry; a stored line could not even name it
        ASSERT_EQ(form->rasentriescbox->currentIndex(), 0);
        // Moves away from page 0, so that finding the form there after the refusal proves that it
        // was brought back to the entry list.
        form->SetPageIndex(2);
        const QString message = Refused();
        for (const char* part : told) {
            EXPECT_TRUE(message.contains(U(part))) << message.toStdString();
        }
        EXPECT_EQ(form->PageIndex(), 0);
        EXPECT_TRUE(WaitFor([&] { return QApplication::focusWidget() == form->rasentriescbox; }));

        form->rasentriescbox->setCurrentIndex(1);
        QTest::mouseClick(form->Button1, Qt::LeftButton);
        EXPECT_FALSE(form->isVisible());
        // The same form is saved after another entry is chosen, so a refusal leaves it fully
        // usable. The template's empty field 0 again lets the name simply be put in front.
        EXPECT_EQ(form->resultline(), std::string("Plain") + NewServiceTemplate);
    }
}

// What a dial request cannot take is refused at closing, as a forbidden character is,
// naming the field and its limit, so that nothing typed is lost.
TEST_F(AttributeWizard, ATextLongerThanADialRequestTakesIsRefusedAndKept) {
    struct Case {
        const char* name;
        QLineEdit* Tattributewizardform::*edit;
        int page;
        int characters; // of "あ", three bytes each
        int limit;
    };
    // Each text is just short enough in characters and too long in bytes: 100 make 300 and 86 make
    // 258 bytes against 256, and 43 make 129 against 128. One fewer in the last two rows would
    // fit, with 255 and 126.
    const Case cases[] = {
        {"ユーザー名", &Tattributewizardform::usernameedit, 1, 100, 256},
        {"パスワード", &Tattributewizardform::passwordedit, 1, 86, 256},
        {"リダイヤル番号", &Tattributewizardform::telnumberedit, 0, 43, 128},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open();
        QLineEdit* edit = (*form).*c.edit;
        // maxLength counts characters, not bytes, so 86 of these pass it although they take 258
        // bytes. That is why the length has to be checked again on closing.
        EXPECT_EQ(edit->maxLength(), c.limit);
        const QString typed = QString(c.characters, QChar(u'あ'));
        edit->setText(typed);
        ASSERT_EQ(edit->text(), typed);
        form->SetPageIndex(2);
        // Pictures are taken for the two fields on page 1; the empty name for the telephone number
        // means none.
        const QString message =
            Refused(c.page == 1 ? std::string("attributewizard-toolong-") + c.name : "");
        EXPECT_EQ(edit->text(), typed);
        EXPECT_TRUE(message.contains(U("「") + U(c.name) + U("」は") + QString::number(c.limit) +
                                     U("バイトまで")))
            << message.toStdString();
        EXPECT_EQ(form->PageIndex(), c.page);
        EXPECT_TRUE(WaitFor([&] { return QApplication::focusWidget() == edit; }));
        // At the limit it is taken.
        edit->setText(QString(c.limit, QChar('x')));
        // Each "x" is a single byte, so the text now has exactly as many bytes as the limit
        // allows. The limit itself is still accepted.
        QTest::keyClick(edit, Qt::Key_Return);
        EXPECT_FALSE(form->isVisible());
        EXPECT_FALSE(CheckServiceLine(form->resultline()));
    }
}

TEST_F(AttributeWizard, TheRefusalKeepsTheModalEditOpenUntilCancelled) {
    int refused = 0;
    // Set up before the wizard's answerer, as the box appears while that callback is still running
    // inside the modal call.
    Answerer<QMessageBox> boxes([&](QMessageBox& box) {
        ++refused;
        box.accept();
    });
    bool openafter = false;
    Answerer<Tattributewizardform> wizard([&](Tattributewizardform& w) {
        w.SetPageIndex(1);
        w.usernameedit->setText("a,b");
        QTest::keyClick(w.usernameedit, Qt::Key_Return);
        // The box must be gone before the dialog is looked at and Escape is sent; otherwise
        // openafter would say nothing about the time after the refusal.
        WaitFor([&] { return refused == 1; });
        Drain();
        openafter = w.isVisible();
        QTest::keyClick(w.usernameedit, Qt::Key_Escape);
    });
    EXPECT_EQ(EditServiceElement(main, main.folder.path(), NewServiceTemplate), "");
    EXPECT_EQ(refused, 1);
    EXPECT_TRUE(openafter);
}

TEST_F(AttributeWizard, ControlsFitTheWindowUncutAndApart) {
    // A long name puts the entry list's width to the test.
    main.entries = {"A rather long entry name for a line"};
    Open();
    for (int page = 0; page <= form->LastPageIndex(); ++page) {
        SCOPED_TRACE(page);
        form->SetPageIndex(page);
        Drain();
        std::vector<QWidget*> controls;
        for (QWidget* w : form->propertynote->currentWidget()->findChildren<QWidget*>()) {
            // findChildren goes down through all levels and also returns the inner parts of
            // controls and hidden widgets, so only visible labels, edits and combo boxes are kept.
            if (w->isVisible() && (qobject_cast<QLabel*>(w) || qobject_cast<QLineEdit*>(w) ||
                                   qobject_cast<QComboBox*>(w))) {
                controls.push_back(w);
            }
        }
        // Page 0 has the fewest rows in the caption table, two captions with their two controls.
        // Without this check an empty list would pass the layout test unnoticed.
        EXPECT_GE(controls.size(), 4u);
        // The page area is translated into the form's own coordinates, which are what the size and
        // position check is given along with the form.
        const QRect inner(form->propertynote->mapTo(form.get(), QPoint(0, 0)),
                          form->propertynote->size());
        ExpectUncutAndApart(*form, inner, controls);
    }
}

} // namespace
} // namespace zimo
