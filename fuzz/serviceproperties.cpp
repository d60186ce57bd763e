// SPDX-License-Identifier: GPL-3.0-or-later
#include "fuzz/serviceproperties.h"

#include <algorithm>
#include <sys/stat.h>
#include <vector>

#include "fuzz/property.h"
#include "platform/files.h"
#include "tariff/scrambler.h"
#include "tariff/serviceelement.h"
#include "tariff/servicelist.h"

namespace zimo::fuzz {

namespace {

// Checks the service list from two ends: ServiceListProperty starts from the bytes of a whole
// file, ServiceLineProperty from a single line. The second takes the line through the parser and
// the formatter first, and goes on to StoredLineProperty only if CheckServiceLine accepts it. Both
// paths lead to SaveAndLoadAgain, which compares a list with a fresh one loaded from the file it
// has just saved.
constexpr const char* kListName = "element_raslist";

// st_mode holds the file type as well, so the mask keeps just the permission bits: 0100600 becomes
// 0600 and passes, 0100640 does not. A file that cannot be examined gives false.
bool OwnerOnly(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && (st.st_mode & 0777) == 0600;
}

// Hands the file's bytes back in saved, so that callers can compare one save with another. The
// kept damaged lines must come back as well as the services.
std::string SaveAndLoadAgain(const servicelist& list, std::string& saved) {
    if (const WriteError e = list.Save()) {
        return "the list cannot be saved: " + *e;
    }
    saved = ReadWholeFile(list.path()).value_or("<missing>");
    if (!OwnerOnly(list.path())) {
        return "the saved list is not readable by its owner only";
    }
    servicelist again(list.path());
    again.Load();
    if (again.lines() != list.lines() || again.damagedlines() != list.damagedlines()) {
        return "the saved list loads other services or kept lines, or in another order";
    }
    return {};
}

// Returns only the end of a sentence; ServiceLineProperty puts "written and read again, " before
// it. The table holds pointers, so no field is copied.
std::string SameElement(const ServiceElement& a, const ServiceElement& b) {
    const std::pair<const std::string*, const std::string*> texts[] = {
        {&a.rasentry, &b.rasentry},
        {&a.username, &b.username},
        {&a.password, &b.password},
        {&a.telnumber, &b.telnumber}};
    for (const auto& [x, y] : texts) {
        if (*x != *y) {
            return Changed("a text field", *x, *y);
        }
    }
    if (!(a.tariff == b.tariff)) {
        return "a tariff field changed";
    }
    return {};
}

// Each byte as often in a as in four copies of b.
bool FourfoldShuffle(const std::string& a, const std::string& b) {
    // Once sorted, two texts are equal exactly when they hold the same bytes equally often: for
    // "ab" every arrangement of "aaaabbbb" passes.
    std::string sortedA = a;
    std::string sortedB = b + b + b + b;
    std::sort(sortedA.begin(), sortedA.end());
    std::sort(sortedB.begin(), sortedB.end());
    return sortedA == sortedB;
}

// Expects a line that CheckServiceLine has accepted, since a refusal by Append is reported as
// broken.
std::string StoredLineProperty(const std::string& line, const std::string& folder) {
    const std::string stored = ScrambleLine(line);
    if (!FourfoldShuffle(stored, line)) {
        return "the stored line is not a shuffle of four copies: " + Shown(stored);
    }
    if (UnscrambleLine(stored) != line) {
        return Changed("the line unscrambled", line, UnscrambleLine(stored));
    }
    servicelist list(folder + kListName);
    if (const WriteError e = list.Append(line)) {
        return "the list refused an accepted line: " + *e;
    }
    std::string saved;
    return SaveAndLoadAgain(list, saved);
}

} // namespace

std::string ServiceListProperty(const std::string& input, const std::string& folder) {
    const std::string path = folder + kListName;
    if (const WriteError e = WriteFileAtomically(path, input, FileAccess::OwnerOnly)) {
        return "cannot set up the file: " + *e;
    }
    servicelist list(path);
    list.Load();
    if (!list.readerror().empty()) {
        return "a regular file was not read: " + list.readerror();
    }
    // Every stored line is a service, a quarter of its length, or kept as it was.
    const Lines stored = SplitLines(input);
    if (list.lines().size() + list.damagedlines().size() != stored.size()) {
        return "stored lines were neither read as services nor kept";
    }
    // Rebuilds the file's lines from the loaded list. This asks that scrambling a service again
    // gives the very bytes it was read from; a line in another arrangement has to be among the
    // damaged ones.
    Lines kept = list.damagedlines();
    for (const auto& line : list.lines()) {
        if (HoldsLineBreak(line)) {
            return "a service holds a line break or a zero byte: " + Shown(line);
        }
        kept.push_back(ScrambleLine(line));
    }
    // The list holds services and damaged lines apart, so their order in the file is unknown here
    // and both sides are sorted.
    Lines sorted = stored;
    std::sort(sorted.begin(), sorted.end());
    std::sort(kept.begin(), kept.end());
    if (kept != sorted) {
        return "the services and the kept lines are not the stored lines";
    }
    std::string first;
    if (std::string broken = SaveAndLoadAgain(list, first); !broken.empty()) {
        return broken;
    }
    Lines saved = SplitLines(first);
    std::sort(saved.begin(), saved.end());
    if (saved != sorted) {
        return "a save lost or changed stored lines";
    }
    // The second save comes from a list freshly loaded from the first. Its bytes are compared
    // unsorted, so the order must hold too.
    servicelist again(path);
    again.Load();
    std::string second;
    if (std::string broken = SaveAndLoadAgain(again, second); !broken.empty()) {
        return broken;
    }
    return second == first ? std::string() : "a second save wrote other bytes";
}

std::string ServiceLineProperty(const std::string& input, const std::string& folder) {
    const ServiceElement element = ParseServiceElement(input);
    const std::string line = FormatServiceElement(element);
    // Seventeen fields are parted by 16 commas; a comma written inside a field would also upset
    // this count.
    if (std::count(line.begin(), line.end(), ',') != ServiceFieldCount - 1) {
        return "the fields were written as other than 17: " + Shown(line);
    }
    if (std::string broken = SameElement(element, ParseServiceElement(line)); !broken.empty()) {
        return "written and read again, " + broken;
    }
    if (FormatServiceElement(ParseServiceElement(line)) != line) {
        return "the written line is not written the same again";
    }
    // A value here means the line is refused. Append must then refuse it as well and leave the
    // list empty.
    if (CheckServiceLine(input)) {
        servicelist list(folder + kListName);
        if (!list.Append(input) || list.count() != 0) {
            return "the list took a line it cannot hold";
        }
        return {};
    }
    if (const WriteError e = CheckServiceLine(line)) {
        return "the fields of an accepted line, written again, are refused: " + *e;
    }
    // The list gets the input itself, not the line written from its fields, because it has to
    // return the bytes it was handed.
    return StoredLineProperty(input, folder);
}

} // namespace zimo::fuzz
