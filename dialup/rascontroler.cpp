// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialup/rascontroler.h"

#include "platform/secretmemory.h"

namespace zimo {

namespace {

// Drives one dial through the layer and turns its queued notifications into the events a program
// assigns. Connect builds a request and passes the layer a Notifier; each notification then
// reaches Notified, which looks the state up in States and fires the matching event. StatusText
// works the other way: it asks the layer for the current state and takes its text from the same
// table. Both paths share handle_, where 0 means no line, as well as connectState_ and lastError_.
// Disconnect clears the handle and retires the Notifier, so the next Connect starts with a new
// one.
constexpr std::size_t MaxEntries = 20;

// The event is a pointer to a member, not a handler, so one constant table serves any controller
// and the handler is looked up when the state arrives.
struct StateRow {
    int state;
    RasEvent TRasControler::*event;
    const char* trace; // sent just before the event, and only when it is assigned
    const char* text;
};

// A row with a null event gives text alone. Disconnected is one: a notification of it fires
// nothing, and OnDisconnect comes from StatusText.
const StateRow States[] = {
    {rasstate::OpenPort, &TRasControler::OnAboutToOpenPort, nullptr, "Opening Port"},
    {rasstate::PortOpened, &TRasControler::OnPortOpened, "{Ras Controler} - Opened Port",
     "portopen"},
    // The text of this state is built from the device.
    {rasstate::ConnectDevice, &TRasControler::OnAboutToConnDev, nullptr, nullptr},
    // "Connetced" is the trace line the trace viewer's users know: keep it misspelt.
    {rasstate::DeviceConnected, &TRasControler::OnDevConnected,
     "{Ras Controler} - Connetced Device", "deviceconnected"},
    {rasstate::AllDevicesConnected, &TRasControler::OnAllDevsConnected, nullptr,
     "All Required Devices Connected"},
    {rasstate::Authenticate, &TRasControler::OnAuthenticate, nullptr,
     "Validating User/Password/domain"},
    {rasstate::AuthNotify, &TRasControler::OnAuthNotify, nullptr, "Authentication Notification"},
    {rasstate::AuthRetry, &TRasControler::OnAuthRetry, nullptr, ""},
    {rasstate::AuthCallback, &TRasControler::OnAuthCallBack, nullptr, "Authentication Call Back"},
    {rasstate::AuthChangePassword, &TRasControler::OnAuthChangePassword, nullptr, ""},
    {rasstate::AuthProject, &TRasControler::OnAuthProject, nullptr, "Project"},
    {rasstate::AuthLinkSpeed, &TRasControler::OnAuthLinkSpeed, nullptr, "Calculating Link speed"},
    {rasstate::AuthAck, &TRasControler::OnAuthAck, nullptr, "Authentication acknowledged"},
    {rasstate::ReAuthenticate, &TRasControler::OnReAuthenticate, nullptr, "Reauthenticating"},
    {rasstate::Authenticated, &TRasControler::OnAuthenticated, nullptr, "Login Authenticated"},
    {rasstate::PrepareForCallback, &TRasControler::OnPrepareforCallback, nullptr,
     "Preparing for Callback"},
    {rasstate::WaitForModemReset, &TRasControler::OnWaitforModemReset, nullptr,
     "Waiting for Modem Reset"},
    {rasstate::WaitForCallback, &TRasControler::OnCallBack, nullptr, "Waiting for Callback"},
    {rasstate::Interactive, &TRasControler::OnInteractiveStarted, nullptr, ""},
    {rasstate::RetryAuthentication, &TRasControler::OnRetryAuth, nullptr, ""},
    {rasstate::CallbackSetByCaller, nullptr, nullptr, ""},
    {rasstate::PasswordExpired, &TRasControler::OnPasswordExpired, nullptr, ""},
    {rasstate::Connected, &TRasControler::OnConnect, "{Ras Controler} - Connected", "connected"},
    {rasstate::Disconnected, nullptr, nullptr, "disconnect"},
};

// Null for a state without a row: Notified then fires nothing and StatusText returns an empty
// text.
const StateRow* RowOf(int state) {
    for (const auto& row : States) {
        if (row.state == state) {
            return &row;
        }
    }
    return nullptr;
}

} // namespace

// Stands in for the hidden window that receives the dial notifications: it lives from
// a Connect to the next Disconnect, and notifications still queued for it when it goes
// are dropped with it.
class TRasControler::Notifier final : public QObject {
public:
    explicit Notifier(TRasControler& owner) : owner_(&owner) {}
    bool event(QEvent* e) override {
        if (e->type() != DialNotification::Kind()) {
            return QObject::event(e);
        }
        // The owner is null once Retire has run; the notification still counts as handled but goes
        // nowhere.
        if (owner_ != nullptr) {
            const auto* n = static_cast<DialNotification*>(e);
            owner_->Notified(n->state, n->error);
        }
        return true;
    }
    // A hang-up may come from a handler that this notifier is running, so it is not
    // deleted at once: it ignores what is still queued for it and goes with the loop.
    static void Retire(std::unique_ptr<Notifier> notifier) {
        // Empty when Disconnect runs twice or before a Connect. Ownership is released before
        // deleteLater, or the unique_ptr would delete the object as well.
        if (notifier) {
            notifier->owner_ = nullptr;
            notifier.release()->deleteLater();
        }
    }

private:
    TRasControler* owner_;
};

// The size check makes text[limit] a valid byte, the first one to be cut off. With "aé" (61 C3 A9)
// and a limit of 2, text[2] is A9, a continuation byte, so the end moves back to 1 and "a"
// remains.
std::string CutToLimit(const std::string& text, std::size_t limit) {
    if (text.size() <= limit) {
        return text;
    }
    std::size_t end = limit;
    // Step back over UTF-8 continuation bytes so no character is cut in half.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
        --end;
    }
    return text.substr(0, end);
}

