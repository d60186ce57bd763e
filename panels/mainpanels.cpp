// SPDX-License-Identifier: GPL-3.0-or-later
#include "panels/mainpanels.h"

#include "panels/rassizepanel.h"

namespace zimo {

// Built at the first call and kept until the program ends, so references into it stay valid. The
// tops are 32 apart for panels 30 high, which leaves gaps of 2 pixels.
const std::array<tpaneldesign, 7>& MainWindowPanels() {
    // Rows fill tpaneldesign by member order, with position before max: the time panels start at
    // 50 of 50 or 25 of 25, the rate panels at 0 of 1. Swapping neighbours of one type would still
    // compile.
    static const std::array<tpaneldesign, 7> panels{{
        {"currentteltimepanel", 8, "Cur.Tel", 8388608, "0:00:00", 0, 50, 50, 16764074, 16764074,
         8421631, true, true, true},
        {"currentprovidertimepanel", 40, "Cur.Prov", 8388608, "0:00:00", 0, 50, 50, 16764074,
         16764074, 8421631, true, true, true},
        {"totalteltimepanel", 72, "Total.Tel", 32768, "0:00:00", 0, 25, 25, 11075536, 11205030,
         8421631, true, true, true},
        {"totalprovidertimepanel", 104, "Total.Prov", 32768, "0:00:00", 0, 25, 25, 11075536,
         11205030, 8421631, true, true, true},
        {"rasreceivesizepanel", 136, "Received", 16711680, "0B/sec.", 0, 0, 1, 11206502, 13367288,
         11205030, false, true, false},
        {"rassendsizepanel", 168, "Sent", 16711680, "0B/sec.", 0, 0, 1, 11206502, 13367288,
         11205030, false, true, false},
        {"statuspanel", 200, "Nothing", 0, "Closed.", 8388608, 0, 0, 16764074, 0, 0, false, false,
         true},
    }};
    return panels;
}

void ApplyDesign(tgaugepanel& panel, const tpaneldesign& design) {
    // Read before BeginUpdate, because afterwards the panel counts as locked whoever locked it,
    // and the end of this function could not tell whether the lock is its own to release.
    const bool locked = panel.UpdateLocked();
    panel.BeginUpdate();
    panel.setGeometry(8, design.top, 73, 30);
    panel.SetBeveling(bldouble);
    panel.SetHibernation(true);
    panel.SetTransparentBackground(true);
    panel.SetTransparentBackgroundHalftone(true);
    panel.SetTransparentForeground(true);
    panel.SetGaugeVisible(true);
    panel.SetInterlace(false);
    panel.SetTitleFont({"Arial", 8, {}});
    panel.SetValueFont({"Arial", 8, {}});
    panel.SetCenterFont({"ＭＳ Ｐゴシック", 9, {}});
    panel.SetTitle(design.title);
    panel.SetTitleColor(design.titlecolor);
    panel.SetValue(design.value);
    panel.SetValueColor(design.valuecolor);
    panel.SetMax(design.max);
    panel.SetPosition(design.position);
    panel.SetGaugeColor(design.gaugecolor);
    panel.SetGaugeLeftColor(design.gaugeleftcolor);
    panel.SetGaugeRightColor(design.gaugerightcolor);
    panel.SetMaxAutoFix(design.maxautofix);
    panel.SetMaxAutoAdjust(design.maxautoadjust);
    panel.SetVisible(design.visible);
    // A rate panel is constructed with TotalBytes, which would put a byte count in the title's
    // row. The send panel's Loaded later replaces this with the mode from its profile, so this
    // must come first.
    if (auto* rate = dynamic_cast<trassizepanel*>(&panel)) {
        rate->Setdisplaymode(RateDisplayMode::Title);
    }
    if (!locked) {
        panel.EndUpdate();
    }
}

std::unique_ptr<tgaugepanel> CreateMainWindowPanel(const tpaneldesign& design, QWidget* owner,
                                                   const tpanelsetup& setup) {
    // Copied into a string so that == compares the text; on two char pointers it would compare
    // addresses.
    const std::string name = design.name;
    std::unique_ptr<tgaugepanel> panel;
    if (name == "rassendsizepanel") {
        panel = std::make_unique<trassendsizepanel>(owner, setup);
    } else if (name == "rasreceivesizepanel") {
        panel = std::make_unique<trasreceivesizepanel>(owner, setup);
    } else {
        // Any name other than the two above ends up here, so a misspelt rate name yields a plain
        // gauge without an error.
        panel = std::make_unique<tgaugepanel>(owner, name, setup);
    }
    // Applied before the profile is read, so that stored settings win and the design fills in for
    // missing ones.
    ApplyDesign(*panel, design);
    return panel;
}

} // namespace zimo
