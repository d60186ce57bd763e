// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <string>

#include <QWidget>

#include "bitmap/graphicops.h"
#include "panels/backgroundowner.h"
#include "panels/gaugepanel.h"
#include "testsupport/tempfolder.h"

namespace zimo::test {

// A see-through owner whose capture is one colour, or whatever a test paints into it.
class SeeThroughOwner : public QWidget, public tbackgroundowner {
public:
    explicit SeeThroughOwner(tcolor color = MakeColor(100, 50, 200)) {
        resize(100, 250);
        SetSize(capture, 100, 250);
        FillRect(capture, 0, 0, 100, 250, color);
    }
    const tbitmapex* BackgroundCapture() const override { return &capture; }
    tbitmapex capture;
};

// A panel with nothing drawn over its layers: no texts, no frame.
inline void StripTextsAndFrame(tgaugepanel& panel) {
    panel.SetTitle("");
    panel.SetValue("");
    panel.SetBeveling(blnone);
}

inline tpanelsetup Setup(const TempFolder& folder, int depth = 24) {
    return tpanelsetup{folder.path(), depth, {}};
}

inline int Half(int a, int b) {
    return (a + b) / 2;
}

inline tcolor HalfWay(tcolor a, tcolor b) {
    return MakeColor(Half(RedOf(a), RedOf(b)), Half(GreenOf(a), GreenOf(b)),
                     Half(BlueOf(a), BlueOf(b)));
}

} // namespace zimo::test
