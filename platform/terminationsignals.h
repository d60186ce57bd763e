// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

namespace zimo {

// Runs quit on the event loop's thread when the session ends the program (SIGTERM at
// log-off or power-off, SIGHUP, SIGINT), so it shuts down as from its own menu: settings
// and totals saved, the line hung up.
void QuitOnTerminationSignals(std::function<void()> quit);

} // namespace zimo