// The wipe runs when the local leaves scope, after the result of Dial is known. It empties the
// request's copy; the controller's Password stays for a redial.
int DialAndWipe(DialLayer& layer, DialParams& params, QObject* notifier, DialHandle& handle) {
    const WipeOnExit wipe(params.password);
    return layer.Dial(params, notifier, handle);
}

TRasControler::TRasControler(DialLayer& layer, TraceFunction trace)
    : layer_(layer), trace_(std::move(trace)) {}

// Retiring the notifier first keeps notifications still in the queue from reaching a destroyed
// controller.
TRasControler::~TRasControler() {
    Notifier::Retire(std::move(notifier_));
    WipeText(Password);
}

// The argument must not be Password itself, since that is wiped before the copy is made.
void TRasControler::SetPassword(const std::string& password) {
    WipeText(Password);
    Password = password;
}

// Returns 0 when the layer has accepted the dial, not when the line is up; later failures come
// through OnError. A line still held is hung up first, which also drops its queued notifications.
int TRasControler::Connect() {
    trace_("{Ras Controler} - Request Connection");
    if (handle_ != 0) {
        Disconnect();
    }
    if (!notifier_) {
        notifier_ = std::make_unique<Notifier>(*this);
    }
    // Values are matched to the fields by position. The limits count bytes: a Domain of 20 ASCII
    // letters loses its last 5.
    DialParams params{CutToLimit(EntryName, 256),      CutToLimit(PhoneNumber, 128),
                      CutToLimit(CallbackNumber, 128), CutToLimit(UserName, 256),
                      CutToLimit(Password, 256),       CutToLimit(Domain, 15)};
    // A layer that refuses the dial without setting the handle leaves 0 here, which the other
    // methods read as no line.
    handle_ = 0;
    lastError_ = DialAndWipe(layer_, params, notifier_.get(), handle_);
    return lastError_;
}

// Returns the layer's hang-up code, or 0 without a line. The handle is given up whatever that code
// is, and a notifier left by a refused dial is retired too.
int TRasControler::Disconnect() {
    int result = 0;
    if (handle_ != 0) {
        trace_("{Ras Controler} - Request Disconnection");
        result = layer_.HangUp(handle_);
    }
    handle_ = 0;
    Notifier::Retire(std::move(notifier_));
    return result;
}

void TRasControler::Notified(int state, int error) {
    if (handle_ == 0) {
        return;
    }
    // lastError_ is set before OnError fires so the handler can read it. The handle is kept, so a
    // failed dial still needs Disconnect or a new Connect.
    if (error != 0) {
        lastError_ = error;
        Fire(OnError); // the state stays the last one reached
        return;
    }
    // Keeps the low 16 bits, the part the table is keyed by: 0x12000 becomes 0x2000, which is
    // 8192, Connected.
    connectState_ = state & 0xFFFF;
    const StateRow* row = RowOf(connectState_);
    if (row == nullptr || row->event == nullptr || !(this->*(row->event))) {
        return;
    }
    if (row->trace != nullptr) {
        trace_(row->trace);
    }
    // The handler may Connect or Disconnect; nothing here is used after it.
    Fire(this->*(row->event));
}

// SimulatedLine sets its fault to Unknown when it accepts a dial, so from then until a failure the
// answer is derived from lastError_.
DialFault TRasControler::LastFault() const {
    const DialFault fault = layer_.LastFault();
    return fault != DialFault::Unknown ? fault : raserror::FaultOf(lastError_);
}

// The result is the error carried inside the status, not the code of the query. A failed query
// gives 0 and leaves the state and device texts as they were.
int TRasControler::RefreshStatus() {
    if (handle_ == 0) {
        return 0;
    }
    DialStatus status;
    status.error = 0;
    lastError_ = layer_.GetConnectStatus(handle_, status);
    if (lastError_ == 0) {
        DeviceName = status.deviceName;
        DeviceType = status.deviceType;
        connectState_ = status.state & 0xFFFF;
    } else {
        status.error = 0;
    }
    lastError_ = status.error;
    return lastError_;
}

// Meant to be polled: OnDisconnect fires on each call that finds no line or a Disconnected state,
// not once per hang-up.
std::string TRasControler::StatusText() {
    if (handle_ == 0) {
        Fire(OnDisconnect);
        return "disconnect";
    }
    RefreshStatus();
    if (connectState_ == rasstate::Disconnected) {
        Fire(OnDisconnect);
    }
    // This state has a null text in the table; the sentence uses the device names RefreshStatus
    // has just stored.
    if (connectState_ == rasstate::ConnectDevice) {
        return "Using Device: " + DeviceName + " - " + DeviceType;
    }
    const StateRow* row = RowOf(connectState_);
    return row != nullptr && row->text != nullptr ? row->text : "";
}

// Replaces the contents of names and overwrites lastError_, so read a dial's error before calling
// this.
int TRasControler::GetEntryNames(std::vector<std::string>& names) {
    names.clear();
    std::vector<std::string> found;
    lastError_ = layer_.EnumEntries(found, MaxEntries);
    // BufferTooSmall still brings usable names: from 25 entries the first 20 are kept and 603 is
    // returned. Other errors leave the list empty.
    if (lastError_ == 0 || lastError_ == raserror::BufferTooSmall) {
        for (std::size_t i = 0; i < found.size() && i < MaxEntries; ++i) {
            if (!found[i].empty()) {
                names.push_back(found[i]);
            }
        }
    }
    return lastError_;
}

} // namespace zimo
