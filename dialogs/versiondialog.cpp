// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/versiondialog.h"

#include <QLabel>
#include <QLineEdit>
#include <memory>

#include "dialogs/_versionform.h"
#include "dialogs/programicon.h"

namespace zimo {

// Shows the component's texts in a modal about box and hands the same title, version and icon to
// the main window. The fields have to be filled first, as AssignMainWindowValues does; until then
// the texts are empty and the icon is null.
void tversiondialog::Execute(QWidget* parent) const {
    auto form = std::make_unique<Tversionform>(parent);
    form->applicationnameedit->setText(
        QString::fromStdString(ApplicationTitle + " " + VersionValue + "."));
    form->projectnamelabel->setText(QString::fromStdString("Code Name - " + ProjectTitle + "."));
    form->builddatelabel->setText(QString::fromStdString(BuildDateValue));
    // Runs after the texts are set and before exec(), which blocks until the box closes.
    form->AdjustLabels();
    form->exec();
}

void AssignMainWindowValues(tversiondialog& dialog) {
    dialog.ApplicationTitle = "Dravin Zimo";
    dialog.ProjectTitle = "Glim Arbor";
    dialog.VersionValue = "v6.9.8m.95-98";
    dialog.BuildDateValue = "Build on May 24, 2000 (Wed) 16574 Lines. (Lattice)";
    dialog.SetSmallIcon(ProgramSmallIcon());
}

tapplicationface FaceOf(const tversiondialog& dialog) {
    return {dialog.ApplicationTitle, dialog.ApplicationTitle + " " + dialog.VersionValue,
            dialog.SmallIcon()};
}

} // namespace zimo
