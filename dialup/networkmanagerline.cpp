#include "dialup/networkmanagerline.h"

#include <QCoreApplication>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <algorithm>
#include <iterator>

#include "dialup/nmsecretagent.h"
#include "dialup/nmsignalreceiver.h"
#include "dialup/raserrors.h"

namespace zimo {

namespace {

// The dial's steps (rasstate::DialSteps): NetworkManager's states each stand for one.
constexpr auto& Steps = rasstate::DialSteps;
constexpr std::size_t PortOpenedStep = 1;
constexpr std::size_t ConnectedStep = std::size(Steps) - 1;

struct Progress {
    std::uint32_t state;
    std::size_t step; // the last dial step it stands for
};

// The device prepares, the modem dials (or waits for the secrets), PPP comes up and logs
// in while the addresses are configured, and the line is up.
constexpr Progress DeviceProgress[] = {
    {nmstate::DevicePrepare, PortOpenedStep},
    {nmstate::DeviceConfig, 2},
    {nmstate::DeviceNeedAuth, 2},
    {nmstate::DeviceIpConfig, 5},
    {nmstate::DeviceIpCheck, 6},
    {nmstate::DeviceSecondaries, 6},
    {nmstate::DeviceActivated, ConnectedStep},
};

std::string DeviceTypeOf(const std::string& connectionType) {
    return connectionType == "pppoe" ? "PPPoE" : "modem";
}

bool ErrorNamed(const QDBusMessage& reply, const char* tail) {
    return reply.errorName().endsWith(tail);
}

} // namespace

NetworkManagerLine::NetworkManagerLine(QDBusConnection bus, std::string netFolder)
    : bus_(std::move(bus)), counters_(std::move(netFolder)) {}

NetworkManagerLine::~NetworkManagerLine() {
    HangUp(handle_);
}

int NetworkManagerLine::Fail(int error, DialFault fault, std::string text) {
    lastErrorText_ = std::move(text);
    lastFault_ = fault;
    return error;
}

int NetworkManagerLine::EnumEntries(std::vector<std::string>& names, std::size_t capacity) {
    names.clear();
    std::vector<NmConnection> found;
    std::string text;
    if (const int error = ListDialledConnections(bus_, found, text); error != 0) {
        return Fail(error, DialFault::Transient, text);
    }
    for (const NmConnection& c : found) {
        if (names.size() == capacity) {
            return raserror::BufferTooSmall;
        }
        names.push_back(c.id);
    }
    return 0;
}

int NetworkManagerLine::Dial(const DialParams& params, QObject* notifier, DialHandle& handle) {
    std::vector<NmConnection> found;
    std::string text;
    if (ListDialledConnections(bus_, found, text) != 0) {
        return Fail(raserror::DeviceError, DialFault::Transient, text);
    }
    const auto entry = std::find_if(found.begin(), found.end(), [&](const NmConnection& c) {
        return c.id == params.entryName;
    });
    if (entry == found.end()) {
        return Fail(raserror::CannotFindEntry, DialFault::NoEntry,
                    "NetworkManager has no dial-up connection \"" + params.entryName + "\".");
    }
    // The redial number is not used: NetworkManager dials the number of its connection.
    HangUp(handle_);
    entry_ = *entry;
    activePath_.clear();
    devicePath_.clear();
    held_.clear();
    reached_ = 0;
    connected_ = ended_ = false;
    lastErrorText_.clear();
    lastFault_ = DialFault::Unknown;
    counters_.SetInterface({});
    counters_.SetConnectSpeed(0);
    status_ = DialStatus{rasstate::OpenPort, 0, DeviceTypeOf(entry_.type), entry_.id};
    // Known before the dial, its state changes are followed from the first one on.
    LearnDevice(CandidateDevice(bus_, QString::fromStdString(entry_.path)));
    Subscribe();
    if (!params.password.empty()) {
        // Without a password the connection's own secrets stay in use.
        agent_ =
            std::make_unique<NmSecretAgent>(bus_, entry_.path, params.userName, params.password);
        if (!agent_->Register(text)) {
            agent_.reset();
            return Fail(raserror::DeviceError, DialFault::Transient, text);
        }
    }
    handle_ = ++lastHandle_;
    handle = handle_;
    notifier_ = notifier;
    const QDBusPendingCall call = bus_.asyncCall(NmCall(
        NmPath, NmInterface, "ActivateConnection",
        {QVariant::fromValue(QDBusObjectPath(QString::fromStdString(entry_.path))),
         QVariant::fromValue(QDBusObjectPath("/")), QVariant::fromValue(QDBusObjectPath("/"))}));
    auto* watcher = new QDBusPendingCallWatcher(call, &calls_);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, &calls_,
                     [this, h = handle_](QDBusPendingCallWatcher* w) {
                         w->deleteLater();
                         Activated(h, w->reply());
                     });
    Advance(0);
    return 0;
}

