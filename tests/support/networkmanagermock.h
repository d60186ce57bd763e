// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QStringList>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <string>

#include "tests/support/childprocess.h"
#include "tests/support/qtwait.h"

namespace zimo::test {

// A bus daemon of the test program's own that stands in for the system bus. Qt connects to
// the system bus once per program, from DBUS_SYSTEM_BUS_ADDRESS, so there is one such bus
// for the whole program, started before anything asks Qt for the system bus.
class PrivateSystemBus {
public:
    static const PrivateSystemBus& Ensure() {
        static const PrivateSystemBus bus;
        return bus;
    }
    const std::string& address() const { return address_; }
    bool started() const { return !address_.empty(); }

private:
    PrivateSystemBus()
        : daemon_("/usr/bin/dbus-daemon", {"--session", "--nofork", "--print-address=1"}) {
        address_ = daemon_.ReadLine().value_or("");
        if (!address_.empty()) {
            setenv("DBUS_SYSTEM_BUS_ADDRESS", address_.c_str(), 1);
        }
    }
    ChildProcess daemon_;
    std::string address_;
};

// NetworkManager's D-Bus API on the private system bus, served by python-dbusmock with the
// template beside the dial layer's tests (networkmanager_template.py: what its scripts and
// events are).
class NetworkManagerMock {
public:
    static constexpr char Service[] = "org.freedesktop.NetworkManager";

    NetworkManagerMock()
        : bus_((PrivateSystemBus::Ensure(), QDBusConnection::systemBus())),
          process_(std::make_unique<ChildProcess>(
              "/usr/bin/python3",
              std::vector<std::string>{"-m", "dbusmock", "--system", "--template", NM_TEMPLATE,
                                       "-l", "/dev/null"})) {
        ready_ = process_->started() && WaitFor([this] { return Owned(); });
    }
    ~NetworkManagerMock() { Stop(); }
    NetworkManagerMock(const NetworkManagerMock&) = delete;
    NetworkManagerMock& operator=(const NetworkManagerMock&) = delete;

    bool ready() const { return ready_; }

    // Ends the mock, as NetworkManager ends, and waits until its name is free.
    void Stop() {
        if (!process_) {
            return;
        }
        Thaw();
        process_->Signal(SIGTERM);
        process_->WaitForExit();
        process_.reset();
        WaitFor([this] { return !Owned(); });
    }

    // Stops the mock as a hung NetworkManager stops: it takes calls and answers none.
    // Returns once the system has stopped it, which a busy machine may do a little later.
    bool Freeze() {
        process_->Signal(SIGSTOP);
        const std::string stat = "/proc/" + std::to_string(process_->pid()) + "/stat";
        return WaitFor([&] {
            std::ifstream file(stat);
            std::string text((std::istreambuf_iterator<char>(file)), {});
            const auto end = text.rfind(')');
            return end != std::string::npos && text.compare(end, 3, ") T") == 0;
        });
    }
    void Thaw() {
        if (process_) {
            process_->Signal(SIGCONT);
        }
    }

    QString AddConnection(const QString& id, const QString& type, const QString& bluetooth = {}) {
        const QDBusMessage reply = Call("AddDialupConnection", {id, type, bluetooth});
        return reply.arguments().value(0).value<QDBusObjectPath>().path();
    }
    void SetScript(const QString& connection, const QString& script) {
        Call("SetDialScript", {QVariant::fromValue(QDBusObjectPath(connection)), script});
    }
    void Play(const QString& script) { Call("Play", {script}); }
    void RefuseActivations(const QString& name, const QString& message) {
        Call("RefuseActivations", {name, message});
    }
    void AskSecrets(const QString& connection, const QString& setting, uint flags) {
        Call("AskSecrets", {QVariant::fromValue(QDBusObjectPath(connection)), setting, flags});
    }
    void AddModemManagerBearer(qulonglong downlinkSpeed) {
        Call("AddModemManagerBearer", {downlinkSpeed});
    }
    QStringList Events() { return Call("Events").arguments().value(0).toStringList(); }
    // Runs the event loop until an event starts with the text; true when one does.
    bool WaitForEvent(const QString& start) {
        return WaitFor([&] {
            for (const QString& e : Events()) {
                if (e.startsWith(start)) {
                    return true;
                }
            }
            return false;
        });
    }

private:
    bool Owned() const {
        const QDBusReply<bool> owned = bus_.interface()->isServiceRegistered(Service);
        return owned.isValid() && owned.value();
    }
    QDBusMessage Call(const QString& method, const QVariantList& args = {}) {
        QDBusMessage call = QDBusMessage::createMethodCall(Service, "/org/freedesktop",
                                                           "org.freedesktop.DBus.Mock", method);
        call.setArguments(args);
        const QDBusMessage reply = bus_.call(call, QDBus::Block, 5000);
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage)
            << method.toStdString() << ": " << reply.errorMessage().toStdString();
        return reply;
    }

    QDBusConnection bus_;
    std::unique_ptr<ChildProcess> process_;
    bool ready_ = false;
};

} // namespace zimo::test
