// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace zimo {

// Keeps the process's memory, which holds the passwords of the services, out of core
// dumps and away from other processes of the same user (debuggers, /proc/PID/mem). Only
// root can still read it. Programs it starts are not affected. False when the system
// refused.
bool ProtectProcessMemory();

// Whether the process may be dumped or inspected by the own user's processes.
bool ProcessMemoryExposed();

} // namespace zimo
