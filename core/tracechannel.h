// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <string>

#include "platform/windowsystem.h"

namespace zimo {

inline constexpr int kTraceSlots = 12;

// What the last lookups found: the viewer's window and its slot windows. 0 until a
// lookup finds a section, -1 where a section's text is no number.
struct TraceChannelState {
    WindowId viewer = 0;
    std::array<WindowId, kTraceSlots> slotWindows{};
};

// The trace channel is one per process. Attaching it to the desktop's windows starts it
// afresh with every handle 0; without a desktop (nullptr) lookups and lines do nothing.
void AttachTraceChannel(WindowSystem* windows);

// Reads the viewer's sections; a missing section leaves what it would set unchanged.
void RefreshTraceChannel();

// Hands the line to the viewer through the first free slot, or drops it when no viewer
// runs or every slot is busy. Never waits for the viewer.
void SendTrace(const std::string& line);

TraceChannelState CurrentTraceChannel();

} // namespace zimo
