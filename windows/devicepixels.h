// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRect>

class QWidget;

namespace zimo {

// Where a top-level window lies on the screen in device pixels, the root window's
// coordinates, as the toolkit places it: at a scale other than 1 its logical geometry is
// scaled about the origin of the screen that holds it, and rounded.
QRect DeviceRect(const QWidget& window);

} // namespace zimo
