// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/linefile.h"
#include "dialup/simulatedline.h"
#include "fuzz/dialupproperties.h"
#include "fuzz/property.h"
#include "platform/files.h"

namespace zimo::fuzz {

namespace {

// The settings as a file of the same keys.
std::string FileOf(const SimulatedLineConfig& c) {
    Lines lines;
    for (std::size_t i = 0; i < c.entries.size(); ++i) {
        // Numbers start at 1, so the first entry gives the lines entry1 and speed1.
        const std::string n = std::to_string(i + 1);
        lines.push_back("entry" + n + "," + c.entries[i].name);
        lines.push_back("speed" + n + "," + std::to_string(c.entries[i].speed));
    }
    const std::pair<const char*, int> numbers[] = {
        {"stepms", c.stepMilliseconds}, {"dropafter", c.dropAfterSeconds},
        {"receiverate", c.receiveRate}, {"sendrate", c.sendRate},
        {"burstevery", c.burstEvery},   {"burstlength", c.burstLength},
        {"burstfactor", c.burstFactor}, {"quietevery", c.quietEvery},
        {"quietlength", c.quietLength}};
    for (const auto& [key, value] : numbers) {
        lines.push_back(std::string(key) + "," + std::to_string(value));
    }
    lines.push_back(std::string("fault,") + SimulatedFaultName(c.fault));
    return JoinLines(lines);
}

// Gives the first broken rule as text, or an empty string when the settings keep them all.
std::string CheckRanges(const SimulatedLineConfig& c) {
    if (c.entries.empty()) {
        return "the simulated line has no entry";
    }
    for (const auto& e : c.entries) {
        // rfind with position 0 matches only at the start, so "My Simulated" fails. A line break
        // inside a name would split its entry line in FileOf.
        if (e.name.rfind("Simulated", 0) != 0 || HoldsLineBreak(e.name)) {
            return "an entry's name does not say it is simulated, or breaks: " + Shown(e.name);
        }
    }
    // Zero is allowed.
    if (c.stepMilliseconds < 0) {
        return "a negative dial step";
    }
    return {};
}

} // namespace

// Loads the input as a settings file, writes the loaded settings back through FileOf and loads
// them again. The two FileOf texts must agree; the input itself may differ from both. An empty
// result means that the property holds.
std::string SimulatedLineProperty(const std::string& input, const std::string& folder) {
    const std::string path = folder + "simulated_line";
    if (const WriteError e = WriteFileAtomically(path, input)) {
        return "cannot set up the file: " + *e;
    }
    const SimulatedLineConfig first = LoadSimulatedLineConfig(folder);
    // This must come before the write below, which replaces the input on disk.
    if (ReadWholeFile(path) != input) {
        return "reading the settings changed the file";
    }
    if (std::string broken = CheckRanges(first); !broken.empty()) {
        return broken;
    }
    const std::string written = FileOf(first);
    if (const WriteError e = WriteFileAtomically(path, written)) {
        return "cannot write the settings back: " + *e;
    }
    // Both sides go through FileOf, so a difference comes from the loaded settings, not from the
    // layout of the file.
    const std::string again = FileOf(LoadSimulatedLineConfig(folder));
    if (again != written) {
        return Changed("the settings written and read again", written, again);
    }
    return {};
}

} // namespace zimo::fuzz
