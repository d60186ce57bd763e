// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's dialogs that edit its settings: each runs modally, and the settings
// are saved once it has closed.
#include <QCoreApplication>

#include "dialogs/_eventwizardform.h"
#include "dialogs/_propertywizardform.h"
#include "dialogs/_servicewizardform.h"
#include "monitor/mainform.h"
#include "monitor/wizardaccess.h"

namespace zimo {

template <class Wizard> void Tmainform::RunWizard() {
    QCoreApplication::processEvents();
    {
        MainformWizardAccess access(*this);
        Wizard wizard(access, setup_.form.profilefolder, this);
        wizard.exec(); // closing or going, the wizard stores what it keeps
    }
    QCoreApplication::processEvents();
    saveprofile();
}

void Tmainform::OpenPropertyWizard() {
    setup_.platform.trace("{Zimo} - Call Property Wizard");
    RunWizard<Tpropertywizardform>();
    setup_.platform.trace("{Zimo} - Release Property Wizard");
}

void Tmainform::OpenServiceWizard() {
    RunWizard<Tservicewizardform>();
}

void Tmainform::OpenEventWizard() {
    RunWizard<Teventwizardform>();
}

// The viewer only reads the log.
void Tmainform::OpenBillLog() {
    QCoreApplication::processEvents();
    {
        Tlogform viewer(setup_.form.profilefolder + "log_bill", logsort_, this);
        viewer.exec();
    }
    QCoreApplication::processEvents();
    saveprofile();
}

} // namespace zimo
