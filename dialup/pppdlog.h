#pragma once

#include <cstdint>
#include <string>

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

// The connection error code for pppd's exit status; chatError is what chat reported
// (0 when nothing), used when the connect script failed.
int PppdExitError(int exitStatus, int chatError);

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
