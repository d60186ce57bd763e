// SPDX-License-Identifier: GPL-3.0-or-later
#include "monitor/panellayout.h"

namespace zimo {

// Works out panel rectangles and window sizes in whole pixels, keeping no state. LayoutPanels
// takes margins and gaps off before it divides: 4 panels in a width of 300 get (300 - 20 - 3) / 4
// = 69 each, at x = 4, 78, 152 and 226, and the remainder stays at the right.
std::vector<PanelRect> LayoutPanels(int n, ClientSize client, bool vertical) {
    std::vector<PanelRect> rects;
    if (n <= 0) {
        return rects;
    }
    if (!vertical) {
        const int w = (client.width - 5 * n - 3) / n;
        for (int i = 0, x = 4; i < n; ++i, x += w + 5) {
            rects.push_back({x, 1, w, client.height - 2});
        }
    } else {
        const int h = (client.height - 2 * n) / n;
        for (int i = 0, y = 1; i < n; ++i, y += h + 2) {
            rects.push_back({4, y, client.width - 8, h});
        }
    }
    return rects;
}

ClientSize DefaultClientSize(int n, bool vertical) {
    return vertical ? ClientSize{78, 32 * n} : ClientSize{74 * n + 4, 32};
}

ClientSize FirstStartClientSize(int n, bool vertical) {
    return vertical ? ClientSize{77, 32 * n} : ClientSize{74 * n + 3, 32};
}

ClientSize RatePanelSpace(ClientSize status, bool vertical) {
    // Two more panels of the status panel's size, each with its gap: 2 * 5 across or 2 * 2 down.
    return vertical ? ClientSize{0, 2 * status.height + 4} : ClientSize{2 * status.width + 10, 0};
}

} // namespace zimo
