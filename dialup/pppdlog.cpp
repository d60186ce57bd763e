// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialup/pppdlog.h"

#include <cctype>
#include <charconv>
#include <sstream>

#include "platform/raserrors.h"

namespace zimo {

namespace {

// Interprets what pppd writes and reads: its log lines, its exit status and its peer files, and
// checks the characters of a dial string. A log line becomes one event and an exit status an error
// with fault and text, while a peer file yields only the few options a dial needs to know
// beforehand. The functions keep no state, so a chat result seen in the log has to be remembered
// by the caller and passed to PppdExitError.
bool Has(const std::string& line, const char* text) {
    return line.find(text) != std::string::npos;
}

// The text must occur in the line, which callers check with Has first; otherwise npos would wrap
// round and the word would start in the wrong place. "Using interface ppp0" gives "ppp0", and
// nothing after the text gives an empty word.
std::string WordAfter(const std::string& line, const char* text) {
    const auto at = line.find(text);
    std::istringstream rest(line.substr(at + std::char_traits<char>::length(text)));
    std::string word;
    rest >> word;
    return word;
}

} // namespace

PppdLogEvent ParsePppdLogLine(const std::string& line) {
    PppdLogEvent e;
    // The tests run from top to bottom and the first that fits decides, so a line with both "NO
    // CARRIER" and "CONNECT" counts as NoAnswer. Case and spacing count too: this text has two
    // blanks after "local".
    if (Has(line, "local  IP address")) {
        e.kind = PppdLogEvent::IpUp;
    } else if (Has(line, "Using interface")) {
        e.kind = PppdLogEvent::Interface;
        e.name = WordAfter(line, "Using interface");
    } else if (Has(line, "Serial connection established")) {
        e.kind = PppdLogEvent::SerialEstablished;
    } else if (Has(line, "authentication succeeded")) {
        e.kind = PppdLogEvent::AuthenticationOk;
    } else if (Has(line, "authentication failed")) {
        e.kind = PppdLogEvent::AuthenticationFailed;
    } else if (Has(line, "BUSY")) {
        e.kind = PppdLogEvent::Busy;
    } else if (Has(line, "NO DIALTONE") || Has(line, "NO DIAL TONE")) {
        e.kind = PppdLogEvent::NoDialTone;
    } else if (Has(line, "NO CARRIER") || Has(line, "NO ANSWER")) {
        e.kind = PppdLogEvent::NoAnswer;
    } else if (Has(line, "CONNECT")) {
        e.kind = PppdLogEvent::ModemConnect;
        const std::string word = WordAfter(line, "CONNECT");
        std::int64_t speed = 0;
        // Reading stops at the first character that is not a digit: "CONNECT 52000/V42" gives
        // 52000. A bare "CONNECT", or a number too large for the type, leaves the event's speed at
        // its default.
        const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), speed);
        if (error == std::errc() && end != word.data()) {
            e.speed = speed;
        }
    }
    return e;
}

namespace {

// The text holds neither the "pppd: " prefix nor the closing exit status, since PppdExitError adds
// both.
struct ExitRow {
    int status;
    int error;
    DialFault fault; // whether a redial may get through
    const char* text;
};

// pppd's exit statuses (its manual's EXIT STATUS); one missing here is a fault of the
// device that may clear.
constexpr ExitRow Exits[] = {
    {0, raserror::RemoteDisconnection, DialFault::Transient, "pppd ended"},
    {2, raserror::InvalidParameter, DialFault::Setup,
     "pppd refused its options (the peer file or the options given)"},
    {3, raserror::InvalidParameter, DialFault::Setup,
     "pppd is not setuid-root and this user may not run it"},
    {4, raserror::InvalidParameter, DialFault::Setup, "the kernel has no PPP driver"},
    {5, raserror::RemoteDisconnection, DialFault::Transient, "pppd was ended by a signal"},
    {6, raserror::PortNotAvailable, DialFault::Transient,
     "another program holds the serial port's lock"},
    {7, raserror::DeviceNotFound, DialFault::NoDevice, "the serial port could not be opened"},
    {8, raserror::NoAnswer, DialFault::Transient, "the connect script failed"},
    {9, raserror::InvalidParameter, DialFault::Setup, "the pty command could not be run"},
    {10, raserror::PppTimeout, DialFault::Transient, "the PPP negotiation failed"},
    {11, raserror::AuthenticationFailure, DialFault::LoginRefused,
     "the provider failed to authenticate itself"},
    {15, raserror::RemoteDisconnection, DialFault::Transient, "the provider stopped answering"},
    {16, raserror::RemoteDisconnection, DialFault::Transient, "the modem hung up"},
    {19, raserror::AuthenticationFailure, DialFault::LoginRefused,
     "the provider refused the user name or password"},
};

} // namespace

PppdExit PppdExitError(int exitStatus, int chatError) {
    const std::string status = " (exit status " + std::to_string(exitStatus) + ").";
    for (const ExitRow& row : Exits) {
        // Only the error is replaced by what chat said: status 8 with LineBusy gives LineBusy, but
        // keeps the row's fault and text. With a chatError of 0 it stays NoAnswer.
        if (row.status == exitStatus) {
            // chat's own report says why the connect script failed.
            const int error = exitStatus == 8 && chatError != 0 ? chatError : row.error;
            return {error, row.fault, std::string("pppd: ") + row.text + status};
        }
    }
    return {raserror::DeviceError, DialFault::Transient, "pppd failed" + status};
}

PeerOptions ParsePeerOptions(const std::string& text) {
    PeerOptions options;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        // Cuts a comment off; without a "#", find gives npos and the whole line stays.
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        std::string word;
        words >> word;
        if (word == "plugin") {
            std::string plugin;
            words >> plugin;
            const auto slash = plugin.find_last_of('/');
            // The path is dropped before comparing, so "/usr/lib/pppd/passwordfd.so" counts as
            // well. The |= keeps an earlier hit when another plugin line follows.
            options.loadsPasswordFd |=
                (slash == std::string::npos ? plugin : plugin.substr(slash + 1)) == "passwordfd.so";
        } else if (word == "connect") {
            std::string rest;
            // Takes the rest of the line as one piece, since the command has blanks of its own.
            std::getline(words >> std::ws, rest);
            // Trailing blanks must go first, or the closing quote would not be the last character
            // and the pair would stay on.
            while (!rest.empty() && std::isspace(static_cast<unsigned char>(rest.back()))) {
                rest.pop_back();
            }
            if (rest.size() >= 2 && (rest.front() == '"' || rest.front() == '\'') &&
                rest.back() == rest.front()) {
                rest = rest.substr(1, rest.size() - 2);
            }
            // A later connect line replaces an earlier one, whereas for the device below the first
            // one found is kept.
            options.connectCommand = rest;
        } else if (word.rfind("/dev/", 0) == 0 && options.device.empty()) {
            options.device = word;
        }
    }
    return options;
}

// An empty number is refused, and one wrong character is enough to refuse the whole: "*99#"
// passes, "555 1234" fails at its blank.
bool IsDialString(const std::string& number) {
    if (number.empty()) {
        return false;
    }
    for (const char c : number) {
        // Without the cast, a character above 127 could reach isdigit as a negative value, for
        // which its behaviour is undefined.
        if (!std::isdigit(static_cast<unsigned char>(c)) &&
            std::string_view("*#,+-WwPpTt!@").find(c) == std::string_view::npos) {
            return false;
        }
    }
    return true;
}

} // namespace zimo
