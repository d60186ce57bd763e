// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "dialogs/wizardform.h"

class QAction;
class QLineEdit;
class QMenu;
class QPushButton;

namespace zimo {

class tmainwindowaccess;
class tsimpletreeview;

// The wizard in which the user keeps the monitor's service list and chooses the current
// service. Every add, edit and delete changes the monitor's list at once; closing by any
// button keeps them and writes the list.
class Tservicewizardform final : public WizardForm {
public:
    // Opens on page 1 with the tree built and the monitor's current service selected.
    Tservicewizardform(tmainwindowaccess& main, const std::string& profilefolder,
                       QWidget* parent = nullptr);
    ~Tservicewizardform() override; // the closing saves through main

    QLineEdit* currentservicenameedit;
    tsimpletreeview* raslist;
    QPushButton* okbutton;
    QPushButton* CloseButton;

    QMenu* additionalpopupmenu;
    QAction* enterbutton;
    QAction* appendbutton;
    QAction* deletebutton;
    QAction* editbutton;

    // The items' enabled states from the tree's selection, as before every action.
    void refreshmenu();
    // Opens additionalpopupmenu with its top-left corner at the point on the screen;
    // nothing while it is already open.
    void popupmenu(const QPoint& globalpos);
    // Runs the item as a key, a double-click or okbutton does: the enabled states are
    // computed first, and a disabled item does nothing. True when it ran.
    bool runitem(QAction* item);

protected:
    void Closing() override;
    bool PreviewKey(QKeyEvent& event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void BuildIntroPage();
    void BuildServicePage();
    void BuildMenu();
    void RebuildTree();
    void SelectionChanged();
    void OkClicked();

    void Choose();
    void Add();
    void Edit();
    void Delete();
    void ReportRefusedService(const std::string& why);

    tmainwindowaccess& main_;
    std::string profilefolder_; // the attribute wizard's profile goes there too
};

} // namespace zimo
