// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDBusMessage>
#include <QObject>
#include <functional>

namespace zimo {

// Qt hands D-Bus signals only to slots: this one passes NetworkManager's state changes on
// to plain functions.
class NmSignalReceiver final : public QObject {
    Q_OBJECT
public:
    std::function<void(const QDBusMessage&)> activeStateChanged;
    std::function<void(const QDBusMessage&)> deviceStateChanged;

public slots:
    void ActiveStateChanged(const QDBusMessage& message) {
        if (activeStateChanged) {
            activeStateChanged(message);
        }
    }
    void DeviceStateChanged(const QDBusMessage& message) {
        if (deviceStateChanged) {
            deviceStateChanged(message);
        }
    }
};

} // namespace zimo
