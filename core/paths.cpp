// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/paths.h"

#include <QString>
#include <filesystem>
#include <unistd.h>

#include "platform/executable.h"
#include "platform/files.h"
#include "platform/xdgfolders.h"

namespace zimo {

// Works out where the program's files lie, starting from the path of the running executable.
// ExeFolder and ExeNameLower take that path apart, and DataFolder leads from the executable's
// folder to the data folder. Whether that data folder exists is the one test for an installed
// program, and both HelpFile and ChooseProfileFolder depend on it. The functions keep no state, so
// each call looks at the file system again.
std::string ExeBaseName(const std::string& path) {
    const auto slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const auto dot = name.find_last_of('.');
    if (dot != std::string::npos) {
        name.resize(dot);
    }
    return name;
}

std::string ExeFolder() {
    const std::string path = ExecutablePath();
    // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the folder is empty.
    return path.substr(0, path.find_last_of('/') + 1);
}

std::string ExeNameLower() {
    // Going through QString lowers letters beyond ASCII too, which a byte by byte conversion would
    // miss in a multibyte encoding.
    return QString::fromLocal8Bit(ExeBaseName(ExecutablePath()))
        .toLower()
        .toLocal8Bit()
        .toStdString();
}

bool FolderExists(const std::string& path) {
    return IsFolder(path);
}

std::string DataFolder(const std::string& exefolder) {
    // Without the "bin/../" that would show in every message naming a file there.
    return std::filesystem::path(exefolder + ZIMO_DATA_FROM_BIN "/").lexically_normal().string();
}

bool InstalledProgram(const std::string& exefolder) {
    return FolderExists(DataFolder(exefolder));
}

std::vector<std::string> HelpFileCandidates() {
    const std::string name = ExeNameLower() + ".html";
    return {ExeFolder() + name, DataFolder(ExeFolder()) + name};
}

std::string HelpFile() {
    const std::vector<std::string> candidates = HelpFileCandidates();
    for (const std::string& path : candidates) {
        // A candidate that exists but cannot be read is passed over like a missing one.
        if (access(path.c_str(), R_OK) == 0) {
            return path;
        }
    }
    return InstalledProgram(ExeFolder()) ? candidates.back() : candidates.front();
}

namespace {

bool UsableFolder(const std::string& folder) {
    // Creating a file in a folder takes both write and search permission on it, hence W_OK and
    // X_OK together.
    return MakeFolders(folder, 0700) && access(folder.c_str(), W_OK | X_OK) == 0;
}

} // namespace

ProfileFolderChoice ChooseProfileFolder(const std::string& exefolder) {
    ProfileFolderChoice choice;
    // An installed program's folder belongs to the system and is shared by every user.
    const std::string beside = exefolder + "profile/";
    if (!InstalledProgram(exefolder)) {
        if (UsableFolder(beside)) {
            choice.folder = beside;
            return choice;
        }
        // What is there is the user's, and it is not what they will see.
        if (std::error_code ignored; std::filesystem::exists(beside, ignored)) {
            choice.unwritable = beside;
        }
    }
    const std::string config = ConfigHome();
    if (!config.empty()) {
        choice.folder = config + "zimo/profile/";
        // The folder is chosen whether or not this succeeds; only an empty ConfigHome leaves
        // choice.folder empty.
        MakeFolders(choice.folder, 0700);
    }
    return choice;
}

std::string ProfileFolderFor(const std::string& exefolder) {
    return ChooseProfileFolder(exefolder).folder;
}

std::string DefaultProfileFolder() {
    return ProfileFolderFor(ExeFolder());
}

} // namespace zimo
