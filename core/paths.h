#pragma once

#include <string>

namespace zimo {

// The file name of a path without its last extension: "/opt/zimo/Zimo.bin" -> "Zimo".
std::string ExeBaseName(const std::string& path);

// Folder of the running executable, ending with "/".
std::string ExeFolder();

// Base name of the running executable in lower case.
std::string ExeNameLower();

bool FolderExists(const std::string& path);

// The folder that holds every file the program keeps, ending with "/": "profile/" beside
// the executable, or $XDG_CONFIG_HOME/zimo/profile/ (default ~/.config/zimo/profile/)
// when that cannot be created or written. Created when missing, for the user alone: it
// holds the passwords.
std::string DefaultProfileFolder();

} // namespace zimo
