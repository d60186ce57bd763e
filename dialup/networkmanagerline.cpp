// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialup/networkmanagerline.h"

#include <QCoreApplication>
#include <QDBusObjectPath>
#include <algorithm>
#include <iterator>

#include "dialup/nmsecretagent.h"
#include "dialup/nmsignalreceiver.h"
#include "platform/raserrors.h"

namespace zimo {

namespace {

// The dial's steps (rasstate::DialSteps): NetworkManager's states each stand for one.
constexpr auto& Steps = rasstate::DialSteps;
// An index into Steps, where counting starts at 0: reaching it reports steps 0 and 1.
constexpr std::size_t PortOpenedStep = 1;
// The last step is special: Advance does not report it itself but leaves that to ReadLink and
// LinkRead.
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

// An empty type, which Dial passes before the connection has been looked up, counts as a modem.
std::string DeviceTypeOf(const std::string& connectionType) {
    return connectionType == "pppoe" ? "PPPoE" : "modem";
}

// Comparing the tail alone makes the match independent of the D-Bus prefix in front of the error's
// short name.
bool ErrorNamed(const QDBusMessage& reply, const char* tail) {
    return reply.errorName().endsWith(tail);
}

} // namespace

NetworkManagerLine::NetworkManagerLine(QDBusConnection bus, std::string netFolder)
    : bus_(std::move(bus)), counters_(std::move(netFolder)) {}

// With nothing dialled handle_ is 0, and HangUp then returns at once.
NetworkManagerLine::~NetworkManagerLine() {
    HangUp(handle_);
}

// Returns the code it was given, so that a caller can record a failure and return it in one
// statement.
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
        // Tested before adding, so exactly capacity names still succeed; with one more, the list
        // keeps the first capacity names and the error tells that it is incomplete.
        if (names.size() == capacity) {
            return raserror::BufferTooSmall;
        }
        names.push_back(c.id);
    }
    return 0;
}

// Nothing here waits for NetworkManager: each step is a call whose answer comes through
// the event loop, and a NetworkManager that does not answer fails the dial once the call
// has had its time-out.
int NetworkManagerLine::Dial(const DialParams& params, QObject* notifier, DialHandle& handle) {
    // Tested before HangUp, so a dial refused here leaves the current one and its handle alone.
    if (!NmRunning(bus_)) { // the bus answers this, not NetworkManager
        return Fail(raserror::DeviceError, DialFault::Transient,
                    "NetworkManager is not running on the system bus.");
    }
    // The redial number is not used: NetworkManager dials the number of its connection.
    HangUp(handle_);
    // Just the name is known so far; Listed replaces this with the full connection, whose path the
    // activation needs.
    entry_ = NmConnection{params.entryName, {}, {}};
    activePath_.clear();
    devicePath_.clear();
    candidate_.clear();
    held_.clear();
    resolved_ = readingLink_ = false;
    reached_ = 0;
    connected_ = ended_ = false;
    lastErrorText_.clear();
    lastFault_ = DialFault::Unknown;
    // The link data of the previous dial is cleared here, and ReadLink supplies the new values.
    counters_.SetInterface({});
    counters_.SetConnectSpeed(0);
    status_ = DialStatus{rasstate::OpenPort, 0, DeviceTypeOf({}), entry_.id};
    agent_.reset();
    if (!params.password.empty()) {
        // Without a password the connection's own secrets stay in use.
        agent_ =
            std::make_unique<NmSecretAgent>(bus_, std::string(), params.userName, params.password);
    }
    // Handles count upwards, so an answer meant for an earlier dial does not match the present one
    // and can be told apart.
    handle_ = ++lastHandle_;
    handle = handle_;
    notifier_ = notifier;
    // Subscribing comes before the first request, so that no state change of this dial is missed.
    Subscribe();
    Advance(0);
    // From here the dial moves from callback to callback: Listed, Prepared, Activate, Activated,
    // Resolved. The 0 returned below means that the dial has begun; later failures arrive through
    // Report.
    ListDialledConnectionsLater(
        bus_, &calls_,
        [this, h = handle_](int error, const std::vector<NmConnection>& found,
                            const std::string& text) { Listed(h, error, found, text); });
    return 0;
}

// Guards the late answers: after a hang-up, a new dial or a failure, callbacks that carry the old
// handle do nothing.
bool NetworkManagerLine::Current(DialHandle handle) const {
    return handle != 0 && handle == handle_ && !ended_;
}

