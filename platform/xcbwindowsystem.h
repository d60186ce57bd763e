// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <xcb/xcb.h>

#include "platform/windowsystem.h"

namespace zimo {

// Atom names shared by every program of ours that sends or receives posted messages.
inline constexpr const char* kMessageAtomName = "ZIMO_MESSAGE";

// The desktop's windows through an own connection to the X server.
class XcbWindowSystem final : public WindowSystem {
public:
    // Connects to $DISPLAY; nothing when there is no X server to talk to.
    static std::unique_ptr<XcbWindowSystem> Connect();
    ~XcbWindowSystem() override;
    XcbWindowSystem(const XcbWindowSystem&) = delete;
    XcbWindowSystem& operator=(const XcbWindowSystem&) = delete;

    bool WindowExists(WindowId window) override;
    std::string WindowText(WindowId window) override;
    bool SetWindowText(WindowId window, const std::string& text) override;
    bool PostMessage(WindowId window, int number, int wParam, int lParam) override;
    std::vector<TopLevelWindow> TopLevelWindows() override;

    // An unmapped top-level window with an empty title, owned by this connection; it
    // lives until DestroyWindow or until the connection closes.
    WindowId CreateHiddenWindow();
    // Returns once the server has destroyed it.
    void DestroyWindow(WindowId window);

    xcb_connection_t* connection() const { return connection_; }
    xcb_window_t root() const { return root_; }
    xcb_atom_t messageAtom() const { return messageAtom_; }
    xcb_atom_t Atom(const char* name);

private:
    XcbWindowSystem(xcb_connection_t* connection, xcb_window_t root);
    std::vector<xcb_window_t> StackingFromTop();

    xcb_connection_t* connection_;
    xcb_window_t root_;
    xcb_atom_t messageAtom_ = XCB_ATOM_NONE;
    xcb_atom_t netWmName_ = XCB_ATOM_NONE;
    xcb_atom_t utf8String_ = XCB_ATOM_NONE;
    xcb_atom_t clientListStacking_ = XCB_ATOM_NONE;
};

} // namespace zimo
