// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/poweroff.h"

#include <QDBusConnection>
#include <QDBusMessage>

namespace zimo {

bool LogindPowerControl::PowerOff() {
    QDBusMessage call =
        QDBusMessage::createMethodCall("org.freedesktop.login1", "/org/freedesktop/login1",
                                       "org.freedesktop.login1.Manager", "PowerOff");
    call << false; // not interactive: no password prompt in the middle of the night
    const QDBusMessage reply = QDBusConnection::systemBus().call(call, QDBus::Block, 10000);
    return reply.type() == QDBusMessage::ReplyMessage;
}

} // namespace zimo
