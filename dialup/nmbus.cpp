// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialup/nmbus.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusReply>
#include <QDBusVariant>
#include <memory>
#include <optional>

#include "platform/raserrors.h"

namespace zimo {

namespace {

// Bounds each call on its own, not a whole operation. The blocking list makes one ListConnections
// call and then one GetSettings call per connection, so with three connections those calls can
// hold the thread for up to 4 × 5000 ms.
constexpr int CallMilliseconds = 5000;
constexpr char ModemManagerService[] = "org.freedesktop.ModemManager1";

// Takes off one layer of D-Bus variant, which is how a property read delivers its value. Anything
// else passes through unchanged, an invalid QVariant included.
QVariant Unwrapped(const QVariant& value) {
    return value.canConvert<QDBusVariant>() ? value.value<QDBusVariant>().variant() : value;
}

// Errors and time-outs arrive as messages of another type, so they fail here too. The check for
// arguments is what allows callers to use constFirst(), which must not be called on an empty list.
bool Answered(const QDBusMessage& reply) {
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty();
}

QDBusMessage ListCall() {
    return NmCall("/org/freedesktop/NetworkManager/Settings",
                  "org.freedesktop.NetworkManager.Settings", "ListConnections");
}

QDBusMessage SettingsCall(const QString& path) {
    return NmCall(path, "org.freedesktop.NetworkManager.Settings.Connection", "GetSettings");
}

// The connection a GetSettings reply describes, when it is one that dials; none when it is
// gone meanwhile, not ours to read, or of another kind.
std::optional<NmConnection> DialledConnectionOf(const QString& path, const QDBusMessage& reply) {
    if (!Answered(reply)) {
        return std::nullopt;
    }
    NmSettings settings;
    // The nested map of settings arrives still marshalled, so it has to be streamed out of the
    // QDBusArgument into the typed map.
    reply.arguments().constFirst().value<QDBusArgument>() >> settings;
    if (!IsDialledKind(settings)) {
        return std::nullopt;
    }
    // A missing key yields an empty string here rather than an error, so a connection without an
    // id is still returned, with an empty name.
    const QVariantMap connection = settings.value("connection");
    return NmConnection{connection.value("id").toString().toStdString(), path.toStdString(),
                        connection.value("type").toString().toStdString()};
}

} // namespace

QDBusMessage ServiceCall(const QString& service, const QString& path, const QString& interface,
                         const QString& method, const QVariantList& args) {
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, method);
    call.setArguments(args);
    // Qt lets the bus start an activatable service by default, so this has to be set on each
    // message before it is sent.
    call.setAutoStartService(false);
    return call;
}

QDBusMessage NmCall(const QString& path, const QString& interface, const QString& method,
                    const QVariantList& args) {
    return ServiceCall(NmService, path, interface, method, args);
}

QDBusMessage CallAndWait(const QDBusConnection& bus, const QDBusMessage& call) {
    // QDBus::Block waits without running the event loop, so no callbacks or signals are handled on
    // this thread meanwhile. A time-out comes back as an error message, which Answered() rejects.
    return bus.call(call, QDBus::Block, CallMilliseconds);
}

void CallLater(const QDBusConnection& bus, const QDBusMessage& call, QObject* context,
               ReplyFunction done) {
    // The watcher is a child of context, so destroying context also destroys the watcher and done
    // is never run. This lets callbacks use objects that live as long as context.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, CallMilliseconds), context);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context,
                     [done = std::move(done)](QDBusPendingCallWatcher* w) {
                         // Deletion is only scheduled here and happens back in the event loop, so
                         // w is still valid for reading the reply on the next line.
                         w->deleteLater();
                         done(w->reply());
                     });
}

void ReadPropertyLater(const QDBusConnection& bus, const QString& service, const QString& path,
                       const QString& interface, const QString& name, QObject* context,
                       std::function<void(const QVariant& value)> done) {
    CallLater(
        bus,
        ServiceCall(service, path, "org.freedesktop.DBus.Properties", "Get", {interface, name}),
        context, [done = std::move(done)](const QDBusMessage& reply) {
            // A failed call still runs done, with an invalid QVariant, so callers that count
            // replies are not left waiting.
            done(Answered(reply) ? Unwrapped(reply.arguments().constFirst()) : QVariant());
        });
}

