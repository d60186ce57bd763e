// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/paneltransparency.h"

#include "panels/gaugepanel.h"

namespace zimo {

// Maps each see-through layer to the panel's matching getter, setter and menu item name, so
// callers can loop over PanelTransparencies instead of naming the layers. The final return is
// reached only by a value outside the enum.
bool Transparency(const tgaugepanel& panel, PanelTransparency which) {
    switch (which) {
    case PanelTransparency::Background:
        return panel.TransparentBackground();
    case PanelTransparency::Foreground:
        return panel.TransparentForeground();
    case PanelTransparency::BackgroundHalftone:
        return panel.TransparentBackgroundHalftone();
    }
    return false;
}

void SetTransparency(tgaugepanel& panel, PanelTransparency which, bool on) {
    switch (which) {
    case PanelTransparency::Background:
        panel.SetTransparentBackground(on);
        break;
    case PanelTransparency::Foreground:
        panel.SetTransparentForeground(on);
        break;
    case PanelTransparency::BackgroundHalftone:
        panel.SetTransparentBackgroundHalftone(on);
        break;
    }
}

// The enum value is the index, so the names must keep the enum's order: Foreground is 1 and gives
// transparentforegroundbutton.
const char* TransparencyMenuItem(PanelTransparency which) {
    constexpr const char* items[] = {"transparentbackgroundbutton", "transparentforegroundbutton",
                                     "transparentbackgroundhalftonebutton"};
    return items[static_cast<int>(which)];
}

} // namespace zimo
