// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dialogs/mainwindowaccess.h"

namespace zimo {

class Tmainform;

// The main window as its wizards edit it: the monitor's settings by the table's names, its
// panels by name, its menu commands.
class MainformWizardAccess final : public tmainwindowaccess {
public:
    explicit MainformWizardAccess(Tmainform& form) : form_(form) {}

    int integersetting(Setting id) const override;
    void setintegersetting(Setting id, int value) override;
    std::string textsetting(Setting id) const override;
    void settextsetting(Setting id, const std::string& value) override;
    tgaugepanel& gaugepanel(const std::string& name) override;
    void runcommand(const std::string& name) override;
    void setmenucheck(const std::string& name, bool checked) override;
    void layoutpanels() override;
    void settingschanged() override;
    bool stayontop() const override;
    void setstayontop(bool value) override;
    void playsound(const std::string& element) override;
    void startprogram(const std::string& path) override;
    servicelist& services() override;
    void selectservice(int index) override;
    std::vector<std::string> dialentries() override;
    std::string dialentry() const override;

private:
    Tmainform& form_;
};

} // namespace zimo
