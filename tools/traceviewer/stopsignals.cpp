// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/traceviewer/stopsignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace zimo {

namespace {

// Carries a stop signal from its handler into Qt's event loop through a pipe: the handler writes a
// byte, and the notifier on the read end quits the application. The pipe is global because a
// handler is passed no pointer to it.
int signalPipe[2] = {-1, -1};

void OnStopSignal(int) {
    const char byte = 1;
    // Only async-signal-safe work here: the event loop does the rest.
    [[maybe_unused]] const ssize_t ignored = write(signalPipe[1], &byte, 1);
}

} // namespace

void QuitOnStopSignals(QObject* parent) {
    // Without O_NONBLOCK a full pipe would block the handler. When no pipe can be made, the
    // signals keep their former action.
    if (pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        return;
    }
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, parent);
    QObject::connect(notifier, &QSocketNotifier::activated, [] { QCoreApplication::quit(); });
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    // The handlers go in last, so none can run before the pipe exists.
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        sigaction(signal, &action, nullptr);
    }
}

} // namespace zimo
