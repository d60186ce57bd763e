// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/xcbatoms.h"

#include <cstring>
#include <vector>

#include "platform/xcbreply.h"

namespace zimo {

// Looks up X atoms by name in two passes over one index, so cookies[i], names[i] and atoms[i]
// belong together.
void InternAtoms(xcb_connection_t* c, const char* const* names, xcb_atom_t* atoms, std::size_t n) {
    std::vector<xcb_intern_atom_cookie_t> cookies(n);
    for (std::size_t i = 0; i < n; ++i) {
        // The 0 lets the server create a name it does not know yet.
        cookies[i] =
            xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(names[i])), names[i]);
    }
    for (std::size_t i = 0; i < n; ++i) {
        // A failed lookup leaves the others intact.
        const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(c, cookies[i], nullptr));
        atoms[i] = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    }
}

} // namespace zimo
