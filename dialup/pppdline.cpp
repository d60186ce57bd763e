// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialup/pppdline.h"

#include <QCoreApplication>
#include <QTimer>
#include <algorithm>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "dialup/pppdlog.h"
#include "platform/files.h"
#include "platform/raserrors.h"

namespace zimo {

namespace {

// Runs one pppd process per dial and turns its output and its exit into the dial layer's states,
// errors and texts. Dial checks the peer and the parameters, hangs up an earlier call and starts
// the process; after that Qt's signals drive OnOutput, HandleLine and OnFinished, so progress
// needs a running event loop. Report keeps status_ for polling and posts the same step to the
// notifier. HangUp moves a process to endings_, where it gets time to end, and the destructor
// waits for those still there.
constexpr int PasswordFd = 3;

// Left-over copies would otherwise show up as entries of their own: "isp~", "isp.bak" and
// "isp.dpkg-old" are skipped, "isp" is kept.
bool IsBackupOrHidden(const std::string& name) {
    auto endsWith = [&](std::string_view tail) {
        // The size test must come first: for a name shorter than the tail the unsigned subtraction
        // would wrap, and compare would throw.
        return name.size() >= tail.size() &&
               name.compare(name.size() - tail.size(), tail.size(), tail.data()) == 0;
    };
    return name.empty() || name.front() == '.' || endsWith("~") || endsWith(".bak") ||
           endsWith(".orig") || endsWith(".swp") || endsWith(".old") ||
           name.find(".dpkg-") != std::string::npos;
}

// The child end of the password pipe becomes descriptor 3 of pppd, and nothing else
// carries the password: not the command line, not the environment.
class PasswordPipe {
public:
    // The password is written before pppd exists to read it, so it has to fit into the pipe's
    // buffer. A short write leaves ok() false. O_CLOEXEC keeps both ends from passing to a started
    // program by themselves.
    explicit PasswordPipe(const std::string& password) {
        if (pipe2(fds_, O_CLOEXEC) != 0) {
            fds_[0] = fds_[1] = -1;
            return;
        }
        const ssize_t n = write(fds_[1], password.data(), password.size());
        ok_ = n == static_cast<ssize_t>(password.size());
        // With the write end closed, the reader meets the end of the data right after the password
        // instead of waiting for more.
        close(fds_[1]);
        fds_[1] = -1;
    }
    ~PasswordPipe() {
        if (fds_[0] >= 0) {
            close(fds_[0]);
        }
    }
    bool ok() const { return ok_; }
    int readEnd() const { return fds_[0]; }

private:
    int fds_[2]{-1, -1};
    bool ok_ = false;
};

} // namespace

PppdLine::PppdLine(std::string peersFolder, std::string program, int hangUpGraceMilliseconds)
    : peersFolder_(std::move(peersFolder)), program_(std::move(program)),
      graceMilliseconds_(hangUpGraceMilliseconds) {
    // Names are appended straight to the folder, so it must end in a slash. An empty folder stays
    // empty and does not become the root.
    if (!peersFolder_.empty() && peersFolder_.back() != '/') {
        peersFolder_ += '/';
    }
}

// A pppd still ending gets its grace, then the kill; none outlives us unowned.
PppdLine::~PppdLine() {
    // Hanging up first moves the current process into endings_, so the loop below covers it too.
    HangUp(handle_);
    for (QProcess* p : endings_.findChildren<QProcess*>()) {
        // Each process gets its full grace in turn. With the default of 3000 ms, two that ignore
        // the request can hold the destructor for up to 8 seconds, counting the second after each
        // kill.
        if (!p->waitForFinished(graceMilliseconds_)) {
            p->kill();
            p->waitForFinished(1000);
        }
    }
}

std::vector<std::string> PppdLine::Peers() const {
    std::vector<std::string> names;
    DIR* dir = opendir(peersFolder_.c_str());
    // A folder that cannot be opened counts as one without peers, so Dial then answers
    // CannotFindEntry.
    if (dir == nullptr) {
        return names;
    }
    while (const dirent* e = readdir(dir)) {
        const std::string name = e->d_name;
        struct stat st {};
        // stat follows symbolic links, so a link to a regular file is a peer, while a subfolder is
        // not.
        if (!IsBackupOrHidden(name) && stat((peersFolder_ + name).c_str(), &st) == 0 &&
            S_ISREG(st.st_mode)) {
            names.push_back(name);
        }
    }
    closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

int PppdLine::EnumEntries(std::vector<std::string>& names, std::size_t capacity) {
    names = Peers();
    // The names that fit are still handed over with the error: of five peers and a capacity of 3,
    // the caller gets the first three in sorted order.
    if (names.size() > capacity) {
        names.resize(capacity);
        return raserror::BufferTooSmall;
    }
    return 0;
}

// Hands the error code back unchanged, so that a caller can record text and fault and return or
// report the code in one expression.
int PppdLine::Fail(int error, DialFault fault, std::string text) {
    lastErrorText_ = std::move(text);
    lastFault_ = fault;
    return error;
}

int PppdLine::Dial(const DialParams& params, QObject* notifier, DialHandle& handle) {
    const std::vector<std::string> peers = Peers();
    // The name must be one that Peers lists. As those are bare file names, an entry with a slash
    // in it is never found.
    if (std::find(peers.begin(), peers.end(), params.entryName) == peers.end()) {
        return Fail(raserror::CannotFindEntry, DialFault::NoEntry,
                    "pppd has no peer \"" + params.entryName + "\" in " + peersFolder_ + ".");
    }
    // An unreadable file counts as empty here: a dial with a password or a redial number is then
    // refused below, while one without either still starts pppd.
    const PeerOptions peer =
        ParsePeerOptions(ReadWholeFile(peersFolder_ + params.entryName).value_or(""));

    // nodetach keeps pppd as our child, so that its exit can be seen, and logfd 1 sends its log to
    // the standard output that OnOutput reads.
    QStringList args{"call", QString::fromStdString(params.entryName), "nodetach", "logfd", "1"};
    if (!params.userName.empty()) {
        args << "user" << QString::fromStdString(params.userName);
    }
    if (!params.phoneNumber.empty()) {
        // The number is joined into the connect command below, which pppd runs through a shell, so
        // blanks, quotes and semicolons must be kept out.
        if (!IsDialString(params.phoneNumber)) {
            return Fail(raserror::InvalidParameter, DialFault::Setup,
                        "The redial number may hold only digits and dial characters.");
        }
        if (peer.connectCommand.find("chat") == std::string::npos) {
            return Fail(raserror::InvalidParameter, DialFault::Setup,
                        "The peer " + params.entryName +
                            " has no chat connect script to take the redial number.");
        }
        // chat puts the number where its script says \T.
        args << "connect"
             << QString::fromStdString(peer.connectCommand + " -T " + params.phoneNumber);
    }
    // Declared out here because the read end must stay open until the process has been started.
    std::unique_ptr<PasswordPipe> password;
    if (!params.password.empty()) {
        if (!peer.loadsPasswordFd) {
            return Fail(raserror::InvalidParameter, DialFault::Setup,
                        "The peer " + params.entryName +
                            " does not load the passwordfd plugin; add \"plugin passwordfd.so\" "
                            "to it, since the password is never put on a command line.");
        }
        password = std::make_unique<PasswordPipe>(params.password);
        if (!password->ok()) {
            return Fail(raserror::DeviceError, DialFault::Transient,
                        "Could not hand the password to pppd.");
        }
        args << "passwordfd" << QString::number(PasswordFd);
    }

    // The parameter checks are all above this line, so a dial they refuse leaves an earlier call
    // running.
    HangUp(handle_);
    // The counter only goes up, so a handle from an earlier dial does not match the new one.
    handle_ = ++lastHandle_;
    handle = handle_;
    notifier_ = notifier;
    // What the last dial left would be misread: an old chatError_ could change the meaning of exit
    // status 8, and old pending_ text would be glued to the first new line.
    connected_ = failed_ = false;
    chatError_ = 0;
    pending_.clear();
    lastErrorText_.clear();
    lastFault_ = DialFault::Unknown;
    counters_.SetInterface({});
    counters_.SetConnectSpeed(0);
    status_ = DialStatus{rasstate::OpenPort, 0, "modem",
                         peer.device.empty() ? params.entryName : peer.device};

    process_ = std::make_unique<QProcess>();
    process_->setProcessChannelMode(QProcess::MergedChannels);
    process_->setStandardInputFile(QProcess::nullDevice());
    if (password) {
        const int fd = password->readEnd();
        // Runs in the child between fork and exec. dup2 makes a copy that survives exec, but does
        // nothing when both numbers are equal, so then the close-on-exec flag is cleared by hand.
        // From descriptor 9, a copy appears as 3 and 9 itself closes at exec.
        process_->setChildProcessModifier([fd] {
            if (fd == PasswordFd) {
                fcntl(fd, F_SETFD, 0);
            } else {
                dup2(fd, PasswordFd);
            }
        });
    }
    QObject::connect(process_.get(), &QProcess::readyRead, [this] { OnOutput(); });
    QObject::connect(process_.get(), &QProcess::finished,
                     [this](int code, QProcess::ExitStatus status) { OnFinished(code, status); });
    process_->start(QString::fromStdString(program_), args);
    password.reset(); // pppd has its own copy of the read end now
    if (!process_->waitForStarted(5000)) {
        // No event is posted for a failed start: the return value tells it, and both handles go
        // back to 0.
        process_.reset();
        handle_ = handle = 0;
        return Fail(raserror::InvalidParameter, DialFault::Setup,
                    "pppd could not be started; is the ppp package installed?");
    }
    Report(rasstate::OpenPort);
    Report(rasstate::PortOpened);
    return 0;
}

// With an error, status_ keeps the last state reached while the event carries the state given. The
// event is posted, not sent, so a notifier in this thread gets it only once control is back in the
// event loop. Qt then owns and deletes it.
void PppdLine::Report(int state, int error) {
    if (error == 0) {
        status_.state = state;
    }
    status_.error = error;
    if (notifier_) {
        QCoreApplication::postEvent(notifier_, new DialNotification(state, error));
    }
}

// A read may stop in the middle of a line, so text waits in pending_ until its line break arrives:
// "Using inter" and then "face ppp0" with a break are handled as one line.
void PppdLine::OnOutput() {
    pending_ += process_->readAll().toStdString();
    std::size_t end;
    while ((end = pending_.find('\n')) != std::string::npos) {
        std::string line = pending_.substr(0, end);
        pending_.erase(0, end + 1);
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        HandleLine(line);
    }
}

void PppdLine::HandleLine(const std::string& line) {
    const PppdLogEvent e = ParsePppdLogLine(line);
    switch (e.kind) {
    case PppdLogEvent::ModemConnect:
        if (e.speed > 0) {
            counters_.SetConnectSpeed(e.speed);
        }
        Report(rasstate::ConnectDevice);
        break;
    case PppdLogEvent::SerialEstablished:
        Report(rasstate::DeviceConnected);
        Report(rasstate::AllDevicesConnected);
        break;
    case PppdLogEvent::Interface:
        counters_.SetInterface(e.name);
        break;
    case PppdLogEvent::AuthenticationOk:
        Report(rasstate::Authenticate);
        Report(rasstate::Authenticated);
        break;
    case PppdLogEvent::AuthenticationFailed:
        // Keeps OnFinished from reporting the same failure a second time when pppd exits.
        failed_ = true;
        Report(rasstate::Authenticate,
               Fail(raserror::AuthenticationFailure, DialFault::LoginRefused,
                    "pppd: the provider refused the user name or password."));
        break;
    case PppdLogEvent::IpUp:
        connected_ = true;
        Report(rasstate::Connected);
        break;
    case PppdLogEvent::Busy:
        // What the modem said is only remembered here; OnFinished reports it once the exit status
        // is known.
        chatError_ = raserror::LineBusy;
        break;
    case PppdLogEvent::NoAnswer:
        chatError_ = raserror::NoAnswer;
        break;
    case PppdLogEvent::NoDialTone:
        chatError_ = raserror::NoDialTone;
        break;
    case PppdLogEvent::Nothing:
        break;
    }
}

void PppdLine::OnFinished(int exitCode, QProcess::ExitStatus status) {
    // Output may still be unread when the process ends, and a last line can set chatError_,
    // failed_ or connected_, which are used below.
    OnOutput();
    // After a crash there is no usable exit code, so 5 is put in, pppd's own status for an end by
    // signal.
    const PppdExit exit = PppdExitError(status == QProcess::CrashExit ? 5 : exitCode, chatError_);
    process_.release()->deleteLater(); // not from inside its own signal
    if (connected_) {
        // The line dropped, whatever pppd says of it: the next status poll finds it gone.
        connected_ = false;
        Report(rasstate::Disconnected);
        // Report has just set the error to 0, so the reason must be stored after it. The posted
        // event carries no error; only a status poll shows it.
        status_.error = Fail(exit.error, DialFault::Transient, exit.text);
    } else if (!failed_) {
        Report(status_.state, Fail(exit.error, exit.fault, exit.text));
    }
}

int PppdLine::HangUp(DialHandle handle) {
    if (handle == 0 || handle != handle_) {
        return handle == 0 ? 0 : raserror::NoConnection;
    }
    handle_ = 0;
    notifier_ = nullptr;
    connected_ = false;
    if (process_) {
        QProcess* p = process_.release();
        // Cuts off OnOutput and OnFinished, so that a late exit cannot touch the state of the next
        // dial. It must come before the new connection below, which it would remove as well.
        QObject::disconnect(p, nullptr, nullptr, nullptr);
        p->setParent(&endings_);
        QObject::connect(p, &QProcess::finished, p, &QObject::deleteLater);
        // A process that has already ended will not signal finished again, so it has to be deleted
        // here.
        if (p->state() == QProcess::NotRunning) {
            p->deleteLater();
        } else {
            p->terminate();
            // The timer is tied to the process: if that has ended and been deleted in time, the
            // kill never runs.
            QTimer::singleShot(graceMilliseconds_, p, [p] { p->kill(); });
        }
    }
    return 0;
}

int PppdLine::GetConnectStatus(DialHandle handle, DialStatus& status) {
    // handle_ outlives the process, so the final state and error can still be read until HangUp or
    // the next dial.
    if (handle == 0 || handle != handle_) {
        return raserror::NoConnection;
    }
    status = status_;
    return 0;
}

qint64 PppdLine::ProcessId() const {
    return process_ ? process_->processId() : 0;
}

} // namespace zimo
