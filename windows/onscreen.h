// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPoint>
#include <QRect>
#include <vector>

namespace zimo {

// Where a window goes so that it can be reached: where it is while it touches any of the
// work areas (or there are none), else inside the nearest one, its top-left corner kept
// in view when it is larger.
QPoint BroughtOnScreen(const QRect& window, const std::vector<QRect>& workareas);

// The work areas of every screen the application knows.
std::vector<QRect> WorkAreas();

} // namespace zimo
