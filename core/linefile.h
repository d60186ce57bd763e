// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/files.h"

namespace zimo {

using Lines = std::vector<std::string>;

// Splits a file of ours that is read whole: a line ends at LF or CR LF, and every other
// byte, a lone CR or a zero byte too, belongs to its line, so that joining the lines again
// gives back every byte that was read. A line break at the very end does not start
// another line.
Lines SplitLines(const std::string& text);

// Splits a profile: at CR LF, at a lone CR and at a lone LF; a zero byte ends the text.
// A line break at the very end does not start another line.
Lines SplitProfileLines(const std::string& text);

// Every line followed by CR LF, the last one included.
std::string JoinLines(const Lines& lines);

// The lines of a file. A missing file has no lines and no error; one that is there but
// cannot be read has no lines and says why, so that nobody overwrites it as if empty.
struct LineFile {
    Lines lines;
    std::string error; // empty: read, or no such file
};

// Split as SplitLines does.
LineFile ReadLineFile(const std::string& path);

// The lines of a file, split as SplitLines does, or nothing when it does not exist or
// cannot be read.
std::optional<Lines> ReadLines(const std::string& path);

// Replaces the file atomically; on failure the old file stays and the error is returned.
WriteError WriteLines(const std::string& path, const Lines& lines,
                      FileAccess access = FileAccess::Shared);

} // namespace zimo
