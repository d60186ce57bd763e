#include "core/paths.h"

#include <QString>
#include <cstdlib>
#include <unistd.h>

#include "platform/executable.h"
#include "platform/files.h"

namespace zimo {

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
    return path.substr(0, path.find_last_of('/') + 1);
}

std::string ExeNameLower() {
    return QString::fromLocal8Bit(ExeBaseName(ExecutablePath()))
        .toLower()
        .toLocal8Bit()
        .toStdString();
}

bool FolderExists(const std::string& path) {
    return IsFolder(path);
}

namespace {

bool UsableFolder(const std::string& folder) {
    return MakeFolders(folder, 0700) && access(folder.c_str(), W_OK | X_OK) == 0;
}

} // namespace

std::string DefaultProfileFolder() {
    const std::string beside = ExeFolder() + "profile/";
    if (UsableFolder(beside)) {
        return beside;
    }
    std::string config;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && xdg[0] == '/') {
        config = xdg;
    } else if (const char* home = std::getenv("HOME"); home != nullptr) {
        config = std::string(home) + "/.config";
    }
    const std::string fallback = config + "/zimo/profile/";
    MakeFolders(fallback, 0700);
    return fallback;
}

} // namespace zimo
