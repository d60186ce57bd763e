// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/sizingborder.h"

namespace zimo {

// Maps a pointer position to the window edges it touches, and a set of edges to the matching
// resize cursor.
Qt::Edges BorderEdges(QSize window, QPoint point, int border) {
    Qt::Edges edges;
    // With width 100 and border 4, x from 0 to 3 is left and from 96 to 99 right. Where the two
    // zones overlap in a tiny window, left wins.
    if (point.x() < border) {
        edges |= Qt::LeftEdge;
    } else if (point.x() >= window.width() - border) {
        edges |= Qt::RightEdge;
    }
    if (point.y() < border) {
        edges |= Qt::TopEdge;
    } else if (point.y() >= window.height() - border) {
        edges |= Qt::BottomEdge;
    }
    return edges;
}

Qt::CursorShape BorderCursor(Qt::Edges edges) {
    const bool horizontal = edges & (Qt::LeftEdge | Qt::RightEdge);
    const bool vertical = edges & (Qt::TopEdge | Qt::BottomEdge);
    if (horizontal && vertical) {
        // Top left and bottom right share the falling diagonal; the other two corners take the
        // rising one.
        const bool falling = ((edges & Qt::LeftEdge) && (edges & Qt::TopEdge)) ||
                             ((edges & Qt::RightEdge) && (edges & Qt::BottomEdge));
        return falling ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor;
    }
    if (horizontal) {
        return Qt::SizeHorCursor;
    }
    if (vertical) {
        return Qt::SizeVerCursor;
    }
    return Qt::ArrowCursor;
}

} // namespace zimo
