// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialup/nmsecretagent.h"

#include <QDBusConnectionInterface>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusReply>

#include "dialup/nmbus.h"
#include "platform/secretmemory.h"

namespace zimo {

namespace {

// Puts an object on the bus that answers NetworkManager's request for secrets with the login of
// one connection. Register first exports the object and then asks the agent manager to use it; the
// destructor withdraws both. An incoming call goes from handleMessage to Answer, which checks the
// sender before it looks at the method name, and a GetSecrets goes on to Secrets. The copy of the
// password made for the reply comes back through the secret parameter, so that handleMessage can
// wipe it after sending.
constexpr char AgentManagerPath[] = "/org/freedesktop/NetworkManager/AgentManager";
constexpr char AgentManagerInterface[] = "org.freedesktop.NetworkManager.AgentManager";
constexpr char Identifier[] = "zimo.dialup";
constexpr char ErrorPrefix[] = "org.freedesktop.NetworkManager.SecretAgent.";
// NM_SECRET_AGENT_GET_SECRETS_FLAG_REQUEST_NEW: the secrets given before were refused.
constexpr uint RequestNew = 0x2;

QString ErrorName(const char* name) {
    return QString(ErrorPrefix) + name;
}

// The settings whose "password" is the login of a dialled line.
bool HoldsTheLogin(const QString& setting) {
    return setting == "gsm" || setting == "cdma" || setting == "pppoe";
}

} // namespace

NmSecretAgent::NmSecretAgent(QDBusConnection bus, const std::string& connectionPath,
                             const std::string& userName, const std::string& password)
    : bus_(std::move(bus)), connectionPath_(QString::fromStdString(connectionPath)),
      userName_(userName), password_(password) {
    // Qt can only marshal the nested map once its type is registered, and Secrets puts an
    // NmSettings into its reply, so this has to happen before the first request.
    qDBusRegisterMetaType<NmSettings>();
}

NmSecretAgent::~NmSecretAgent() {
    // The flag stays set when NetworkManager refuses the agent, so Unregister may also go out for
    // one it never took. Nobody waits for the answer: send returns at once.
    if (asked_) {
        // Also while its registration is still on its way: it must not outlive the dial.
        bus_.send(NmCall(AgentManagerPath, AgentManagerInterface, "Unregister"));
    }
    if (onBus_) {
        bus_.unregisterObject(Path);
    }
    // Only the agent's own copy is wiped; the string given to the constructor stays with its
    // owner.
    WipeText(password_);
}

void NmSecretAgent::SetConnection(const std::string& connectionPath) {
    connectionPath_ = QString::fromStdString(connectionPath);
}

void NmSecretAgent::Register(std::function<void(bool ok, const std::string& text)> done) {
    // The object must be on the bus before the Register call goes out, since NetworkManager may
    // call it as soon as it knows the agent.
    onBus_ = bus_.registerVirtualObject(Path, this);
    if (!onBus_) {
        // Here done runs before Register returns, so a caller must be ready for an answer during
        // the call itself. asked_ stays false, and the destructor then sends no Unregister.
        done(false, "The secret agent could not be put on the system bus: " +
                        bus_.lastError().message().toStdString());
        return;
    }
    asked_ = true;
    CallLater(bus_,
              NmCall(AgentManagerPath, AgentManagerInterface, "Register", {QString(Identifier)}),
              this, [done = std::move(done)](const QDBusMessage& reply) {
                  // An error reply has another message type, so only a real method return counts
                  // as accepted.
                  const bool ok = reply.type() == QDBusMessage::ReplyMessage;
                  done(ok, ok ? std::string()
                              : "NetworkManager did not take the secret agent "
                                "for the password: " +
                                    reply.errorMessage().toStdString());
              });
}

// Bus tools read this description. Its signature for GetSecrets must agree with what Secrets
// unpacks: five inputs, with the path second, the setting name third and the flags fifth.
QString NmSecretAgent::introspect(const QString&) const {
    return "<interface name=\"org.freedesktop.NetworkManager.SecretAgent\">"
           "<method name=\"GetSecrets\"><arg name=\"connection\" type=\"a{sa{sv}}\" "
           "direction=\"in\"/><arg name=\"connection_path\" type=\"o\" direction=\"in\"/>"
           "<arg name=\"setting_name\" type=\"s\" direction=\"in\"/><arg name=\"hints\" "
           "type=\"as\" direction=\"in\"/><arg name=\"flags\" type=\"u\" direction=\"in\"/>"
           "<arg name=\"secrets\" type=\"a{sa{sv}}\" direction=\"out\"/></method>"
           "<method name=\"CancelGetSecrets\"><arg name=\"connection_path\" type=\"o\" "
           "direction=\"in\"/><arg name=\"setting_name\" type=\"s\" direction=\"in\"/></method>"
           "<method name=\"SaveSecrets\"><arg name=\"connection\" type=\"a{sa{sv}}\" "
           "direction=\"in\"/><arg name=\"connection_path\" type=\"o\" direction=\"in\"/>"
           "</method><method name=\"DeleteSecrets\"><arg name=\"connection\" "
           "type=\"a{sa{sv}}\" direction=\"in\"/><arg name=\"connection_path\" type=\"o\" "
           "direction=\"in\"/></method></interface>";
}

bool NmSecretAgent::handleMessage(const QDBusMessage& message, const QDBusConnection& connection) {
    // False tells Qt that the message was not handled here, which leaves calls to other interfaces
    // to Qt.
    if (message.type() != QDBusMessage::MethodCallMessage || message.interface() != Interface) {
        return false;
    }
    // Stays empty unless Secrets hands out the login. The wipe comes after the send, because the
    // reply needs the text until then.
    QString secret;
    connection.send(Answer(message, secret));
    WipeText(secret);
    return true;
}

// Compares the caller's unique bus name with the present owner of NetworkManager's name: a call
// from ":1.7" passes only while ":1.7" owns it. The owner is asked for on each call, so a
// restarted NetworkManager is recognised under its new unique name. With no owner or an empty
// sender the result is false.
bool NmSecretAgent::FromNetworkManager(const QDBusMessage& call) const {
    const QDBusReply<QString> owner = bus_.interface()->serviceOwner(NmService);
    return owner.isValid() && !call.service().isEmpty() && call.service() == owner.value();
}

QDBusMessage NmSecretAgent::Answer(const QDBusMessage& call, QString& secret) const {
    if (!FromNetworkManager(call)) {
        return call.createErrorReply(ErrorName("PermissionDenied"),
                                     "Only NetworkManager may ask this agent.");
    }
    const QString method = call.member();
    if (method == "GetSecrets") {
        return Secrets(call, secret);
    }
    if (method == "CancelGetSecrets" || method == "SaveSecrets" || method == "DeleteSecrets") {
        return call.createReply(); // it answers at once and keeps nothing to save or delete
    }
    return call.createErrorReply(QDBusError::UnknownMethod, "No such method.");
}

QDBusMessage NmSecretAgent::Secrets(const QDBusMessage& call, QString& secret) const {
    const QVariantList args = call.arguments();
    // The count is checked first because the at() calls below need the arguments to exist.
    if (args.size() != 5) {
        return call.createErrorReply(QDBusError::InvalidArgs, "GetSecrets takes five arguments.");
    }
    const QString path = args.at(1).value<QDBusObjectPath>().path();
    const QString setting = args.at(2).toString();
    if (path != connectionPath_ || !HoldsTheLogin(setting)) {
        return call.createErrorReply(ErrorName("NoSecrets"), "Not a connection Zimo dials.");
    }
    // Only this one bit counts: flags 3 contain 0x2 and end here, while flags 1 go on to the
    // password.
    if ((args.at(4).toUInt() & RequestNew) != 0) {
        // The password was refused; asking again would only give the same one.
        return call.createErrorReply(ErrorName("UserCanceled"), "The service's login was refused.");
    }
    secret = QString::fromStdString(password_);
    QVariantMap secrets{{"password", secret}};
    // Without a user name the key is left out, rather than sent with an empty value.
    if (!userName_.empty()) {
        secrets.insert("username", QString::fromStdString(userName_));
    }
    // The reply is a map of maps keyed by the setting that was asked for, such as "gsm" holding
    // "password" and perhaps "username".
    return call.createReply(QVariant::fromValue(NmSettings{{setting, secrets}}));
}

} // namespace zimo
