// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <set>
#include <string>

#include "platform/files.h"

namespace zimo {

// Tells the user of the files that cannot be read or written. Each file is told once:
// an unreadable one for the rest of the run, an unwritable one until a write of it
// works again, so a save that fails every second does not bury the desktop in boxes.
// Every telling also goes to the trace.
class FileProblems {
public:
    using Tell = std::function<void(const std::string& message)>;
    FileProblems(Tell tell, Tell trace) : tell_(std::move(tell)), trace_(std::move(trace)) {}

    // The file is there but could not be read; nothing will replace it during this run.
    void Unreadable(const std::string& path, const std::string& error);
    // A file or folder of the program's that someone else could have written (why says
    // which and how): the user decides whether to trust it.
    void Untrusted(const std::string& why);
    // The outcome of a write of path. Returns true when it worked.
    bool Written(const std::string& path, const WriteError& result);

private:
    Tell tell_;
    Tell trace_;
    std::set<std::string> unreadable_;
    std::set<std::string> unwritable_;
    std::set<std::string> untrusted_;
};

// For owners that may have no one to tell (a window in a test, a tool): without
// problems, the message goes to standard error.
bool ReportWrite(FileProblems* problems, const std::string& path, const WriteError& result);
// Tells of a profile's read error, if it had one.
void ReportUnreadable(FileProblems* problems, const std::string& path, const std::string& error);

} // namespace zimo