void ReadPropertiesLater(const QDBusConnection& bus, const QString& service, const QString& path,
                         const QString& interface, QObject* context,
                         std::function<void(const QVariantMap& values)> done) {
    CallLater(bus,
              ServiceCall(service, path, "org.freedesktop.DBus.Properties", "GetAll", {interface}),
              context, [done = std::move(done)](const QDBusMessage& reply) {
                  QVariantMap values;
                  if (Answered(reply)) {
                      const QVariant first = reply.arguments().constFirst();
                      // The map can arrive still marshalled or already as a QVariantMap; both
                      // forms are taken. Without an answer, values stays empty and done still
                      // runs.
                      if (first.canConvert<QDBusArgument>()) {
                          first.value<QDBusArgument>() >> values;
                      } else {
                          values = first.toMap();
                      }
                  }
                  // Only the outer layer of each value is removed, in place. A nested map such as
                  // a bearer's "Stats" can still be marshalled, and its reader has to stream it
                  // out.
                  for (QVariant& value : values) {
                      value = Unwrapped(value);
                  }
                  done(values);
              });
}

bool NmRunning(const QDBusConnection& bus) {
    // The interface pointer is null when there is no bus daemon to ask, so it is tested before it
    // is used below.
    if (!bus.isConnected() || bus.interface() == nullptr) {
        return false;
    }
    // Asks the bus daemon whether the name has an owner, which does not start the service. This is
    // a blocking call, and an error counts as not running.
    const QDBusReply<bool> owned = bus.interface()->isServiceRegistered(NmService);
    return owned.isValid() && owned.value();
}

// Accepts the list marshalled or already converted. An invalid or unrelated value gives an empty
// list, so a failed property read looks the same as a property without paths.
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

namespace {

// One bearer after the other, until one is connected with a speed.
void BearerSpeedLater(const QDBusConnection& bus, QList<QString> bearers, QObject* context,
                      std::function<void(std::int64_t speed)> done) {
    // Ends the chain when no bearer qualified, and also covers a modem that has no bearers at all.
    if (bearers.isEmpty()) {
        done(0);
        return;
    }
    // The list is this call's own copy and gets one shorter each round, so the chain must end.
    const QString bearer = bearers.takeFirst();
    ReadPropertiesLater(
        bus, ModemManagerService, bearer, QString(ModemManagerService) + ".Bearer", context,
        [bus, bearers, context, done = std::move(done)](const QVariantMap& values) mutable {
            QVariantMap stats;
            const QVariant value = values.value("Stats");
            if (value.canConvert<QDBusArgument>()) {
                value.value<QDBusArgument>() >> stats;
            }
            const qlonglong speed = stats.value("downlink-speed").toLongLong();
            // Both conditions are needed: a connected bearer without a speed is passed over. With
            // A disconnected and B connected at 50000000, A's reply leads to a round with only B,
            // and B's reply calls done(50000000).
            if (values.value("Connected").toBool() && speed > 0) {
                done(speed);
                return;
            }
            BearerSpeedLater(bus, bearers, context, std::move(done));
        });
}

} // namespace

void CandidateDeviceLater(const QDBusConnection& bus, const QString& connection, QObject* context,
                          std::function<void(const QString& device)> done) {
    CallLater(bus, NmCall(NmPath, NmInterface, "GetDevices"), context,
              [bus, connection, context, done](const QDBusMessage& reply) {
                  const QList<QString> devices =
                      Answered(reply) ? PathsOf(reply.arguments().constFirst()) : QList<QString>();
                  // With no devices no reply would ever bring the counter to zero, so done has to
                  // be called here.
                  if (devices.isEmpty()) {
                      done({});
                      return;
                  }
                  struct Search {
                      QList<QString> found;
                      qsizetype waiting;
                  };
                  // The replies come after this lambda has returned, so they share the state
                  // through the pointer each callback holds. The counter starts at the full number
                  // of devices before the first call goes out.
                  auto search = std::make_shared<Search>(Search{{}, devices.size()});
                  for (const QString& device : devices) {
                      ReadPropertyLater(
                          bus, NmService, device, NmDeviceInterface, "AvailableConnections",
                          context, [search, connection, device, done](const QVariant& available) {
                              // A device whose property could not be read gives no paths and so
                              // counts as unable to carry the connection.
                              if (PathsOf(available).contains(connection)) {
                                  search->found.append(device);
                              }
                              // Failed reads count down as well, so done runs once, on the last
                              // reply. With three devices the counter goes 2, 1, 0; one match
                              // yields its path, two matches yield an empty string.
                              if (--search->waiting == 0) {
                                  done(search->found.size() == 1 ? search->found.constFirst()
                                                                 : QString());
                              }
                          });
                  }
              });
}

