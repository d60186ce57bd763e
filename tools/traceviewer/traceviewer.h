// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <memory>
#include <ostream>

#include "core/tracechannel.h"
#include "platform/sharedsection.h"
#include "platform/xcbwindowsystem.h"

namespace zimo {

// The trace viewer's side of the trace channel: twelve slot windows that senders write
// lines into, and the two sections that tell senders where the viewer and its slots are.
class TraceViewer {
public:
    TraceViewer(XcbWindowSystem& windows, std::ostream& out);
    ~TraceViewer(); // the sections go with the viewer
    TraceViewer(const TraceViewer&) = delete;
    TraceViewer& operator=(const TraceViewer&) = delete;

    // Creates the slot windows and publishes them with the viewer's own window, which
    // receives the announcements. False when a window or a section cannot be created.
    bool Publish(WindowId viewerWindow);

    // Tells a monitor that already runs to look the viewer up; false when none runs.
    bool AnnounceToMonitor();

    // Prints the line waiting in the slot with the time and frees the slot.
    void TakeLine(int slot);

private:
    XcbWindowSystem& windows_;
    std::ostream& out_;
    std::array<WindowId, kTraceSlots> slots_{};
    std::unique_ptr<SharedSection> viewerSection_;
    std::unique_ptr<SharedSection> slotsSection_;
};

} // namespace zimo
