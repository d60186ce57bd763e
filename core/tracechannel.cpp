// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/tracechannel.h"

#include "core/peerprotocol.h"
#include "core/text.h"
#include "platform/sharedsection.h"

namespace zimo {

namespace {

// Hands trace lines to a viewer program by writing each into one of its slot windows and posting
// the slot's index. Attach first, then refresh: sending relies on the handles found by the last
// refresh and does not look them up itself.
struct TraceChannel {
    WindowSystem* windows = nullptr;
    TraceChannelState state;
};

TraceChannel& Channel() {
    static TraceChannel channel;
    return channel;
}

WindowId HandleOrInvalid(const std::string& text) {
    int handle = 0;
    return ParseInt32(text, handle) ? handle : -1;
}

} // namespace

void AttachTraceChannel(WindowSystem* windows) {
    Channel() = TraceChannel{windows, {}};
}

void RefreshTraceChannel() {
    TraceChannel& channel = Channel();
    if (channel.windows == nullptr) {
        return;
    }
    if (const auto text = ReadSectionText(ViewerWindowSection())) {
        channel.state.viewer = HandleOrInvalid(*text);
    }
    if (const auto text = ReadSectionText(ViewerSlotsSection())) {
        FieldArray parts;
        // Parts beyond a short text stay empty, and an empty part is no number, so those slots
        // become -1 instead of keeping an old handle.
        SplitFields(*text, ',', 23, parts);
        for (int i = 0; i < kTraceSlots; ++i) {
            channel.state.slotWindows[i] = HandleOrInvalid(parts[i]);
        }
    }
}

void SendTrace(const std::string& line) {
    TraceChannel& channel = Channel();
    WindowSystem* windows = channel.windows;
    if (windows == nullptr || !windows->WindowExists(channel.state.viewer)) {
        return;
    }
    for (int i = 0; i < kTraceSlots; ++i) {
        const WindowId slot = channel.state.slotWindows[i];
        // Text still in a slot marks it as busy, so an earlier line is not overwritten.
        if (!windows->WindowText(slot).empty()) {
            continue;
        }
        // A slot that names no window holds nothing the viewer could take.
        if (!windows->SetWindowText(slot, line)) {
            continue;
        }
        // Posted only after the text is set, so the line is in place when the message arrives.
        windows->PostMessage(channel.state.viewer, kTraceLineMessage, i, 0);
        return;
    }
}

TraceChannelState CurrentTraceChannel() {
    return Channel().state;
}

} // namespace zimo
