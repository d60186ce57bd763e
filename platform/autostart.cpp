// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/autostart.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <sys/stat.h>

#include "platform/xdgfolders.h"

namespace zimo {

namespace {

// Writes and removes the desktop entry that makes a session start the program. Adding creates the
// folder if needed, builds the text with the program's path escaped for each key that holds it,
// and replaces the file in one step. Removing first reads the entry and goes on only if it carries
// the mark that the built text ends with. Both stop at once when no configuration folder is known.
constexpr const char* kNoHomeFolder =
    "no home folder is known: XDG_CONFIG_HOME and HOME are not set, and the password database "
    "has no entry for this user";

} // namespace

std::string AutostartFolder() {
    const std::string config = ConfigHome();
    // Empty is passed on as empty, so that callers can test for it; "autostart/" alone would be a
    // path relative to the working folder.
    return config.empty() ? std::string() : config + "autostart/";
}

std::string AutostartEntryPath(const std::string& name) {
    return AutostartFolder() + name + ".desktop";
}

// The layers go on in the reverse of the order in which a reader takes them off. The path /opt/a
// b$ is first quoted as "/opt/a b\$", then the string escape doubles the backslash that the
// quoting added: "/opt/a b\\$".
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
    // A lone percent sign would start a field code, so 100% becomes 100%%. It is not among the
    // reserved characters and does not by itself bring quotes.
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
    // One pass over the input, so the backslashes added here are not escaped again. A raw newline
    // would end the value and start another line of the entry.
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

// TryExec names a file and not a command line, so it gets the string escapes alone, without the
// quotes and doubled percent signs of Exec.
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
           "X-GNOME-Autostart-enabled=true\n" +
           kAutostartMarkKey + "=true\n";
}

namespace {

// The value of key in the entry's text, without the line's ending; empty when it has none.
std::string EntryValue(const std::string& text, const std::string& key) {
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) {
            end = text.size();
        }
        std::string line = text.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        // The key must start the line and be followed directly by "=", so asking for Exec does not
        // match a TryExec line. The first match wins.
        if (line.rfind(key + "=", 0) == 0) {
            return line.substr(key.size() + 1);
        }
        at = end + 1;
    }
    return {};
}

// Why the entry at path is none that this program wrote, or nothing when it is ours.
std::optional<std::string> NotOurEntry(const std::string& path) {
    const FileContent content = ReadFile(path);
    // The caller's lstat has already found something at path, so a missing file here means a link
    // without its target.
    if (content.outcome == FileContent::Outcome::Missing) {
        return std::string("a link to a file that is not there");
    }
    if (content.outcome == FileContent::Outcome::Unreadable) {
        return content.error;
    }
    if (EntryValue(content.text, kAutostartMarkKey) == "true") {
        return std::nullopt;
    }
    const std::string exec = EntryValue(content.text, "Exec");
    return exec.empty() ? std::string("it starts nothing") : "it starts " + exec;
}

} // namespace

WriteError AddAutostartEntry(const std::string& name, const std::string& program) {
    const std::string folder = AutostartFolder();
    if (folder.empty()) {
        return kNoHomeFolder;
    }
    if (!MakeFolders(folder)) {
        return "cannot create " + folder + ": " + std::strerror(errno);
    }
    return WriteFileAtomically(AutostartEntryPath(name), AutostartEntryText(name, program));
}

WriteError RemoveAutostartEntry(const std::string& name) {
    if (AutostartFolder().empty()) {
        return kNoHomeFolder;
    }
    const std::string path = AutostartEntryPath(name);
    struct stat st {};
    // lstat does not follow links, so a dangling link still counts as an entry. Errors other than
    // ENOENT go on to the read below, which reports them.
    if (lstat(path.c_str(), &st) != 0 && errno == ENOENT) {
        return {};
    }
    if (const std::optional<std::string> why = NotOurEntry(path)) {
        return path + " was not written by Zimo (" + *why + "), so it is left as it is";
    }
    // An entry that vanished since the check is as good as removed. For a link, remove takes away
    // the link and not its target.
    if (std::remove(path.c_str()) != 0 && errno != ENOENT) {
        return "cannot remove " + path + ": " + std::strerror(errno);
    }
    return {};
}

} // namespace zimo