// Looks the entry up by its name among the connections found; the first match wins if two share a
// name.
void NetworkManagerLine::Listed(DialHandle handle, int error,
                                const std::vector<NmConnection>& found, const std::string& text) {
    if (!Current(handle)) {
        return;
    }
    if (error != 0) {
        EndWith(raserror::DeviceError, DialFault::Transient, text);
        return;
    }
    const auto entry = std::find_if(found.begin(), found.end(),
                                    [&](const NmConnection& c) { return c.id == entry_.id; });
    if (entry == found.end()) {
        EndWith(raserror::CannotFindEntry, DialFault::NoEntry,
                "NetworkManager has no dial-up connection \"" + entry_.id + "\".");
        return;
    }
    entry_ = *entry;
    status_.deviceType = DeviceTypeOf(entry_.type);
    // The device it will dial on, in case NetworkManager drops the active connection
    // before it has said which device carries it.
    CandidateDeviceLater(bus_, QString::fromStdString(entry_.path), &calls_,
                         [this, handle](const QString& device) {
                             if (Current(handle)) {
                                 candidate_ = device;
                                 Prepared(handle);
                             }
                         });
}

// Without a password there is no agent and the activation follows directly; otherwise it waits
// until the agent's registration has succeeded.
void NetworkManagerLine::Prepared(DialHandle handle) {
    if (!agent_) {
        Activate(handle);
        return;
    }
    // The agent must be there before NetworkManager asks for the secrets.
    agent_->SetConnection(entry_.path);
    agent_->Register([this, handle](bool ok, const std::string& why) {
        if (!Current(handle)) {
            return;
        }
        if (!ok) {
            EndWith(raserror::DeviceError, DialFault::Transient, why);
            return;
        }
        Activate(handle);
    });
}

// The two "/" paths leave the device and the specific object for NetworkManager to choose.
void NetworkManagerLine::Activate(DialHandle handle) {
    CallLater(bus_,
              NmCall(NmPath, NmInterface, "ActivateConnection",
                     {QVariant::fromValue(QDBusObjectPath(QString::fromStdString(entry_.path))),
                      QVariant::fromValue(QDBusObjectPath("/")),
                      QVariant::fromValue(QDBusObjectPath("/"))}),
              &calls_, [this, handle](const QDBusMessage& reply) { Activated(handle, reply); });
}

// Done on the first dial and kept for later ones. The handlers sort the signals by path, so
// nothing has to be subscribed again for a new dial.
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
    // A NetworkManager that goes away sends no more state changes, so the loss of its bus name is
    // what ends the dial.
    watcher_ = std::make_unique<QDBusServiceWatcher>(NmService, bus_,
                                                     QDBusServiceWatcher::WatchForUnregistration);
    QObject::connect(watcher_.get(), &QDBusServiceWatcher::serviceUnregistered, watcher_.get(),
                     [this] { OnStopped(); });
}

// Keeps the polled status and the posted notifications in step. An error leaves status_.state at
// the last state reached, so a poll can tell how far the dial came.
void NetworkManagerLine::Report(int state, int error) {
    if (error == 0) {
        status_.state = state;
    }
    status_.error = error;
    if (notifier_) {
        // Posting queues the event, so the notifier handles it after the present call has
        // returned, and Qt deletes it afterwards.
        QCoreApplication::postEvent(notifier_, new DialNotification(state, error));
    }
}

// Reports the steps from reached_ up to the given one, so states that NetworkManager skips are
// filled in and repeated ones add nothing. After step 1 reached_ is 2; DeviceConfig then reports
// step 2 and makes it 3, and a following DeviceNeedAuth, also step 2, reports nothing.
void NetworkManagerLine::Advance(std::size_t step) {
    if (handle_ == 0 || ended_) {
        return;
    }
    for (; reached_ <= step && reached_ < std::size(Steps); ++reached_) {
        // reached_ stays here while the link is being read, so a second "activated" signal comes
        // this way again; readingLink_ stops it.
        if (reached_ == ConnectedStep) {
            ReadLink(); // which reports the connection once it knows the link
            return;
        }
        Report(Steps[reached_]);
    }
}

