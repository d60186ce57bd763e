// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/diallayer.h"
#include "tariff/servicetargets.h"

namespace zimo {

class TRasControler;
using RasEvent = std::function<void(TRasControler& sender)>;
using TraceFunction = std::function<void(const std::string& line)>;

// Dials and hangs up one connection through a dial layer and reports each step as an
// event. Dialing is asynchronous: progress arrives through the event loop; the monitor
// polls StatusText once a second, which fires OnDisconnect while there is no line.
// The component keeps its name, misspelt as its trace lines have it ("{Ras Controler}").
class TRasControler final : public ServiceLoginTarget {
public:
    TRasControler(DialLayer& layer, TraceFunction trace);
    ~TRasControler() override;
    TRasControler(const TRasControler&) = delete;
    TRasControler& operator=(const TRasControler&) = delete;

    std::string EntryName;
    std::string PhoneNumber;
    std::string CallbackNumber;
    std::string UserName;
    std::string Password;
    std::string Domain;
    std::string DeviceType;
    std::string DeviceName;

    RasEvent OnConnect;
    RasEvent OnDisconnect;
    RasEvent OnCallBack;
    RasEvent OnAboutToOpenPort;
    RasEvent OnPortOpened;
    RasEvent OnAboutToConnDev;
    RasEvent OnDevConnected;
    RasEvent OnAllDevsConnected;
    RasEvent OnAuthenticate;
    RasEvent OnAuthNotify;
    RasEvent OnAuthRetry;
    RasEvent OnAuthCallBack;
    RasEvent OnAuthChangePassword;
    RasEvent OnAuthProject;
    RasEvent OnAuthLinkSpeed;
    RasEvent OnAuthAck;
    RasEvent OnReAuthenticate;
    RasEvent OnAuthenticated;
    RasEvent OnPrepareforCallback;
    RasEvent OnWaitforModemReset;
    RasEvent OnInteractiveStarted;
    RasEvent OnRetryAuth;
    RasEvent OnPasswordExpired;
    // A notification carried an error code (LastError holds it): the dial has failed.
    RasEvent OnError;

    int Connect();
    int Disconnect();
    std::string StatusText();
    int RefreshStatus();
    int GetEntryNames(std::vector<std::string>& names);

    int ConnectState() const { return connectState_; }
    int LastError() const { return lastError_; }
    // Whether the last failure can clear by itself: the layer's word, else its code's.
    DialFault LastFault() const;
    DialHandle ConnectionHandle() const { return handle_; }
    DialLayer& Layer() { return layer_; }

    // A chosen service hands its login here.
    void SetEntryName(const std::string& entry) override { EntryName = entry; }
    void SetUserName(const std::string& user) override { UserName = user; }
    // The old password is wiped first: a shorter one would leave the rest of it behind.
    void SetPassword(const std::string& password) override;

private:
    class Notifier;
    void Notified(int state, int error);
    void Fire(const RasEvent& event) {
        if (event) {
            event(*this);
        }
    }

    DialLayer& layer_;
    TraceFunction trace_;
    std::unique_ptr<Notifier> notifier_;
    DialHandle handle_ = 0;
    int connectState_ = rasstate::Disconnected;
    int lastError_ = 0;
};

// Hands the request to the layer and wipes the password it carries once Dial returns: by
// then the layer has passed it on, or kept a copy of its own for as long as it needs one.
int DialAndWipe(DialLayer& layer, DialParams& params, QObject* notifier, DialHandle& handle);

// The text of a dial request field cut to its byte limit, never inside a character.
std::string CutToLimit(const std::string& text, std::size_t limit);

} // namespace zimo
