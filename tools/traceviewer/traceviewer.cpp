// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/traceviewer/traceviewer.h"

#include <QTime>

#include "core/peerprotocol.h"
#include "core/publishedwindow.h"

namespace zimo {

// Receives trace lines as the text of hidden slot windows. Publish creates the slots and makes
// their handles and the viewer's window known in two shared sections; TakeLine later prints one
// slot's text and empties it. The window system and the stream are kept by reference and must
// outlive the viewer.
TraceViewer::TraceViewer(XcbWindowSystem& windows, std::ostream& out)
    : windows_(windows), out_(out) {}

// The sections go before the windows, so that they do not name windows already destroyed. A
// section this viewer did not create has a null pointer here and is left alone.
TraceViewer::~TraceViewer() {
    if (viewerSection_) {
        SharedSection::Remove(ViewerWindowSection());
    }
    if (slotsSection_) {
        SharedSection::Remove(ViewerSlotsSection());
    }
    for (const WindowId slot : slots_) {
        windows_.DestroyWindow(slot);
    }
}

bool TraceViewer::Publish(WindowId viewerWindow) {
    std::string handles;
    for (int i = 0; i < kTraceSlots; ++i) {
        slots_[i] = windows_.CreateHiddenWindow();
        if (slots_[i] == 0) {
            return false;
        }
        // A handle's place in the list is its slot number: windows 41 and 42 in slots 0 and 1
        // start the text with "41,42".
        handles += (i == 0 ? "" : ",") + std::to_string(slots_[i]);
    }
    // The slots first: a sender that finds the viewer's window must find its slots too.
    slotsSection_ = SharedSection::Create(ViewerSlotsSection());
    if (!slotsSection_) {
        return false;
    }
    slotsSection_->SetText(handles);
    viewerSection_ = PublishWindow(ViewerWindowSection(), viewerWindow);
    return viewerSection_ != nullptr;
}

bool TraceViewer::AnnounceToMonitor() {
    const WindowId monitor = PublishedWindow(MonitorWindowSection(), windows_);
    return monitor != 0 && windows_.PostMessage(monitor, kLookUpTraceViewerMessage, 0, 0);
}

void TraceViewer::TakeLine(int slot) {
    if (slot < 0 || slot >= kTraceSlots) {
        return;
    }
    const std::string line = windows_.WindowText(slots_[slot]);
    // A slot already emptied prints nothing, so a repeated message for the same line does no harm.
    if (line.empty()) {
        return;
    }
    const std::string time = QTime::currentTime().toString("hh:mm:ss.zzz").toStdString();
    out_ << time << "  [" << slot << "]  " << line << std::endl;
    windows_.SetWindowText(slots_[slot], {});
}

} // namespace zimo
