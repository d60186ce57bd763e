// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

#include "core/linefile.h"

namespace zimo {

// One profile: a text file of "key,value" lines, the most recently written key first.
// Reads never fail (a missing key or a bad number gives the default); writes change
// only the lines in memory until save(). Destroying the profile saves what changed since
// the last save; an owner that must hear of a failure saves before that.
//
// A file that is there but cannot be read is never replaced during the run: its reads
// give the defaults and every save is refused, so one unreadable moment cannot wipe it.
class tprofiler {
public:
    // name: a file name inside profileFolder, or an absolute path when it starts with "/".
    // The file's folder is created when missing.
    tprofiler(const std::string& name, const std::string& profileFolder);
    ~tprofiler();
    tprofiler(const tprofiler&) = delete;
    tprofiler& operator=(const tprofiler&) = delete;

    std::string readstring(const std::string& key, const std::string& defaultValue) const;
    int readinteger(const std::string& key, int defaultValue) const;
    // Like readinteger, for the totals that outgrow an int: the value must be an
    // optional "-" and decimal digits within the 64-bit range.
    std::int64_t readint64(const std::string& key, std::int64_t defaultValue) const;
    bool readbool(const std::string& key, bool defaultValue) const;
    // Whether the profile has a line for the key, whatever its value.
    bool haskey(const std::string& key) const;

    void writestring(const std::string& key, const std::string& value);
    void writeinteger(const std::string& key, int value);
    void writeint64(const std::string& key, std::int64_t value);
    void writebool(const std::string& key, bool value);

    // Writes every line to the file atomically. On failure the old file and the lines in
    // memory stay as they were.
    WriteError save();

    // Why the file could not be read when the profile opened; empty when it was read or
    // was not there.
    const std::string& readerror() const { return readerror_; }

    const Lines& lines() const { return lines_; }
    const std::string& path() const { return path_; }

private:
    Lines::const_iterator find(const std::string& key) const;

    Lines lines_;
    std::string path_;
    std::string readerror_;
    bool changed_ = false;
};

} // namespace zimo
