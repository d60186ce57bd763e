// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/onscreen.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <limits>

namespace zimo {

namespace {

// Squared distance between the nearest points of the two rectangles; 0 when they meet.
long long Distance(const QRect& a, const QRect& b) {
    // At most one difference is positive; the 0 covers overlap on this axis. QRect's right() is
    // left + width - 1, so a from 0 with width 100 and b from 150 give 150 - 99 = 51.
    const long long dx = std::max({0, b.left() - a.right(), a.left() - b.right()});
    const long long dy = std::max({0, b.top() - a.bottom(), a.top() - b.bottom()});
    return dx * dx + dy * dy;
}

int Into(int at, int length, int low, int span) {
    // With span 1920 from 0, a 300 wide window at 1900 moves to 1620. The max comes last so that a
    // 2000 wide one, whose limit is -80, starts at 0.
    return std::max(low, std::min(at, low + span - length));
}

} // namespace

QPoint BroughtOnScreen(const QRect& window, const std::vector<QRect>& workareas) {
    const QRect* nearest = nullptr;
    long long best = std::numeric_limits<long long>::max();
    for (const QRect& area : workareas) {
        if (area.intersects(window)) {
            return window.topLeft();
        }
        // The strict comparison lets the area listed first win a tie.
        if (const long long d = Distance(window, area); d < best) {
            best = d;
            nearest = &area;
        }
    }
    if (nearest == nullptr) {
        return window.topLeft();
    }
    return {Into(window.x(), window.width(), nearest->x(), nearest->width()),
            Into(window.y(), window.height(), nearest->y(), nearest->height())};
}

std::vector<QRect> WorkAreas() {
    std::vector<QRect> areas;
    for (const QScreen* screen : QGuiApplication::screens()) {
        // The available geometry leaves out space the desktop reserves, such as panels.
        areas.push_back(screen->availableGeometry());
    }
    return areas;
}

} // namespace zimo
