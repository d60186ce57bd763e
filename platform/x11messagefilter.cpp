// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/x11messagefilter.h"

#include <QByteArray>

namespace zimo {

// Picks posted messages out of the native events Qt offers. An event must be of the xcb kind,
// decode against the message atom and match the window before the receiver gets it; only then is
// it reported as consumed.
X11MessageFilter::X11MessageFilter(xcb_atom_t messageAtom, WindowId window, Receiver receive)
    : messageAtom_(messageAtom), window_(window), receive_(std::move(receive)) {}

bool X11MessageFilter::nativeEventFilter(const QByteArray& eventType, void* message,
                                         qintptr* /*result*/) {
    // The type must be tested before the cast below: message points to an xcb event only under
    // this name.
    if (eventType != "xcb_generic_event_t") {
        return false;
    }
    const auto posted =
        DecodePostedMessage(static_cast<const xcb_generic_event_t*>(message), messageAtom_);
    if (!posted || (window_ != 0 && posted->window != window_)) {
        return false;
    }
    receive_(*posted);
    return true;
}

} // namespace zimo
