#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QMap>
#include <QVariant>
#include <cstdint>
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

// A property of a service's object; invalid when it cannot be read.
QVariant ReadProperty(const QDBusConnection& bus, const QString& service, const QString& path,
                      const QString& interface, const QString& name);

bool NmRunning(const QDBusConnection& bus);

// The object paths of an "ao" value.
QList<QString> PathsOf(const QVariant& paths);
// The first of them, empty when there is none.
QString FirstPath(const QVariant& paths);

// The one device that NetworkManager lists as able to carry the connection (its object
// path), or empty when there is none or more than one.
QString CandidateDevice(const QDBusConnection& bus, const QString& connection);

// The downlink speed in bits per second that ModemManager reports for the connected
// bearer of a modem (its object path, a device's "Udi"); 0 when it reports none.
std::int64_t ModemManagerSpeed(const QDBusConnection& bus, const QString& modem);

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

} // namespace zimo
