// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

namespace zimo {

struct PanelRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool operator==(const PanelRect&) const = default;
};

struct ClientSize {
    int width = 0;
    int height = 0;
    bool operator==(const ClientSize&) const = default;
};

// Places n visible panels in equal shares of the client area: side by side with 4 pixels
// of margin and 5 between, or stacked with 1 above and 2 between.
std::vector<PanelRect> LayoutPanels(int n, ClientSize client, bool vertical);

// The client size of the default sizing command for n visible panels.
ClientSize DefaultClientSize(int n, bool vertical);

// The client size of a first start, before any sizing command.
ClientSize FirstStartClientSize(int n, bool vertical);

// How much the window grows while the two rate panels are shown.
ClientSize RatePanelSpace(ClientSize statuspanel, bool vertical);

} // namespace zimo
