#include "platform/autostart.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/xdgfolders.h"

namespace zimo {

std::string AutostartFolder() {
    const std::string config = ConfigHome();
    return config.empty() ? std::string() : config + "autostart/";
}

std::string AutostartEntryPath(const std::string& name) {
    return AutostartFolder() + name + ".desktop";
}

std::string DesktopExecValue(const std::string& program) {
    // The Exec key's own quoting first: a path with any reserved character goes in double
    // quotes, in which ", `, $ and \ take a backslash.
    const std::string reserved = " \t\n\"'\\><~|&;$*?#()`";
    std::string exec = program;
    if (program.find_first_of(reserved) != std::string::npos) {
        exec = "\"";
        for (const char c : program) {
            if (c == '"' || c == '`' || c == '$' || c == '\\') {
                exec += '\\';
            }
            exec += c;
        }
        exec += '"';
    }
    // Then the escapes of every string value, and the field codes' percent sign.
    std::string value;
    for (const char c : DesktopStringValue(exec)) {
        value += c;
        if (c == '%') {
            value += '%';
        }
    }
    return value;
}

std::string DesktopStringValue(const std::string& text) {
    std::string value;
    for (const char c : text) {
        switch (c) {
        case '\\':
            value += "\\\\";
            break;
        case '\n':
            value += "\\n";
            break;
        case '\t':
            value += "\\t";
            break;
        case '\r':
            value += "\\r";
            break;
        default:
            value += c;
        }
    }
    return value;
}

std::string AutostartEntryText(const std::string& name, const std::string& program) {
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Zimo\n"
           "Comment=Dial-up connection monitor\n"
           "Comment[ja]=ダイヤルアップ接続モニタ\n"
           "Exec=" +
           DesktopExecValue(program) + "\nTryExec=" + DesktopStringValue(program) +
           "\nIcon=" + name +
           "\n"
           "Terminal=false\n"
           "X-GNOME-Autostart-enabled=true\n";
}

WriteError AddAutostartEntry(const std::string& name, const std::string& program) {
    const std::string folder = AutostartFolder();
    if (folder.empty()) {
        return "neither XDG_CONFIG_HOME nor HOME is set";
    }
    if (!MakeFolders(folder)) {
        return "cannot create " + folder + ": " + std::strerror(errno);
    }
    return WriteFileAtomically(AutostartEntryPath(name), AutostartEntryText(name, program));
}

WriteError RemoveAutostartEntry(const std::string& name) {
    if (AutostartFolder().empty()) {
        return "neither XDG_CONFIG_HOME nor HOME is set";
    }
    const std::string path = AutostartEntryPath(name);
    if (std::remove(path.c_str()) != 0 && errno != ENOENT) {
        return "cannot remove " + path + ": " + std::strerror(errno);
    }
    return {};
}

} // namespace zimo
