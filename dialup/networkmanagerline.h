// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QObject>
#include <QPointer>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dialup/nmbus.h"
#include "dialup/nmreasons.h"
#include "dialup/sysfscounters.h"
#include "platform/diallayer.h"

namespace zimo {

class NmSecretAgent;
class NmSignalReceiver;

// Dials NetworkManager's dial-up connections over its D-Bus API on the system bus: the
// entries are its mobile-broadband, PPPoE and Bluetooth dial-up connections, a dial
// activates one, and the state changes of the active connection and its device become the
// dial states. The service's password reaches NetworkManager only through a secret agent
// that lives while the dial does.
class NetworkManagerLine final : public DialLayer {
public:
    explicit NetworkManagerLine(QDBusConnection bus = QDBusConnection::systemBus(),
                                std::string netFolder = "/sys/class/net/");
    ~NetworkManagerLine() override;
    NetworkManagerLine(const NetworkManagerLine&) = delete;
    NetworkManagerLine& operator=(const NetworkManagerLine&) = delete;

    int Dial(const DialParams& params, QObject* notifier, DialHandle& handle) override;
    int HangUp(DialHandle handle) override;
    int GetConnectStatus(DialHandle handle, DialStatus& status) override;
    int EnumEntries(std::vector<std::string>& names, std::size_t capacity) override;
    TrafficCounters& Traffic() override { return counters_; }
    std::string LastErrorText() const override { return lastErrorText_; }
    DialFault LastFault() const override { return lastFault_; }

private:
    int Fail(int error, DialFault fault, std::string text);
    void Report(int state, int error = 0);
    void Advance(std::size_t step);
    bool Current(DialHandle handle) const;
    void Listed(DialHandle handle, int error, const std::vector<NmConnection>& found,
                const std::string& text);
    void Prepared(DialHandle handle);
    void Activate(DialHandle handle);
    void Activated(DialHandle handle, const QDBusMessage& reply);
    void ActivationRefused(const QDBusMessage& reply);
    void Resolved(const QString& device);
    void ActiveState(std::uint32_t state, std::uint32_t reason);
    void DeviceState(std::uint32_t state, std::uint32_t reason);
    void OnActiveState(const QDBusMessage& signal);
    void OnDeviceState(const QDBusMessage& signal);
    void OnStopped();
    void End(NmReasonKind kind, std::uint32_t reason);
    void EndWith(int error, DialFault fault, std::string text);
    void ReadLink();
    void LinkRead(DialHandle handle);
    void Subscribe();

    // A state change that came before NetworkManager named the dial's objects.
    struct HeldSignal {
        bool active; // of an active connection, else of a device
        QString path;
        std::uint32_t state;
        std::uint32_t reason;
    };

    QDBusConnection bus_;
    SysfsTrafficCounters counters_;
    std::unique_ptr<NmSignalReceiver> receiver_;
    std::unique_ptr<QDBusServiceWatcher> watcher_;
    std::unique_ptr<NmSecretAgent> agent_;
    QObject calls_; // owns the watchers of calls still out
    QPointer<QObject> notifier_;
    DialHandle handle_ = 0;
    DialHandle lastHandle_ = 0;
    DialStatus status_;
    NmConnection entry_;
    QString activePath_; // the active connection of this dial, once NetworkManager named it
    QString devicePath_;
    QString candidate_; // the device that can carry the entry, as NetworkManager lists it
    std::vector<HeldSignal> held_;
    bool resolved_ = false;    // the dial's objects are known, and what was held is taken
    bool readingLink_ = false; // the line is up, and its interface and speed are being read
    std::size_t reached_ = 0;  // steps of the dial reported so far
    bool connected_ = false;
    bool ended_ = false;
    std::string lastErrorText_;
    DialFault lastFault_ = DialFault::Unknown;
};

} // namespace zimo
