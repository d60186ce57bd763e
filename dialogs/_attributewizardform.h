// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "dialogs/wizardform.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace zimo {

class tmainwindowaccess;

// The dialog that edits one service element line on four pages: the entry and
// redial number, the login, the telephone tariff and the provider tariff. It touches no
// service list; EditServiceElement (dialogs/serviceelementedit.h) runs it once per use.
class Tattributewizardform : public WizardForm {
public:
    // Fills the entry list from the main window's dial layer and selects the entry the
    // controller dials now (compared case-insensitively), else the first one; opens on
    // page 0 and keeps no page between uses.
    Tattributewizardform(tmainwindowaccess& main, const std::string& profilefolder,
                         QWidget* parent = nullptr);

    // Shows the line in the controls. False when field 10, 12 or 15 is not an integer:
    // the line is damaged and the dialog must not be run on it.
    bool showline(const std::string& line);
    // The line the controls make: always 17 fields, integers written plain, the table's
    // default for a numeric edit that holds no integer.
    std::string resultline() const;

    // The first text field that a line cannot keep: one holding a character that a line
    // cannot hold (",", CR, LF, a zero byte) or longer than a dial request takes. The
    // message for the user, and the control to put right; empty when every text field can
    // be stored.
    struct tforbidden {
        std::string message;
        QWidget* control = nullptr;
        int page = 0;
    };
    tforbidden refusal() const;

    // "確定(&E)" and Enter: refused with a message while a text field holds a character
    // that a line cannot keep or is too long; the dialog then stays open with what was
    // typed, on the field.
    void accept() override;

    QComboBox* rasentriescbox;
    QLineEdit* telnumberedit;
    QLineEdit* usernameedit;
    QLineEdit* passwordedit;
    QLineEdit* teldaychargecountedit;
    QLineEdit* teldaychargetimeedit;
    QLineEdit* televeningchargecountedit;
    QLineEdit* televeningchargetimeedit;
    QLineEdit* telnightchargecountedit;
    QLineEdit* telnightchargetimeedit;
    QComboBox* telfixedchargetypecbox;
    QComboBox* telspecialchargetypecbox;
    QLineEdit* providerbasicchargeedit;
    QLineEdit* providerlimittimeedit;
    QLineEdit* provideradditionalchargecountedit;
    QLineEdit* provideradditionalchargetimeedit;
    QLineEdit* providerlimitbilledit;
    QPushButton* Button1;     // "確定(&E)", the default button
    QPushButton* CloseButton; // "取消(&C)", the cancel button

private:
    void BuildEntryPage();
    void BuildLoginPage();
    void BuildTelephonePage();
    void BuildProviderPage();
    // Selects the first entry equal to name case-insensitively; false when there is none.
    bool SelectEntry(const std::string& name);
};

} // namespace zimo
