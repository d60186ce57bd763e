// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <xcb/xcb.h>

namespace zimo {

// The atoms of the n names into atoms, in their order, XCB_ATOM_NONE where the server gave
// none. Every request goes out before the first answer is waited for: one round trip for
// them all.
void InternAtoms(xcb_connection_t* c, const char* const* names, xcb_atom_t* atoms, std::size_t n);

template <std::size_t N>
std::array<xcb_atom_t, N> InternAtoms(xcb_connection_t* c,
                                      const std::array<const char*, N>& names) {
    std::array<xcb_atom_t, N> atoms{};
    InternAtoms(c, names.data(), atoms.data(), N);
    return atoms;
}

} // namespace zimo
