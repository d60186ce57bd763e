// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

namespace zimo {

// The file name of a path without its last extension: "/opt/zimo/Zimo.bin" -> "Zimo".
std::string ExeBaseName(const std::string& path);

// Folder of the running executable, ending with "/".
std::string ExeFolder();

// Base name of the running executable in lower case.
std::string ExeNameLower();

bool FolderExists(const std::string& path);

// Where an installed program's data lies, seen from the folder of its executable:
// "<prefix>/share/zimo/" for "<prefix>/bin/". Ends with "/".
std::string DataFolder(const std::string& exefolder);

// Whether the executable in exefolder is an installed one: its data folder exists.
bool InstalledProgram(const std::string& exefolder);

// The places the help document may be, in the order they are tried: beside the
// executable, then in the data folder, each named by the executable's lower-case base
// name with ".html".
std::vector<std::string> HelpFileCandidates();

// The first of the candidates that exists; when none does, where it belongs: in the
// data folder for an installed program, else beside the executable.
std::string HelpFile();

// The folder that holds every file the program keeps, ending with "/": "profile/" beside
// the executable, or $XDG_CONFIG_HOME/zimo/profile/ (default ~/.config/zimo/profile/)
// for an installed program and when the folder beside cannot be created or written.
// Created when missing, for the user alone: it holds the passwords.
struct ProfileFolderChoice {
    std::string folder;     // empty when there is none: no home folder to keep it in
    std::string unwritable; // the folder beside, when it is there but cannot be written
};
ProfileFolderChoice ChooseProfileFolder(const std::string& exefolder);
std::string DefaultProfileFolder();
std::string ProfileFolderFor(const std::string& exefolder);

} // namespace zimo
