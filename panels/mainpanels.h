// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <memory>
#include <string>

#include "panels/gaugepanel.h"

namespace zimo {

// What one of the main window's seven panels starts with before its profile is read:
// its name, place, texts, colours, gauge and whether it shows.
struct tpaneldesign {
    const char* name;
    int top;
    const char* title;
    tcolor titlecolor;
    const char* value;
    tcolor valuecolor;
    int position;
    int max;
    tcolor gaugecolor;
    tcolor gaugeleftcolor;
    tcolor gaugerightcolor;
    bool maxautofix;
    bool maxautoadjust;
    bool visible;
};

// From the top: current telephone and provider time, total telephone and provider time,
// receive rate, send rate, status. All stand at left 8 and are 73 x 30.
const std::array<tpaneldesign, 7>& MainWindowPanels();

// Applies a design under the update lock (one paint at the end unless the caller holds
// the lock); the rate panels also get display mode 1. Loaded() is the caller's next step.
void ApplyDesign(tgaugepanel& panel, const tpaneldesign& design);

// The panel of that design: a rate panel for the two rate designs, a plain gauge panel
// otherwise, with the design applied and not yet loaded.
std::unique_ptr<tgaugepanel> CreateMainWindowPanel(const tpaneldesign& design, QWidget* owner,
                                                   const tpanelsetup& setup);

} // namespace zimo
