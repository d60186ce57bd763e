// SPDX-License-Identifier: GPL-3.0-or-later
#include "fuzz/profileproperty.h"

#include <cstdint>
#include <set>
#include <vector>

#include "core/profiler.h"
#include "fuzz/property.h"
#include "platform/files.h"

namespace zimo::fuzz {

namespace {

// Checks that a profile keeps its meaning when it is saved and rewritten. ProfileProperty writes
// the input as a file, and a first tprofiler gives the lines, the keys and a KeyReading for each
// key, then saves. A second one must agree with all of these before it writes each value back
// under its key. A third reads the result, so each step judges what the one before left on disk.
constexpr const char* kName = "profile_fuzz";

// Everything an owner can ask of one key, with defaults no stored value gives.
struct KeyReading {
    std::string text;
    int number = 0;
    std::int64_t wide = 0;
    bool whenTrue = false;  // readbool with the default true
    bool whenFalse = false; // and with false
    // The defaulted comparison takes in every member, so a field added here is compared without
    // further change.
    bool operator==(const KeyReading&) const = default;
};

// Asking for the boolean with both defaults tells a fallback from a stored value: a key that falls
// back gives true and then false.
KeyReading Read(const tprofiler& p, const std::string& key) {
    return {p.readstring(key, "\x01no value"), p.readinteger(key, -77), p.readint64(key, -77),
            p.readbool(key, true), p.readbool(key, false)};
}

// Text "abc" with both numbers at -77 and the booleans true and false gives "abc / -77 / -77 /
// 10".
std::string Describe(const KeyReading& r) {
    return r.text + " / " + std::to_string(r.number) + " / " + std::to_string(r.wide) + " / " +
           (r.whenTrue ? "1" : "0") + (r.whenFalse ? "1" : "0");
}

// The keys of the lines, each once, in the order of their first line.
std::vector<std::string> KeysOf(const Lines& lines) {
    std::vector<std::string> keys;
    std::set<std::string> seen;
    for (const auto& line : lines) {
        // Without a comma find gives npos and the whole line is the key. The lines "a,1", "b" and
        // "a,2" give the keys a and b.
        std::string key = line.substr(0, line.find(','));
        if (seen.insert(key).second) {
            keys.push_back(std::move(key));
        }
    }
    return keys;
}

// keys and expected run in parallel: expected[i] is the earlier reading of keys[i]. The first
// difference ends the check.
std::string CompareReadings(const tprofiler& p, const std::vector<std::string>& keys,
                            const std::vector<KeyReading>& expected, const char* after) {
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const KeyReading now = Read(p, keys[i]);
        if (!(now == expected[i])) {
            return Changed(std::string("key ") + Shown(keys[i]) + " " + after,
                           Describe(expected[i]), Describe(now));
        }
    }
    return {};
}

} // namespace

std::string ProfileProperty(const std::string& input, const std::string& folder) {
    if (const WriteError e = WriteFileAtomically(folder + kName, input)) {
        return "cannot set up the file: " + *e;
    }
    // These outlive the first tprofiler, as the later ones are measured against them.
    Lines lines;
    std::vector<std::string> keys;
    std::vector<KeyReading> readings;
    {
        tprofiler p(kName, folder);
        if (!p.readerror().empty()) {
            return "a regular file was not read: " + p.readerror();
        }
        lines = p.lines();
        for (const auto& line : lines) {
            if (HoldsLineBreak(line)) {
                return "a line holds a line break or a zero byte: " + Shown(line);
            }
        }
        keys = KeysOf(lines);
        for (const auto& key : keys) {
            readings.push_back(Read(p, key));
        }
        if (const WriteError e = p.save()) {
            return "the profile as read cannot be saved: " + *e;
        }
    }
    {
        tprofiler p(kName, folder);
        if (p.lines() != lines) {
            return "the profile saved as read reads back other lines";
        }
        if (std::string broken = CompareReadings(p, keys, readings, "after a save");
            !broken.empty()) {
            return broken;
        }
        // The first key written last, so that the keys end on top in their first order.
        for (auto it = keys.rbegin(); it != keys.rend(); ++it) {
            p.writestring(*it, p.readstring(*it, ""));
        }
        if (const WriteError e = p.save()) {
            return "the rewritten profile cannot be saved: " + *e;
        }
    }
    const tprofiler p(kName, folder);
    // From here the keys and their readings count, no longer the lines themselves.
    if (const auto now = KeysOf(p.lines()); now != keys) {
        return "writing every value back changed the order of the keys";
    }
    return CompareReadings(p, keys, readings, "after every value was written back");
}

} // namespace zimo::fuzz
