// SPDX-License-Identifier: GPL-3.0-or-later
#include "monitor/wizardaccess.h"

#include <map>
#include <stdexcept>

#include "monitor/mainform.h"

namespace zimo {

namespace {

using IntField = int MonitorSettings::*;
using BoolField = bool MonitorSettings::*;
using TextField = std::string MonitorSettings::*;

const std::map<std::string, IntField> IntFields = {
    {"autoconnecttime", &MonitorSettings::autoconnecttime},
    {"autodisconnecttime", &MonitorSettings::autodisconnecttime},
    {"noflowoperationtype", &MonitorSettings::noflowoperationtype},
    {"noflowlimitcount", &MonitorSettings::noflowlimitcount},
    {"lowflowcautionlimitcount", &MonitorSettings::lowflowcautionlimitcount},
    {"lowflowcautionlimitrate", &MonitorSettings::lowflowcautionlimitrate},
    {"telresetday", &MonitorSettings::telresetday},
    {"providerresetday", &MonitorSettings::providerresetday},
    {PanelTimerIntervalKey, &MonitorSettings::panelcontroltimerinterval},
};

const std::map<std::string, BoolField> BoolFields = {
    {"autoconnect", &MonitorSettings::autoconnect},
    {"autodisconnect", &MonitorSettings::autodisconnect},
    {"shutdownatautodisconnect", &MonitorSettings::shutdownatautodisconnect},
    {"vertical", &MonitorSettings::vertical},
    {"rasratepanelvisible", &MonitorSettings::rasratepanelvisible},
};

const std::map<std::string, TextField> TextFields = {
    {"wavefileatconnected", &MonitorSettings::wavefileatconnected},
    {"wavefileatdisconnected", &MonitorSettings::wavefileatdisconnected},
    {"wavefileatlowflow", &MonitorSettings::wavefileatlowflow},
};

// "executablefileatconnected2" and the like: the array and the index, or nullptr.
std::string* ProgramField(MonitorSettings& s, const std::string& key) {
    for (auto [prefix, list] :
         {std::pair{"executablefileatconnected", &s.executablefileatconnected},
          std::pair{"executablefileatdisconnected", &s.executablefileatdisconnected}}) {
        const std::string p = prefix;
        if (key.size() == p.size() + 1 && key.compare(0, p.size(), p) == 0 && key.back() >= '0' &&
            key.back() <= '3') {
            return &(*list)[key.back() - '0'];
        }
    }
    return nullptr;
}

std::string& TextOf(MonitorSettings& s, const std::string& key) {
    if (const auto it = TextFields.find(key); it != TextFields.end()) {
        return s.*(it->second);
    }
    if (std::string* program = ProgramField(s, key)) {
        return *program;
    }
    throw std::out_of_range("no text setting " + key);
}

} // namespace

int MainformWizardAccess::integersetting(const std::string& key) const {
    const MonitorSettings& s = form_.core().settings;
    if (const auto it = BoolFields.find(key); it != BoolFields.end()) {
        return s.*(it->second) ? 1 : 0;
    }
    return s.*(IntFields.at(key));
}

void MainformWizardAccess::setintegersetting(const std::string& key, int value) {
    MonitorCore& core = form_.core();
    if (key == "vertical") {
        core.SetVertical(value != 0);
    } else if (key == "rasratepanelvisible") {
        core.SetRasRatePanelVisible(value != 0);
    } else if (key == PanelTimerIntervalKey) {
        core.SetPanelTimerInterval(value);
    } else if (const auto it = BoolFields.find(key); it != BoolFields.end()) {
        core.settings.*(it->second) = value != 0;
    } else {
        core.settings.*(IntFields.at(key)) = value;
    }
}

std::string MainformWizardAccess::textsetting(const std::string& key) const {
    return TextOf(form_.core().settings, key);
}

void MainformWizardAccess::settextsetting(const std::string& key, const std::string& value) {
    TextOf(form_.core().settings, key) = value;
}

tgaugepanel& MainformWizardAccess::gaugepanel(const std::string& name) {
    return form_.panel(PanelNamed(name));
}

void MainformWizardAccess::runcommand(const std::string& name) {
    form_.Run(name.c_str());
}

void MainformWizardAccess::setmenucheck(const std::string& name, bool checked) {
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
    return form_.core().services();
}

void MainformWizardAccess::selectservice(int index) {
    form_.core().SelectService(index);
}

std::vector<std::string> MainformWizardAccess::dialentries() {
    std::vector<std::string> names;
    form_.core().rascontroler().GetEntryNames(names);
    return names;
}

std::string MainformWizardAccess::dialentry() const {
    return form_.core().rascontroler().EntryName;
}

} // namespace zimo
