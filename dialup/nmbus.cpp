#include "dialup/nmbus.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>

#include "dialup/raserrors.h"

namespace zimo {

namespace {

constexpr int CallMilliseconds = 5000;

QVariant Unwrapped(const QVariant& value) {
    return value.canConvert<QDBusVariant>() ? value.value<QDBusVariant>().variant() : value;
}

} // namespace

QDBusMessage ServiceCall(const QString& service, const QString& path, const QString& interface,
                         const QString& method, const QVariantList& args) {
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, method);
    call.setArguments(args);
    call.setAutoStartService(false);
    return call;
}

QDBusMessage NmCall(const QString& path, const QString& interface, const QString& method,
                    const QVariantList& args) {
    return ServiceCall(NmService, path, interface, method, args);
}

QDBusMessage CallAndWait(const QDBusConnection& bus, const QDBusMessage& call) {
    return bus.call(call, QDBus::Block, CallMilliseconds);
}

QVariant ReadProperty(const QDBusConnection& bus, const QString& service, const QString& path,
                      const QString& interface, const QString& name) {
    const QDBusMessage reply =
        CallAndWait(bus, ServiceCall(service, path, "org.freedesktop.DBus.Properties", "Get",
                                     {interface, name}));
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        return {};
    }
    return Unwrapped(reply.arguments().constFirst());
}

bool NmRunning(const QDBusConnection& bus) {
    if (!bus.isConnected() || bus.interface() == nullptr) {
        return false;
    }
    const QDBusReply<bool> owned = bus.interface()->isServiceRegistered(NmService);
    return owned.isValid() && owned.value();
}

QList<QString> PathsOf(const QVariant& paths) {
    QList<QDBusObjectPath> list;
    if (paths.canConvert<QDBusArgument>()) {
        paths.value<QDBusArgument>() >> list;
    } else {
        list = paths.value<QList<QDBusObjectPath>>();
    }
    QList<QString> names;
    for (const QDBusObjectPath& p : list) {
        names.append(p.path());
    }
    return names;
}

QString FirstPath(const QVariant& paths) {
    const QList<QString> names = PathsOf(paths);
    return names.isEmpty() ? QString() : names.constFirst();
}

QString CandidateDevice(const QDBusConnection& bus, const QString& connection) {
    const QDBusMessage reply = CallAndWait(bus, NmCall(NmPath, NmInterface, "GetDevices"));
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        return {};
    }
    QString found;
    for (const QString& device : PathsOf(reply.arguments().constFirst())) {
        const QVariant available =
            ReadProperty(bus, NmService, device, NmDeviceInterface, "AvailableConnections");
        if (PathsOf(available).contains(connection)) {
            if (!found.isEmpty()) {
                return {};
            }
            found = device;
        }
    }
    return found;
}

std::int64_t ModemManagerSpeed(const QDBusConnection& bus, const QString& modem) {
    const QString mm = "org.freedesktop.ModemManager1";
    if (!modem.startsWith("/org/freedesktop/ModemManager1/Modem/")) {
        return 0;
    }
    const QVariant bearers = ReadProperty(bus, mm, modem, mm + ".Modem", "Bearers");
    for (const QString& bearer : PathsOf(bearers)) {
        if (!ReadProperty(bus, mm, bearer, mm + ".Bearer", "Connected").toBool()) {
            continue;
        }
        QVariantMap stats;
        const QVariant value = ReadProperty(bus, mm, bearer, mm + ".Bearer", "Stats");
        if (value.canConvert<QDBusArgument>()) {
            value.value<QDBusArgument>() >> stats;
        }
        const qlonglong speed = stats.value("downlink-speed").toLongLong();
        if (speed > 0) {
            return speed;
        }
    }
    return 0;
}

bool IsDialledKind(const NmSettings& settings) {
    const QString type = settings.value("connection").value("type").toString();
    if (type == "bluetooth") {
        // Only dial-up networking: a Bluetooth network (PAN) is no dialled line.
        return settings.value("bluetooth").value("type").toString() == "dun";
    }
    return type == "gsm" || type == "cdma" || type == "pppoe";
}

int ListDialledConnections(const QDBusConnection& bus, std::vector<NmConnection>& found,
                           std::string& text) {
    found.clear();
    if (!NmRunning(bus)) {
        text = "NetworkManager is not running on the system bus.";
        return raserror::CannotOpenPhonebook;
    }
    const QDBusMessage list =
        CallAndWait(bus, NmCall("/org/freedesktop/NetworkManager/Settings",
                                "org.freedesktop.NetworkManager.Settings", "ListConnections"));
    if (list.type() != QDBusMessage::ReplyMessage || list.arguments().isEmpty()) {
        text = "NetworkManager did not list its connections: " + list.errorMessage().toStdString();
        return raserror::CannotOpenPhonebook;
    }
    QList<QDBusObjectPath> paths;
    list.arguments().constFirst().value<QDBusArgument>() >> paths;
    for (const QDBusObjectPath& path : paths) {
        const QDBusMessage reply = CallAndWait(
            bus, NmCall(path.path(), "org.freedesktop.NetworkManager.Settings.Connection",
                        "GetSettings"));
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
            continue; // gone meanwhile, or not ours to read
        }
        NmSettings settings;
        reply.arguments().constFirst().value<QDBusArgument>() >> settings;
        const QVariantMap connection = settings.value("connection");
        if (IsDialledKind(settings)) {
            found.push_back({connection.value("id").toString().toStdString(),
                             path.path().toStdString(),
                             connection.value("type").toString().toStdString()});
        }
    }
    return 0;
}

} // namespace zimo
