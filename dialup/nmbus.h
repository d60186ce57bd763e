// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QMap>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace zimo {

inline constexpr char NmService[] = "org.freedesktop.NetworkManager";
inline constexpr char NmPath[] = "/org/freedesktop/NetworkManager";
inline constexpr char NmInterface[] = "org.freedesktop.NetworkManager";
inline constexpr char NmActiveInterface[] = "org.freedesktop.NetworkManager.Connection.Active";
inline constexpr char NmDeviceInterface[] = "org.freedesktop.NetworkManager.Device";

// A connection's settings as NetworkManager hands them over: setting, key, value.
using NmSettings = QMap<QString, QVariantMap>;

// A call to a system service that never starts it: a stopped NetworkManager stays so.
QDBusMessage ServiceCall(const QString& service, const QString& path, const QString& interface,
                         const QString& method, const QVariantList& args = {});
QDBusMessage NmCall(const QString& path, const QString& interface, const QString& method,
                    const QVariantList& args = {});

// Blocks for the reply, or an error message after the time-out.
QDBusMessage CallAndWait(const QDBusConnection& bus, const QDBusMessage& call);

// Calls without waiting: done gets the reply later, from the event loop, or an error
// message once the call has had its time-out. Nothing comes once context is gone.
using ReplyFunction = std::function<void(const QDBusMessage& reply)>;
void CallLater(const QDBusConnection& bus, const QDBusMessage& call, QObject* context,
               ReplyFunction done);

// A property of a service's object, read that way; invalid when it cannot be read.
void ReadPropertyLater(const QDBusConnection& bus, const QString& service, const QString& path,
                       const QString& interface, const QString& name, QObject* context,
                       std::function<void(const QVariant& value)> done);
// All properties of an interface of an object, read that way; empty when unreadable.
void ReadPropertiesLater(const QDBusConnection& bus, const QString& service, const QString& path,
                         const QString& interface, QObject* context,
                         std::function<void(const QVariantMap& values)> done);

bool NmRunning(const QDBusConnection& bus);

// The object paths of an "ao" value.
QList<QString> PathsOf(const QVariant& paths);
// The first of them, empty when there is none.
QString FirstPath(const QVariant& paths);

// The one device that NetworkManager lists as able to carry the connection (its object
// path), read without waiting; empty when there is none or more than one.
void CandidateDeviceLater(const QDBusConnection& bus, const QString& connection, QObject* context,
                          std::function<void(const QString& device)> done);

// The downlink speed in bits per second that ModemManager reports for the connected
// bearer of a modem (its object path, a device's "Udi"), read without waiting; 0 when it
// reports none.
void ModemManagerSpeedLater(const QDBusConnection& bus, const QString& modem, QObject* context,
                            std::function<void(std::int64_t speed)> done);

struct NmConnection {
    std::string id;
    std::string path; // its object below NetworkManager's Settings
    std::string type; // connection.type
};

// The kinds of connection that dial: mobile broadband, PPPoE, a phone's Bluetooth dial-up.
bool IsDialledKind(const NmSettings& settings);

// NetworkManager's stored dial-up connections, in its order. Returns 0, or an error code
// with a sentence in text.
int ListDialledConnections(const QDBusConnection& bus, std::vector<NmConnection>& found,
                           std::string& text);

// The same list without waiting: done gets the error code (0), the connections and the
// sentence. The caller has made sure that NetworkManager is on the bus.
using ListFunction =
    std::function<void(int error, const std::vector<NmConnection>& found, const std::string& text)>;
void ListDialledConnectionsLater(const QDBusConnection& bus, QObject* context, ListFunction done);

} // namespace zimo
