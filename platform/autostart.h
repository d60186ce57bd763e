// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "platform/files.h"

namespace zimo {

// The desktop's autostart folder, ending with "/": "autostart/" in ConfigHome().
std::string AutostartFolder();

// The program's autostart entry: AutostartFolder() + name + ".desktop", name being the
// program's desktop id.
std::string AutostartEntryPath(const std::string& name);

// The key that marks an entry as this program's own (set to "true"): only such an entry
// is removed.
inline constexpr const char* kAutostartMarkKey = "X-Zimo-Autostart";

// The entry that starts the program at path when the desktop session starts, with the
// icon of that name; its TryExec makes the session skip it once the program is gone.
std::string AutostartEntryText(const std::string& name, const std::string& program);

// The path quoted as the Exec key of a desktop entry wants it.
std::string DesktopExecValue(const std::string& program);
// The text with the escapes of a desktop entry's string values.
std::string DesktopStringValue(const std::string& text);

// Writes or removes the entry; removing an entry that is not there succeeds, and one
// without the mark (made by hand, or by another program) is left and told.
WriteError AddAutostartEntry(const std::string& name, const std::string& program);
WriteError RemoveAutostartEntry(const std::string& name);

} // namespace zimo
