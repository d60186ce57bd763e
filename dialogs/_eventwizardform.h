// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "core/settingstable.h"
#include "dialogs/wizardform.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace zimo {

class tmainwindowaccess;
class tsimpletreeview;

// What an event of the monitor runs: a sound, or a program.
enum class teventkind { sound, program };

struct teventitem {
    const char* category; // the text of the event's parent node
    const char* title;    // the text of the event's node
    Setting setting;      // where the main window keeps what it runs
    teventkind kind;
};

// The wizard in which each event of the monitor gets what it runs. Every value goes to the
// main window as it is typed; closing undoes nothing.
class Teventwizardform : public WizardForm {
public:
    Teventwizardform(tmainwindowaccess& main, const std::string& profilefolder,
                     QWidget* parent = nullptr);

    QLabel* executeelementtitlelabel;
    QLineEdit* executeelementedit;
    QPushButton* executeelementbrowsebutton;
    QPushButton* executeelementtestbutton;
    tsimpletreeview* eventlist;
    QPushButton* okbutton;
    QPushButton* CloseButton;

    // The event of the selected node; null when the root or a category is selected.
    const teventitem* selectedevent() const;

    // Lets the user pick the selected event's file; nothing for no event.
    void browse();
    // Plays the selected event's sound or starts its program as the edit names it.
    void testelement();

private:
    void BuildPage();
    void BuildTree();
    void SelectionChanged();
    void ElementEdited();
    void ShowElement(const std::string& element);
    // The one place the file dialog is made; empty when the user cancels.
    std::string AskForFile(teventkind kind);

    tmainwindowaccess& main_;
    std::string lastfile_; // the last file picked in this wizard's file dialog
};

} // namespace zimo
