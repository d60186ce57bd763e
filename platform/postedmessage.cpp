// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/postedmessage.h"

namespace zimo {

std::optional<PostedMessage> DecodePostedMessage(const xcb_generic_event_t* event,
                                                 xcb_atom_t messageAtom) {
    // The top bit only says the event came through SendEvent, which posted ones all do.
    if (event == nullptr || (event->response_type & 0x7f) != XCB_CLIENT_MESSAGE) {
        return std::nullopt;
    }
    const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(event);
    if (messageAtom == XCB_ATOM_NONE || message->type != messageAtom || message->format != 32) {
        return std::nullopt;
    }
    PostedMessage posted;
    posted.window = message->window;
    posted.number = static_cast<int>(message->data.data32[0]);
    posted.wParam = static_cast<int>(message->data.data32[1]);
    posted.lParam = static_cast<int>(message->data.data32[2]);
    return posted;
}

} // namespace zimo
