// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPoint>
#include <QSize>
#include <Qt>

namespace zimo {

// The sizing border of a window without a frame: its outer pixels.
inline constexpr int kSizingBorderWidth = 4;

// The edges a point of the window lies on; none inside the border.
Qt::Edges BorderEdges(QSize window, QPoint point, int border = kSizingBorderWidth);

// The pointer shape over those edges; the arrow when there are none.
Qt::CursorShape BorderCursor(Qt::Edges edges);

} // namespace zimo
