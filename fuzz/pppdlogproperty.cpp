// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <vector>

#include "dialup/pppdlog.h"
#include "fuzz/dialupproperties.h"
#include "fuzz/property.h"
#include "platform/raserrors.h"

namespace zimo::fuzz {

namespace {

// The event in pppd's (or chat's) own words.
std::string LineOf(const PppdLogEvent& e) {
    // Speed and name are written just for the kinds that carry them: ModemConnect with speed 9600
    // gives "CONNECT 9600", and with speed 0 the bare word.
    switch (e.kind) {
    case PppdLogEvent::ModemConnect:
        return e.speed != 0 ? "CONNECT " + std::to_string(e.speed) : "CONNECT";
    case PppdLogEvent::SerialEstablished:
        return "Serial connection established.";
    case PppdLogEvent::Interface:
        return "Using interface " + e.name;
    case PppdLogEvent::AuthenticationOk:
        return "CHAP authentication succeeded";
    case PppdLogEvent::AuthenticationFailed:
        return "PAP authentication failed";
    case PppdLogEvent::IpUp:
        return "local  IP address 10.0.0.2";
    case PppdLogEvent::Busy:
        return "chat: Failed (BUSY)";
    case PppdLogEvent::NoAnswer:
        return "NO CARRIER";
    case PppdLogEvent::NoDialTone:
        return "NO DIALTONE";
    case PppdLogEvent::Nothing:
        break;
    }
    // Nothing needs a line too, one the parser takes for no event, so that this kind can make the
    // round trip like the others.
    return "Script chat finished";
}

// Compares all three fields, so a retold line that yields the right kind with another speed or
// name still counts as different.
bool SameEvent(const PppdLogEvent& a, const PppdLogEvent& b) {
    return a.kind == b.kind && a.speed == b.speed && a.name == b.name;
}

// The lines of pppd's output as the dial layer takes them: up to each LF, without a CR
// before it; a last line without its LF is still on its way.
std::vector<std::string> OutputLines(const std::string& output) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // "a\r\nb\nc" gives "a" and "b"; the "c" is dropped. Two line feeds in a row give an empty
    // line, which is kept.
    for (std::size_t end; (end = output.find('\n', start)) != std::string::npos; start = end + 1) {
        std::string line = output.substr(start, end - start);
        // back() on an empty string is undefined, so the length is tested first. One CR is removed
        // at most.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

// What chat reported last, as the dial layer keeps it.
int ChatErrorOf(const PppdLogEvent& e, int before) {
    // An event that is no dialling failure keeps the earlier value, so Busy followed by Interface
    // still gives LineBusy, while a later NoDialTone replaces it.
    switch (e.kind) {
    case PppdLogEvent::Busy:
        return raserror::LineBusy;
    case PppdLogEvent::NoAnswer:
        return raserror::NoAnswer;
    case PppdLogEvent::NoDialTone:
        return raserror::NoDialTone;
    default:
        return before;
    }
}

// Looks the resulting error up in the list below. An error newly returned by PppdExitError must be
// added there, or this check reports it as unknown.
std::string CheckExit(int status, int chatError) {
    const int known[] = {
        raserror::PortNotAvailable,    raserror::NoAnswer,    raserror::LineBusy,
        raserror::NoDialTone,          raserror::PppTimeout,  raserror::AuthenticationFailure,
        raserror::RemoteDisconnection, raserror::DeviceError, raserror::DeviceNotFound,
        raserror::InvalidParameter};
    const int error = PppdExitError(status, chatError).error;
    if (std::find(std::begin(known), std::end(known), error) == std::end(known)) {
        return "exit status " + std::to_string(status) + " gave the unknown error " +
               std::to_string(error);
    }
    return {};
}

// Writes one option to a line and leaves out those not set, so options with nothing in them give
// the empty text.
std::string PeersFileOf(const PeerOptions& o) {
    std::string text;
    if (o.loadsPasswordFd) {
        text += "plugin passwordfd.so\n";
    }
    if (!o.device.empty()) {
        text += o.device + "\n";
    }
    if (!o.connectCommand.empty()) {
        text += "connect '" + o.connectCommand + "'\n";
    }
    return text;
}

// The input may be any bytes, so it is not compared with the written text. What the first parse
// made of it is the reference for the second.
std::string CheckPeerOptions(const std::string& text) {
    const PeerOptions first = ParsePeerOptions(text);
    const std::string written = PeersFileOf(first);
    const PeerOptions again = ParsePeerOptions(written);
    if (again.loadsPasswordFd != first.loadsPasswordFd || again.device != first.device ||
        again.connectCommand != first.connectCommand) {
        return "the peer's options written as a peers file read differently: " + Shown(written);
    }
    return {};
}

} // namespace

std::string PppdLogProperty(const std::string& input, const std::string&) {
    int chatError = 0;
    for (const auto& line : OutputLines(input)) {
        const PppdLogEvent e = ParsePppdLogLine(line);
        if (e.kind == PppdLogEvent::Interface &&
            (e.name.find_first_of(" \t\r\n\v\f") != std::string::npos ||
             line.find(e.name) == std::string::npos)) {
            return "the interface is not one word of its line: " + Shown(line);
        }
        // Comes before the retelling because LineOf drops a speed or name that does not belong to
        // the kind; the mismatch would then be told less exactly.
        if ((e.kind != PppdLogEvent::ModemConnect && e.speed != 0) ||
            (e.kind != PppdLogEvent::Interface && !e.name.empty())) {
            return "an event carries a speed or a name of another kind: " + Shown(line);
        }
        if (!SameEvent(ParsePppdLogLine(LineOf(e)), e)) {
            return "the event of " + Shown(line) + " told again as " + Shown(LineOf(e)) +
                   " reads differently";
        }
        chatError = ChatErrorOf(e, chatError);
    }
    // Without the cast a byte of 0xFF could become -1 where char is signed; with it the status is
    // 255. Empty input has no last byte and takes status 0.
    const int status = input.empty() ? 0 : static_cast<unsigned char>(input.back());
    if (std::string broken = CheckExit(status, chatError); !broken.empty()) {
        return broken;
    }
    // Here the whole input is parsed, with the unfinished last line that OutputLines leaves out.
    return CheckPeerOptions(input);
}

} // namespace zimo::fuzz