void NetworkManagerLine::Subscribe() {
    if (receiver_) {
        return;
    }
    receiver_ = std::make_unique<NmSignalReceiver>();
    receiver_->activeStateChanged = [this](const QDBusMessage& m) { OnActiveState(m); };
    receiver_->deviceStateChanged = [this](const QDBusMessage& m) { OnDeviceState(m); };
    // Any path: the signals that come before NetworkManager names the dial's objects are
    // held until it does.
    bus_.connect(NmService, QString(), NmActiveInterface, "StateChanged", receiver_.get(),
                 SLOT(ActiveStateChanged(QDBusMessage)));
    bus_.connect(NmService, QString(), NmDeviceInterface, "StateChanged", receiver_.get(),
                 SLOT(DeviceStateChanged(QDBusMessage)));
    watcher_ = std::make_unique<QDBusServiceWatcher>(NmService, bus_,
                                                     QDBusServiceWatcher::WatchForUnregistration);
    QObject::connect(watcher_.get(), &QDBusServiceWatcher::serviceUnregistered, watcher_.get(),
                     [this] { OnStopped(); });
}

void NetworkManagerLine::Report(int state, int error) {
    if (error == 0) {
        status_.state = state;
    }
    status_.error = error;
    if (notifier_) {
        QCoreApplication::postEvent(notifier_, new DialNotification(state, error));
    }
}

void NetworkManagerLine::Advance(std::size_t step) {
    if (handle_ == 0 || ended_) {
        return;
    }
    for (; reached_ <= step && reached_ < std::size(Steps); ++reached_) {
        if (reached_ == ConnectedStep) {
            ReadLink();
            connected_ = true;
        }
        Report(Steps[reached_]);
    }
}

void NetworkManagerLine::Activated(DialHandle handle, const QDBusMessage& reply) {
    const bool ok = reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty();
    if (handle != handle_) {
        // Hung up, or dialled again, before NetworkManager answered: this one goes down too.
        if (ok) {
            bus_.send(NmCall(NmPath, NmInterface, "DeactivateConnection",
                             {reply.arguments().constFirst()}));
        }
        return;
    }
    if (ended_) {
        return;
    }
    if (!ok) {
        ActivationRefused(reply);
        return;
    }
    activePath_ = reply.arguments().constFirst().value<QDBusObjectPath>().path();
    LearnDevice(
        FirstPath(ReadProperty(bus_, NmService, activePath_, NmActiveInterface, "Devices")));
    // What came before the answer, in its order; what comes after is in the queue behind it.
    const std::vector<HeldSignal> held = std::move(held_);
    held_.clear();
    for (const HeldSignal& h : held) {
        if (h.active && h.path == activePath_) {
            ActiveState(h.state, h.reason);
        } else if (!h.active && h.path == devicePath_) {
            DeviceState(h.state, h.reason);
        }
    }
}

void NetworkManagerLine::ActivationRefused(const QDBusMessage& reply) {
    std::string text = "NetworkManager did not activate \"" + entry_.id +
                       "\": " + reply.errorMessage().toStdString();
    int error = raserror::DeviceError;
    DialFault fault = DialFault::Transient;
    if (ErrorNamed(reply, ".PermissionDenied")) {
        // Dialling again would be refused again, as a refused login is.
        error = raserror::AuthenticationFailure;
        fault = DialFault::LoginRefused;
        text += " This user may not control network connections (polkit).";
    } else if (ErrorNamed(reply, ".UnknownConnection")) {
        error = raserror::CannotFindEntry;
        fault = DialFault::NoEntry;
    } else if (ErrorNamed(reply, ".UnknownDevice") ||
               ErrorNamed(reply, ".ConnectionNotAvailable")) {
        // No device that can carry the connection: its modem is not there.
        error = raserror::DeviceNotFound;
        fault = DialFault::NoDevice;
    } else if (!NmRunning(bus_)) {
        text = "NetworkManager stopped while it was asked to dial.";
    }
    EndWith(error, fault, text);
}

// The device NetworkManager dials on: it knows best, and the candidate stands in until it
// has said.
void NetworkManagerLine::LearnDevice(const QString& device) {
    if (device.isEmpty() || device == devicePath_) {
        return;
    }
    devicePath_ = device;
    const QString name =
        ReadProperty(bus_, NmService, devicePath_, NmDeviceInterface, "Interface").toString();
    if (!name.isEmpty()) {
        status_.deviceName = name.toStdString();
    }
}

