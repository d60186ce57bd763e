// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPixmap>

namespace zimo {

// A 73 x 30 picture of a gauge panel drawn by the panel itself over a sample of
// wallpaper: see-through (background halftone, see-through foreground) or solid.
QPixmap PanelSample(bool seethrough);

} // namespace zimo
