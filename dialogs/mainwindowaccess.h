// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "core/settingstable.h"

namespace zimo {

class servicelist;
class tgaugepanel;

// What the wizards may do to the main window: read and write its settings by their names
// in the settings table, reach its panels by their component names, and run a few of its
// steps. The main window implements it; a wizard keeps nothing of it between openings.
class tmainwindowaccess {
public:
    virtual ~tmainwindowaccess() = default;

    // Numbers, choices and true-or-false settings (autoconnect, noflowlimitcount, vertical,
    // rasratepanelvisible, panelcontroltimerinterval, ...); true is 1.
    virtual int integersetting(Setting id) const = 0;
    // Stores the value; vertical, rasratepanelvisible and panelcontroltimerinterval go
    // through their setters, which apply them at once.
    virtual void setintegersetting(Setting id, int value) = 0;
    // The event elements (wavefileatconnected, executablefileatdisconnected2, ...).
    virtual std::string textsetting(Setting id) const = 0;
    virtual void settextsetting(Setting id, const std::string& value) = 0;

    // "currentteltimepanel" ... "statuspanel".
    virtual tgaugepanel& gaugepanel(const std::string& name) = 0;
    // A command of the popup menu by its item's name, run as from code: only when enabled.
    virtual void runcommand(const std::string& name) = 0;
    virtual void setmenucheck(const std::string& name, bool checked) = 0;
    // Arranges the visible panels in the window.
    virtual void layoutpanels() = 0;
    // The desktop's settings changed: the see-through shape is built again.
    virtual void settingschanged() = 0;

    virtual bool stayontop() const = 0;
    virtual void setstayontop(bool value) = 0;
    // "beep", or wave files joined by "+", played in turn.
    virtual void playsound(const std::string& element) = 0;
    virtual void startprogram(const std::string& path) = 0;

    // The monitor's service list, which the service wizard edits in place.
    virtual servicelist& services() = 0;
    // Makes the element current (-1: none) and hands its login and tariff to the monitor.
    virtual void selectservice(int index) = 0;
    // The dial layer's entry names, and the entry the controller dials now.
    virtual std::vector<std::string> dialentries() = 0;
    virtual std::string dialentry() const = 0;
};

} // namespace zimo
