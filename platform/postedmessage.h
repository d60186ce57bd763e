// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <xcb/xcb.h>

#include "platform/windowsystem.h"

namespace zimo {

// A message one of our programs posted to a window of another: number, wParam, lParam.
struct PostedMessage {
    WindowId window = 0;
    int number = 0;
    int wParam = 0;
    int lParam = 0;
};

// The message an X event carries when it is a posted message (a ClientMessage of type
// messageAtom in 32-bit format); nothing for every other event.
std::optional<PostedMessage> DecodePostedMessage(const xcb_generic_event_t* event,
                                                 xcb_atom_t messageAtom);

} // namespace zimo