// Takes the answer to ActivateConnection. It compares the handle itself instead of calling
// Current, because an answer that comes too late still needs action.
void NetworkManagerLine::Activated(DialHandle handle, const QDBusMessage& reply) {
    const bool ok = reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty();
    if (handle != handle_) {
        // Hung up, or dialled again, before NetworkManager answered: this one goes down too.
        if (ok) {
            // HangUp could not do this, as it did not yet have the path of the active connection.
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
    // The path by itself is not enough to sort the held signals; the device is needed too, so
    // Resolved waits for this answer.
    ReadPropertyLater(bus_, NmService, activePath_, NmActiveInterface, "Devices", &calls_,
                      [this, handle](const QVariant& devices) {
                          if (Current(handle)) {
                              const QString device = FirstPath(devices);
                              // An active connection that is already gone names no device, and the
                              // candidate found before dialling takes its place, so that the
                              // device's own failure reason can still be matched.
                              Resolved(device.isEmpty() ? candidate_ : device);
                          }
                      });
}

// Turns the D-Bus error into a code and a fault. An error that is not recognised stays a transient
// device error.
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

// NetworkManager has named the dial's active connection and its device (empty when it
// did not say): the state changes held until now are taken in their order.
void NetworkManagerLine::Resolved(const QString& device) {
    devicePath_ = device;
    // Set before the held signals are replayed; from now on new signals are handled directly.
    resolved_ = true;
    if (!devicePath_.isEmpty()) {
        ReadPropertyLater(bus_, NmService, devicePath_, NmDeviceInterface, "Interface", &calls_,
                          [this, h = handle_](const QVariant& name) {
                              if (Current(h) && !name.toString().isEmpty()) {
                                  status_.deviceName = name.toString().toStdString();
                              }
                          });
    }
    // Taken out of held_ first, so the list is already empty while the handlers run. If one of
    // these signals ends the dial, Advance and End ignore the rest.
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

// The link's interface and speed, before the connection is reported: the monitor reads
// the speed when it learns of it.
void NetworkManagerLine::ReadLink() {
    // The connection and its device both announce that they are up, and the link is to be read
    // once.
    if (readingLink_) {
        return;
    }
    readingLink_ = true;
    const DialHandle h = handle_;
    // Without a known device there is nothing to ask: the connection is reported with the empty
    // interface and the speed 0 that Dial set.
    if (devicePath_.isEmpty()) {
        LinkRead(h);
        return;
    }
    ReadPropertiesLater(bus_, NmService, devicePath_, NmDeviceInterface, &calls_,
                        [this, h](const QVariantMap& device) {
                            if (!Current(h)) {
                                return;
                            }
                            // On a PPP link IpInterface names the network interface, such as ppp0,
                            // while Interface can be the modem's port; the second serves when the
                            // first is empty.
                            QString name = device.value("IpInterface").toString();
                            if (name.isEmpty()) {
                                name = device.value("Interface").toString();
                            }
                            counters_.SetInterface(name.toStdString());
                            ModemManagerSpeedLater(bus_, device.value("Udi").toString(), &calls_,
                                                   [this, h](std::int64_t speed) {
                                                       if (Current(h)) {
                                                           counters_.SetConnectSpeed(speed);
                                                           LinkRead(h);
                                                       }
                                                   });
                        });
}

// Reached from ReadLink at once or after two answers, during which the dial may have ended, so the
// handle is tested again.
void NetworkManagerLine::LinkRead(DialHandle handle) {
    if (!Current(handle)) {
        return;
    }
    // From now on End treats a failure as a dropped line instead of a failed dial.
    connected_ = true;
    // One past the last step, so later calls of Advance find nothing left to report.
    reached_ = std::size(Steps);
    Report(rasstate::Connected);
}

// The signal carries the state and then the reason, so two arguments are required.
void NetworkManagerLine::OnActiveState(const QDBusMessage& signal) {
    const QVariantList args = signal.arguments();
    if (handle_ == 0 || ended_ || args.size() < 2) {
        return;
    }
    if (!resolved_) {
        // Until the paths are known it cannot be told whether the signal belongs to this dial, so
        // it is kept with its path.
        held_.push_back({true, signal.path(), args.at(0).toUInt(), args.at(1).toUInt()});
    } else if (signal.path() == activePath_) {
        ActiveState(args.at(0).toUInt(), args.at(1).toUInt());
    }
}

// Both the going down and the gone state end the dial; the first to arrive sets ended_, and the
// other is ignored.
void NetworkManagerLine::ActiveState(std::uint32_t state, std::uint32_t reason) {
    if (state == nmstate::ActiveActivating) {
        Advance(PortOpenedStep);
    } else if (state == nmstate::ActiveActivated) {
        Advance(ConnectedStep);
    } else if (state == nmstate::ActiveDeactivating || state == nmstate::ActiveDeactivated) {
        End(NmReasonKind::Active, reason);
    }
}

// A device's signal carries the new state, the old state and the reason, which is why the reason
// is argument 2 and not 1 as for an active connection.
void NetworkManagerLine::OnDeviceState(const QDBusMessage& signal) {
    const QVariantList args = signal.arguments();
    if (handle_ == 0 || ended_ || args.size() < 3) {
        return;
    }
    if (!resolved_) {
        held_.push_back({false, signal.path(), args.at(0).toUInt(), args.at(2).toUInt()});
    } else if (!devicePath_.isEmpty() && signal.path() == devicePath_) {
        DeviceState(args.at(0).toUInt(), args.at(2).toUInt());
    }
}

void NetworkManagerLine::DeviceState(std::uint32_t state, std::uint32_t reason) {
    if (state == nmstate::DeviceFailed) {
        End(NmReasonKind::Device, reason); // its reason says more than the connection's
        return;
    }
    // States that are not in the table, such as a disconnected device, move nothing here.
    for (const Progress& p : DeviceProgress) {
        if (p.state == state) {
            Advance(p.step);
        }
    }
}

void NetworkManagerLine::OnStopped() {
    if (handle_ != 0 && !ended_) {
        // The same event is a lost line once connected and a failed dial before that.
        EndWith(connected_ ? raserror::RemoteDisconnection : raserror::DeviceError,
                DialFault::Transient, "NetworkManager stopped.");
    }
}

// The first cause to arrive counts: when the device fails and its connection then goes down, the
// second call changes nothing.
void NetworkManagerLine::End(NmReasonKind kind, std::uint32_t reason) {
    if (handle_ == 0 || ended_) {
        return;
    }
    NmFailure f = connected_ ? LineDrop(kind, reason) : DialFailure(kind, reason);
    EndWith(f.error, f.fault, std::move(f.text));
}

// Keeps handle_, so that GetConnectStatus still gives the error until the caller hangs up or dials
// again.
void NetworkManagerLine::EndWith(int error, DialFault fault, std::string text) {
    ended_ = true;
    Fail(error, fault, std::move(text));
    agent_.reset();
    if (connected_) {
        // The line dropped: the next status poll finds it gone.
        connected_ = false;
        Report(rasstate::Disconnected);
        // Written after Report, which sets status_.error itself and would overwrite the cause of
        // the drop.
        status_.error = error;
    } else {
        // The state passed on is the last one reached, now together with the error.
        Report(status_.state, error);
    }
}

// Handle 0 counts as success, which lets Dial and the destructor call this freely; a handle that
// is not the current one gives NoConnection and leaves the running dial alone.
int NetworkManagerLine::HangUp(DialHandle handle) {
    if (handle == 0 || handle != handle_) {
        return handle == 0 ? 0 : raserror::NoConnection;
    }
    // Cleared first, so that answers still under way no longer match; an activation among them is
    // then taken down by Activated.
    handle_ = 0;
    notifier_ = nullptr;
    connected_ = false;
    agent_.reset();
    // An ended dial has nothing left to take down, and an empty path means that the activation has
    // not been answered yet.
    if (!activePath_.isEmpty() && !ended_) {
        CallLater(bus_,
                  NmCall(NmPath, NmInterface, "DeactivateConnection",
                         {QVariant::fromValue(QDBusObjectPath(activePath_))}),
                  &calls_, [this](const QDBusMessage& reply) {
                      // The answer comes after this method has returned 0, so a refusal shows up
                      // in the error text and not in the return value.
                      if (reply.type() == QDBusMessage::ErrorMessage) {
                          lastErrorText_ = "NetworkManager did not hang up: " +
                                           reply.errorMessage().toStdString();
                      }
                  });
    }
    activePath_.clear();
    devicePath_.clear();
    held_.clear();
    resolved_ = readingLink_ = false;
    return 0;
}

// Copies the status kept by the signal handlers without asking the bus, so frequent polling costs
// little.
int NetworkManagerLine::GetConnectStatus(DialHandle handle, DialStatus& status) {
    if (handle == 0 || handle != handle_) {
        return raserror::NoConnection;
    }
    status = status_;
    return 0;
}

} // namespace zimo
