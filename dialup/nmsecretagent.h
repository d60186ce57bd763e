// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <functional>
#include <string>

namespace zimo {

// Hands the service's login to NetworkManager as the secrets of the one connection being
// dialled. It answers NetworkManager itself only, never stores a secret, and goes with the
// dial: the destructor unregisters it and wipes its copy of the password.
class NmSecretAgent final : public QDBusVirtualObject {
public:
    static constexpr char Path[] = "/org/freedesktop/NetworkManager/SecretAgent";
    static constexpr char Interface[] = "org.freedesktop.NetworkManager.SecretAgent";

    NmSecretAgent(QDBusConnection bus, const std::string& connectionPath,
                  const std::string& userName, const std::string& password);
    ~NmSecretAgent() override;
    NmSecretAgent(const NmSecretAgent&) = delete;
    NmSecretAgent& operator=(const NmSecretAgent&) = delete;

    // The connection it answers for, once the dial has found it.
    void SetConnection(const std::string& connectionPath);
    // Puts the agent on the bus and asks NetworkManager to use it, without waiting for the
    // answer: done learns whether it could, with a sentence when not.
    void Register(std::function<void(bool ok, const std::string& text)> done);

    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

private:
    // secret: the copy of the password in the answer, for the caller to wipe once sent.
    QDBusMessage Answer(const QDBusMessage& call, QString& secret) const;
    QDBusMessage Secrets(const QDBusMessage& call, QString& secret) const;
    bool FromNetworkManager(const QDBusMessage& call) const;

    QDBusConnection bus_;
    QString connectionPath_;
    std::string userName_;
    std::string password_;
    bool onBus_ = false;
    bool asked_ = false; // NetworkManager was asked to use it, and may have done so
};

} // namespace zimo
