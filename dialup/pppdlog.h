// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

#include "platform/diallayer.h"

namespace zimo {

// What one line of pppd's (or chat's) log tells about the dial.
struct PppdLogEvent {
    enum Kind {
        Nothing,
        ModemConnect,      // chat's CONNECT report; speed set when it names one
        SerialEstablished, // the modem link is up
        Interface,         // the network interface is known (name)
        AuthenticationOk,
        AuthenticationFailed,
        IpUp, // the local address is set: connected
        Busy,
        NoAnswer,
        NoDialTone,
    };
    Kind kind = Nothing;
    std::int64_t speed = 0;
    std::string name;
};

PppdLogEvent ParsePppdLogLine(const std::string& line);

// What pppd's exit status says of the dial: the connection error code, whether a redial
// may get through, and a sentence. chatError is what chat reported (0 when nothing),
// used when the connect script failed.
struct PppdExit {
    int error;
    DialFault fault;
    std::string text;
};
PppdExit PppdExitError(int exitStatus, int chatError);

// What a peers file says, read without running anything.
struct PeerOptions {
    bool loadsPasswordFd = false;
    std::string connectCommand; // the argument of "connect", empty when none
    std::string device;         // the first /dev/ path
};
PeerOptions ParsePeerOptions(const std::string& text);

// True for a number chat can dial and a shell command line can carry unchanged.
bool IsDialString(const std::string& number);

} // namespace zimo
