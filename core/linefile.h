#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/files.h"

namespace zimo {

using Lines = std::vector<std::string>;

// Splits at CR LF, a lone CR and a lone LF; a zero byte ends the text. A line break at
// the very end does not start another line.
Lines SplitLines(const std::string& text);

// Every line followed by CR LF, the last one included.
std::string JoinLines(const Lines& lines);

// The lines of a file, or nothing when it does not exist or cannot be read.
std::optional<Lines> ReadLines(const std::string& path);

// Replaces the file atomically; on failure the old file stays and the error is returned.
WriteError WriteLines(const std::string& path, const Lines& lines,
                      FileAccess access = FileAccess::Shared);

} // namespace zimo
