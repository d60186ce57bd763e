// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "windows/primaryform.h"
#include "windows/seethroughform.h"

namespace zimo {

// The main window's base: a primary window without a caption, with a sizing border,
// whose background is the wallpaper beneath it. Its gauge panels cut their backgrounds
// from the capture. Nothing is painted behind the panels while a window titled with
// "Bramwick Lattice" is open.
class ttransparentprimaryform : public tseethroughform<tprimaryform> {
public:
    ttransparentprimaryform(const std::string& name, FormSetup setup)
        : tseethroughform(name, setup, tseethrough::terase::windowthenwallpaper) {}

    void Loaded() override;
    void startupshow() override;

    // Messages 1708 (to the front), 1709 (to the front and a new capture) and 1710 (a new
    // capture) from a peer desktop; false for any other number.
    bool TransparentMessage(int number);

protected:
    // A new capture, then the inherited resize handling.
    void ResizeHandling() override;
};

} // namespace zimo
