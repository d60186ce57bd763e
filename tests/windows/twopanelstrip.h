// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>
#include <QPixmap>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "panels/gaugepanel.h"
#include "windows/transparentprimaryform.h"

namespace zimo::test {

inline QIcon SmallIcon() {
    QPixmap image(16, 16);
    image.fill(Qt::darkBlue);
    return QIcon(image);
}

// The main window's base with two panels side by side, as the monitor lays them out.
class TwoPanelStrip : public ttransparentprimaryform {
public:
    struct tpanel {
        std::string suffix; // of the window's name, the panel's name
        int depth;          // bits per pixel it is drawn for
    };

    // Makes a panel on the strip; a plain gauge panel unless told otherwise.
    using tmaker = std::function<tgaugepanel*(QWidget* owner, const std::string& name,
                                              const tpanelsetup& setup)>;

    TwoPanelStrip(const std::string& name, FormSetup setup, const std::array<tpanel, 2>& looks,
                  bool halftone, const tmaker& make = {})
        : ttransparentprimaryform(name, setup) {
        for (const tpanel& look : looks) {
            const tpanelsetup panelsetup{setup.profilefolder, look.depth, {}};
            tgaugepanel* panel = make ? make(this, name + look.suffix, panelsetup)
                                      : new tgaugepanel(this, name + look.suffix, panelsetup);
            panel->setGeometry(4 + 75 * static_cast<int>(panels.size()), 1, 70, 30);
            panel->SetTransparentBackgroundHalftone(halftone);
            panel->Loaded();
            panels.push_back(panel);
        }
    }
    void setdefaults() override {
        move(100, 120);
        resize(154, 32);
        ttransparentprimaryform::setdefaults();
        setapplicationface({"Dravin Zimo", "Dravin Zimo v6.9.8m.95-98", SmallIcon()});
    }
    std::vector<tgaugepanel*> panels;
};

} // namespace zimo::test
