// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <functional>

namespace zimo::test {

// Runs the event loop until the condition holds or the time is up; returns the condition.
// A bound on a wait for an event, not a pause: it returns as soon as the event is seen.
inline bool WaitFor(const std::function<bool()>& condition, int timeoutMilliseconds = 10000) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMilliseconds) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    }
    return true;
}

// Handles everything already queued, without waiting for more.
inline void Drain() {
    for (int i = 0; i < 20; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

} // namespace zimo::test
