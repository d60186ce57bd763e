// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

namespace zimo {

// Turns SIGINT, SIGTERM and SIGHUP into a clean quit of Qt's event loop, so the viewer
// takes its sections away when it is stopped.
void QuitOnStopSignals(QObject* parent);

} // namespace zimo
