// SPDX-License-Identifier: GPL-3.0-or-later
#include "monitor/wizardaccess.h"

#include "monitor/mainform.h"

namespace zimo {

// Passes the wizards' requests on to the main window and keeps nothing itself but the reference to
// it. Settings, sounds, programs, services and dial entries go through the form's core, while
// panels, commands, layout and the stay-on-top state go to the form directly. The form must
// therefore outlive this object.
int MainformWizardAccess::integersetting(Setting id) const {
    return IntegerSetting(form_.core().settings(), id);
}

void MainformWizardAccess::setintegersetting(Setting id, int value) {
    form_.core().SetSetting(id, value);
}

std::string MainformWizardAccess::textsetting(Setting id) const {
    return TextSetting(form_.core().settings(), id);
}

void MainformWizardAccess::settextsetting(Setting id, const std::string& value) {
    form_.core().SetTextSetting(id, value);
}

tgaugepanel& MainformWizardAccess::gaugepanel(const std::string& name) {
    // The caller gets a reference to the form's panel, so its changes act on the panel itself.
    return form_.panel(PanelNamed(name));
}

void MainformWizardAccess::runcommand(const std::string& name) {
    form_.Run(name.c_str());
}

void MainformWizardAccess::setmenucheck(const std::string& name, bool checked) {
    // A name without an action is passed over silently.
    if (QAction* a = form_.action(name)) {
        a->setChecked(checked);
    }
}

void MainformWizardAccess::layoutpanels() {
    form_.ResizeHandling();
}

void MainformWizardAccess::settingschanged() {
    form_.SettingsChanged();
}

bool MainformWizardAccess::stayontop() const {
    return form_.stayontop();
}

void MainformWizardAccess::setstayontop(bool value) {
    form_.setstayontop(value);
}

void MainformWizardAccess::playsound(const std::string& element) {
    form_.core().PlaySoundList(element);
}

void MainformWizardAccess::startprogram(const std::string& path) {
    form_.core().RunProgram(path);
}

servicelist& MainformWizardAccess::services() {
    // A reference again: edits act on the list in place, with no step to hand it back.
    return form_.core().services();
}

void MainformWizardAccess::selectservice(int index) {
    form_.core().SelectService(index);
}

std::vector<std::string> MainformWizardAccess::dialentries() {
    // Starts empty, so the result holds just what GetEntryNames puts in.
    std::vector<std::string> names;
    form_.core().rascontroler().GetEntryNames(names);
    return names;
}

std::string MainformWizardAccess::dialentry() const {
    return form_.core().rascontroler().EntryName;
}

} // namespace zimo
