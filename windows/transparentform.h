// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "windows/seethroughform.h"

namespace zimo {

// An ordinary framework window with the see-through look: no caption, a sizing border,
// the wallpaper beneath it as its background.
class ttransparentform : public tseethroughform<tadvancedform> {
public:
    ttransparentform(const std::string& name, FormSetup setup)
        : tseethroughform(name, setup, tseethrough::terase::wallpaperonly) {}

    // The loaded step, then the size handling once.
    void Loaded() override {
        tadvancedform::Loaded();
        RecaptureIfVisible();
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        tadvancedform::resizeEvent(event);
        RecaptureIfVisible();
    }
};

} // namespace zimo
