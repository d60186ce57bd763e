#pragma once

#include <optional>
#include <string>

namespace zimo {

// No value: the file was written. Otherwise a short description of what went wrong.
using WriteError = std::optional<std::string>;

enum class FileAccess {
    Shared,    // a new file gets the usual rights (0666 less the umask); a rewrite keeps them
    OwnerOnly, // always 0600: the file holds secrets
};

// Replaces the file at path with data so that a crash or power loss leaves either the
// old file or the new one, never a cut one: a temporary file in the same folder is
// written, flushed to disk and renamed over the old file. On failure the old file is
// untouched.
WriteError WriteFileAtomically(const std::string& path, const std::string& data,
                               FileAccess access = FileAccess::Shared);

// The whole content of a file, or nothing when it does not exist or cannot be read.
std::optional<std::string> ReadWholeFile(const std::string& path);

bool IsFolder(const std::string& path);

// Creates the folder and every missing folder above it; true when it exists afterwards.
bool MakeFolders(const std::string& path);

} // namespace zimo
