// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/profiler.h"

#include <cstdio>

#include "core/text.h"
#include "platform/files.h"

namespace zimo {

namespace {

// Holds a file of "key,value" lines in memory and finds a key by scanning them from the top. The
// constructor reads the file once; typed reads parse what readstring finds, and typed writes go
// through writestring, which sets changed_. A successful save clears that mark, and the destructor
// saves only while it is set. A readerror_ from the constructor stays for the object's life and
// blocks both ways of saving.
std::string KeyOf(const std::string& line) {
    return line.substr(0, line.find(','));
}

} // namespace

tprofiler::tprofiler(const std::string& name, const std::string& profileFolder)
    : path_(!name.empty() && name.front() == '/' ? name : profileFolder + name) {
    // The + 1 keeps the slash: for "/a/b/x" the folder is "/a/b/".
    MakeFolders(path_.substr(0, path_.find_last_of('/') + 1));
    FileContent file = ReadFile(path_);
    lines_ = SplitProfileLines(file.text);
    readerror_ = std::move(file.error);
}

tprofiler::~tprofiler() {
    // With a read error save() would only refuse, so the destructor does not call it and prints
    // nothing.
    if (changed_ && readerror_.empty()) {
        if (const WriteError e = save()) {
            std::fprintf(stderr, "%s\n", e->c_str());
        }
    }
}

Lines::const_iterator tprofiler::find(const std::string& key) const {
    // The first match wins, so of two lines with the same key the upper one counts. The comparison
    // is exact, with case and spaces.
    for (auto it = lines_.begin(); it != lines_.end(); ++it) {
        if (KeyOf(*it) == key) {
            return it;
        }
    }
    return lines_.end();
}

std::string tprofiler::readstring(const std::string& key, const std::string& defaultValue) const {
    const auto it = find(key);
    if (it == lines_.end()) {
        return defaultValue;
    }
    const auto comma = it->find(',');
    // The value runs to the end of the line, so a path with a comma reads back whole.
    return comma == std::string::npos ? std::string() : it->substr(comma + 1);
}

int tprofiler::readinteger(const std::string& key, int defaultValue) const {
    if (find(key) == lines_.end()) {
        return defaultValue;
    }
    int value = defaultValue;
    // The key is known to exist here, so the empty default is not used. If parsing fails, the
    // default is returned whatever value holds by then.
    return ParseInt32(readstring(key, {}), value) ? value : defaultValue;
}

std::int64_t tprofiler::readint64(const std::string& key, std::int64_t defaultValue) const {
    if (!haskey(key)) {
        return defaultValue;
    }
    std::int64_t value = defaultValue;
    return ParseInt64(readstring(key, {}), value) ? value : defaultValue;
}

bool tprofiler::haskey(const std::string& key) const {
    return find(key) != lines_.end();
}

bool tprofiler::readbool(const std::string& key, bool defaultValue) const {
    return readinteger(key, BoolToInt(defaultValue)) != 0;
}

void tprofiler::writestring(const std::string& key, const std::string& value) {
    if (const auto it = find(key); it != lines_.end()) {
        // Removes only the first line of a repeated key; the new line goes to the front and so
        // hides those left. The erase makes it invalid, which is why the insert asks for begin()
        // afresh.
        lines_.erase(it);
    }
    // The key must hold no comma: "a,b" would be found as "a". A line break in key or value would
    // split the line at the next reading.
    lines_.insert(lines_.begin(), key + "," + value);
    changed_ = true;
}

void tprofiler::writeinteger(const std::string& key, int value) {
    writestring(key, std::to_string(value));
}

void tprofiler::writeint64(const std::string& key, std::int64_t value) {
    writestring(key, std::to_string(value));
}

void tprofiler::writebool(const std::string& key, bool value) {
    writestring(key, value ? "1" : "0");
}

WriteError tprofiler::save() {
    if (!readerror_.empty()) {
        return "not saved, to keep the file as it is: " + readerror_;
    }
    WriteError e = WriteLines(path_, lines_);
    if (!e) {
        // Cleared only on success, so after a failed save the destructor tries once more.
        changed_ = false;
    }
    return e;
}

} // namespace zimo