void ModemManagerSpeedLater(const QDBusConnection& bus, const QString& modem, QObject* context,
                            std::function<void(std::int64_t speed)> done) {
    // Other device identifiers do not name a ModemManager object, so no call is made for them. In
    // this case done runs before the function returns, not later from the event loop.
    if (!modem.startsWith("/org/freedesktop/ModemManager1/Modem/")) {
        done(0);
        return;
    }
    ReadPropertyLater(bus, ModemManagerService, modem, QString(ModemManagerService) + ".Modem",
                      "Bearers", context,
                      [bus, context, done = std::move(done)](const QVariant& bearers) mutable {
                          BearerSpeedLater(bus, PathsOf(bearers), context, std::move(done));
                      });
}

// Absent settings or keys read as empty strings, which match no kind, so incomplete settings give
// false.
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
    // Cleared first, so found is empty after an error. The text is written only on failure and
    // keeps its former content on success.
    found.clear();
    if (!NmRunning(bus)) {
        text = "NetworkManager is not running on the system bus.";
        return raserror::CannotOpenPhonebook;
    }
    const QDBusMessage list = CallAndWait(bus, ListCall());
    if (!Answered(list)) {
        text = "NetworkManager did not list its connections: " + list.errorMessage().toStdString();
        return raserror::CannotOpenPhonebook;
    }
    for (const QString& path : PathsOf(list.arguments().constFirst())) {
        const QDBusMessage reply = CallAndWait(bus, SettingsCall(path));
        // A connection that cannot be read or does not dial is skipped; it does not make the whole
        // list fail.
        if (const auto c = DialledConnectionOf(path, reply)) {
            found.push_back(*c);
        }
    }
    return 0;
}

void ListDialledConnectionsLater(const QDBusConnection& bus, QObject* context, ListFunction done) {
    CallLater(bus, ListCall(), context, [bus, context, done](const QDBusMessage& list) {
        if (!Answered(list)) {
            done(raserror::CannotOpenPhonebook, {},
                 "NetworkManager did not list its connections: " +
                     list.errorMessage().toStdString());
            return;
        }
        // All settings are asked for at once; the list keeps NetworkManager's order.
        const QList<QString> paths = PathsOf(list.arguments().constFirst());
        // One slot per path, filled by index, because replies may come in any order. An empty slot
        // stands for a connection that does not dial or could not be read.
        struct Listing {
            std::vector<std::optional<NmConnection>> connections;
            qsizetype waiting;
        };
        auto listing = std::make_shared<Listing>(
            Listing{std::vector<std::optional<NmConnection>>(paths.size()), paths.size()});
        // Drops the empty slots while keeping the order. If replies arrive for paths 2, 0, 1 and
        // path 1 is no dial-up connection, found holds 0 and then 2.
        const auto finish = [listing, done] {
            std::vector<NmConnection> found;
            for (const auto& c : listing->connections) {
                if (c) {
                    found.push_back(*c);
                }
            }
            done(0, found, {});
        };
        // Without paths no reply would trigger finish, so it is called here; the loop below then
        // has nothing to do.
        if (paths.isEmpty()) {
            finish();
        }
        for (qsizetype i = 0; i < paths.size(); ++i) {
            CallLater(bus, SettingsCall(paths[i]), context,
                      [listing, finish, i, path = paths[i]](const QDBusMessage& reply) {
                          // The slot is filled before the countdown, since the last reply runs
                          // finish at once and its own result must be in place.
                          listing->connections[i] = DialledConnectionOf(path, reply);
                          if (--listing->waiting == 0) {
                              finish();
                          }
                      });
        }
    });
}

} // namespace zimo
