// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractNativeEventFilter>
#include <functional>

#include "platform/postedmessage.h"

namespace zimo {

// Catches the messages posted to one of the application's windows as they arrive in
// Qt's event loop and hands them to receive. Install it with
// QCoreApplication::installNativeEventFilter; other events pass through untouched.
class X11MessageFilter final : public QAbstractNativeEventFilter {
public:
    using Receiver = std::function<void(const PostedMessage&)>;

    // window: the only window whose messages are taken; 0 takes those of every window.
    X11MessageFilter(xcb_atom_t messageAtom, WindowId window, Receiver receive);

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    xcb_atom_t messageAtom_;
    WindowId window_;
    Receiver receive_;
};

} // namespace zimo
