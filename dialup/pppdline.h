// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>
#include <QProcess>
#include <memory>
#include <string>
#include <vector>

#include "dialup/sysfscounters.h"
#include "platform/diallayer.h"

namespace zimo {

// Dials through pppd: the entries are the peers in the peers folder, a dial runs
// "pppd call ENTRY nodetach", and the progress is read from pppd's own log lines. The
// password only ever travels through a pipe to the passwordfd plugin.
class PppdLine final : public DialLayer {
public:
    explicit PppdLine(std::string peersFolder = "/etc/ppp/peers/", std::string program = "pppd",
                      int hangUpGraceMilliseconds = 3000);
    ~PppdLine() override;

    int Dial(const DialParams& params, QObject* notifier, DialHandle& handle) override;
    int HangUp(DialHandle handle) override;
    int GetConnectStatus(DialHandle handle, DialStatus& status) override;
    int EnumEntries(std::vector<std::string>& names, std::size_t capacity) override;
    TrafficCounters& Traffic() override { return counters_; }
    std::string LastErrorText() const override { return lastErrorText_; }
    DialFault LastFault() const override { return lastFault_; }

    // The peers pppd can call: regular files, without dot files and editor backups.
    std::vector<std::string> Peers() const;
    // The process of the current dial, 0 when none (for a look at its surroundings).
    qint64 ProcessId() const;

private:
    int Fail(int error, DialFault fault, std::string text);
    void Report(int state, int error = 0);
    void OnOutput();
    void OnFinished(int exitCode, QProcess::ExitStatus status);
    void HandleLine(const std::string& line);

    std::string peersFolder_;
    std::string program_;
    int graceMilliseconds_;
    SysfsTrafficCounters counters_;
    std::unique_ptr<QProcess> process_;
    QObject endings_; // owns the processes hung up and still ending
    QPointer<QObject> notifier_;
    DialHandle handle_ = 0;
    DialHandle lastHandle_ = 0;
    DialStatus status_;
    bool connected_ = false;
    bool failed_ = false;
    int chatError_ = 0;
    std::string pending_; // output not yet ended by a line break
    std::string lastErrorText_;
    DialFault lastFault_ = DialFault::Unknown;
};

} // namespace zimo