void NetworkManagerLine::ReadLink() {
    LearnDevice(
        FirstPath(ReadProperty(bus_, NmService, activePath_, NmActiveInterface, "Devices")));
    if (devicePath_.isEmpty()) {
        return;
    }
    QString name =
        ReadProperty(bus_, NmService, devicePath_, NmDeviceInterface, "IpInterface").toString();
    if (name.isEmpty()) {
        name =
            ReadProperty(bus_, NmService, devicePath_, NmDeviceInterface, "Interface").toString();
    }
    counters_.SetInterface(name.toStdString());
    const QString modem =
        ReadProperty(bus_, NmService, devicePath_, NmDeviceInterface, "Udi").toString();
    counters_.SetConnectSpeed(ModemManagerSpeed(bus_, modem));
}

void NetworkManagerLine::OnActiveState(const QDBusMessage& signal) {
    const QVariantList args = signal.arguments();
    if (handle_ == 0 || ended_ || args.size() < 2) {
        return;
    }
    if (activePath_.isEmpty()) {
        held_.push_back({true, signal.path(), args.at(0).toUInt(), args.at(1).toUInt()});
    } else if (signal.path() == activePath_) {
        ActiveState(args.at(0).toUInt(), args.at(1).toUInt());
    }
}

void NetworkManagerLine::ActiveState(std::uint32_t state, std::uint32_t reason) {
    if (state == nmstate::ActiveActivating) {
        Advance(PortOpenedStep);
    } else if (state == nmstate::ActiveActivated) {
        Advance(ConnectedStep);
    } else if (state == nmstate::ActiveDeactivating || state == nmstate::ActiveDeactivated) {
        End(NmReasonKind::Active, reason);
    }
}

void NetworkManagerLine::OnDeviceState(const QDBusMessage& signal) {
    const QVariantList args = signal.arguments();
    if (handle_ == 0 || ended_ || args.size() < 3) {
        return;
    }
    if (!devicePath_.isEmpty() && signal.path() == devicePath_) {
        DeviceState(args.at(0).toUInt(), args.at(2).toUInt());
    } else if (activePath_.isEmpty()) {
        held_.push_back({false, signal.path(), args.at(0).toUInt(), args.at(2).toUInt()});
    }
}

void NetworkManagerLine::DeviceState(std::uint32_t state, std::uint32_t reason) {
    if (state == nmstate::DeviceFailed) {
        End(NmReasonKind::Device, reason); // its reason says more than the connection's
        return;
    }
    for (const Progress& p : DeviceProgress) {
        if (p.state == state) {
            Advance(p.step);
        }
    }
}

void NetworkManagerLine::OnStopped() {
    if (handle_ != 0 && !ended_) {
        EndWith(connected_ ? raserror::RemoteDisconnection : raserror::DeviceError,
                DialFault::Transient, "NetworkManager stopped.");
    }
}

void NetworkManagerLine::End(NmReasonKind kind, std::uint32_t reason) {
    if (handle_ == 0 || ended_) {
        return;
    }
    NmFailure f = connected_ ? LineDrop(kind, reason) : DialFailure(kind, reason);
    EndWith(f.error, f.fault, std::move(f.text));
}

void NetworkManagerLine::EndWith(int error, DialFault fault, std::string text) {
    ended_ = true;
    Fail(error, fault, std::move(text));
    agent_.reset();
    if (connected_) {
        // The line dropped: the next status poll finds it gone.
        connected_ = false;
        Report(rasstate::Disconnected);
        status_.error = error;
    } else {
        Report(status_.state, error);
    }
}

int NetworkManagerLine::HangUp(DialHandle handle) {
    if (handle == 0 || handle != handle_) {
        return handle == 0 ? 0 : raserror::NoConnection;
    }
    handle_ = 0;
    notifier_ = nullptr;
    connected_ = false;
    agent_.reset();
    if (!activePath_.isEmpty() && !ended_) {
        const QDBusPendingCall call =
            bus_.asyncCall(NmCall(NmPath, NmInterface, "DeactivateConnection",
                                  {QVariant::fromValue(QDBusObjectPath(activePath_))}));
        auto* watcher = new QDBusPendingCallWatcher(call, &calls_);
        QObject::connect(watcher, &QDBusPendingCallWatcher::finished, &calls_,
                         [this](QDBusPendingCallWatcher* w) {
                             w->deleteLater();
                             if (w->isError()) {
                                 lastErrorText_ = "NetworkManager did not hang up: " +
                                                  w->error().message().toStdString();
                             }
                         });
    }
    activePath_.clear();
    devicePath_.clear();
    held_.clear();
    return 0;
}

int NetworkManagerLine::GetConnectStatus(DialHandle handle, DialStatus& status) {
    if (handle == 0 || handle != handle_) {
        return raserror::NoConnection;
    }
    status = status_;
    return 0;
}

} // namespace zimo
