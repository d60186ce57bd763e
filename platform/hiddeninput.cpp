// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/hiddeninput.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <iterator>
#include <termios.h>
#include <unistd.h>

namespace zimo {

namespace {

// The terminal's own settings, kept while its echo is off for the signal handler alone:
// a program ended at the prompt must not leave the user's terminal without echo.
struct termios savedSettings;
volatile sig_atomic_t savedFd = -1;
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

void RestoreAndEnd(int signal) {
    if (savedFd >= 0) {
        tcsetattr(savedFd, TCSAFLUSH, &savedSettings);
    }
    std::signal(signal, SIG_DFL);
    raise(signal);
}

} // namespace

bool IsTerminal(int fd) {
    return isatty(fd) == 1;
}

std::optional<std::string> ReadHiddenLine(int fd, const std::string& prompt, size_t limit) {
    struct termios settings;
    if (tcgetattr(fd, &settings) != 0) {
        return std::nullopt;
    }
    struct sigaction handler = {};
    handler.sa_handler = RestoreAndEnd;
    struct sigaction previous[std::size(kEndingSignals)];
    savedSettings = settings;
    savedFd = fd;
    for (size_t i = 0; i < std::size(kEndingSignals); ++i) {
        sigaction(kEndingSignals[i], &handler, &previous[i]);
    }
    struct termios hidden = settings;
    hidden.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    hidden.c_lflag |= ECHONL; // the line break still shows, so the next output starts anew
    std::optional<std::string> line;
    if (tcsetattr(fd, TCSAFLUSH, &hidden) == 0) {
        std::fputs(prompt.c_str(), stderr);
        std::fflush(stderr);
        std::string text;
        char c = 0;
        ssize_t got = 0;
        while (((got = read(fd, &c, 1)) == 1 && c != '\n') || (got < 0 && errno == EINTR)) {
            if (got == 1 && text.size() < limit) {
                text += c;
            }
        }
        if (got == 1) {
            line = text;
        }
        tcsetattr(fd, TCSAFLUSH, &settings);
    }
    savedFd = -1;
    for (size_t i = 0; i < std::size(kEndingSignals); ++i) {
        sigaction(kEndingSignals[i], &previous[i], nullptr);
    }
    return line;
}

} // namespace zimo
