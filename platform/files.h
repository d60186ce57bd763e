// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace zimo {

// The result of a write: empty when the file was written, otherwise a short description
// of what went wrong. It cannot be dropped unread: a failed write left unreported loses
// what the user believes is saved.
class [[nodiscard]] WriteError {
public:
    WriteError() = default;
    WriteError(std::string what) : what_(std::move(what)) {}
    WriteError(const char* what) : what_(what) {}

    explicit operator bool() const { return what_.has_value(); }
    const std::string& operator*() const { return *what_; }
    const std::string* operator->() const { return &*what_; }

private:
    std::optional<std::string> what_;
};

enum class FileAccess {
    Shared,    // a new file is the owner's alone (0600); a rewrite keeps the rights it had
    OwnerOnly, // always 0600: the file holds secrets
};

// Replaces the file at path with data so that a crash or power loss leaves either the
// old file or the new one, never a cut one: a temporary file in the same folder is
// written, flushed to disk and renamed over the old file. On failure the old file is
// untouched. A symbolic link at path is written through, as editors do: the file it
// leads to (through every link, relative ones too) is replaced in its own folder, and the
// link stays; a link that leads nowhere yet creates the file it names.
WriteError WriteFileAtomically(const std::string& path, const std::string& data,
                               FileAccess access = FileAccess::Shared);

// Where appended bytes go.
enum class AppendAt {
    OwnLine, // on a line of their own: CR LF first when the file does not end with LF
    RightOn, // right after the last byte: they finish a line that was cut short
};

// Adds bytes at the end of a regular file in one write, opened for appending and flushed
// to disk; a missing file is created (0600), through a symbolic link too. A write that
// fails is taken back as far as the system lets it: the file is cut to its old length.
// Nothing of the file is read but its last byte.
WriteError AppendToFile(const std::string& path, const std::string& bytes,
                        AppendAt at = AppendAt::OwnLine);

// What reading a whole file found. Only "no such file" counts as missing: a file that is
// there but cannot be read must not be taken for an empty one and then overwritten.
struct FileContent {
    enum class Outcome { Read, Missing, Unreadable };
    Outcome outcome = Outcome::Missing;
    std::string text;  // when read
    std::string error; // when unreadable: "cannot read PATH: reason"
};

// Far above any real profile or list (a few kB): a device or a runaway file put in their
// place must not eat the memory.
inline constexpr std::size_t kMaxReadBytes = 16 * 1024 * 1024;

// Reads regular files only; a FIFO, a device or a folder counts as unreadable.
FileContent ReadFile(const std::string& path);

// The whole content of a file, or nothing when it is missing or cannot be read.
std::optional<std::string> ReadWholeFile(const std::string& path);

// The last count bytes of a regular file (all of it when it is shorter), read without
// the rest: what a file that only grows ends with.
FileContent ReadFileTail(const std::string& path, std::size_t count);

bool IsFolder(const std::string& path);

// Creates the folder and every missing folder above it, with mode (less the umask): by
// default the owner's alone, since our folders hold totals, program paths and
// passwords. True when it exists afterwards.
bool MakeFolders(const std::string& path, mode_t mode = 0700);

// A write in progress is a hidden file beside its target: "." + the target's name + this
// mark + six characters. One that a killed program left is removed by
// RemoveUnfinishedWrites, which touches no other file; it returns how many it removed.
inline constexpr const char* kUnfinishedWriteMark = ".zimo-part-";
int RemoveUnfinishedWrites(const std::string& folder);

// The folder itself and the regular files in it that belong to someone else or that other
// users may write, each with the reason: what they hold cannot be trusted.
std::vector<std::string> UntrustedPlaces(const std::string& folder);

} // namespace zimo
