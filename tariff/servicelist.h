// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "core/linefile.h"
#include "tariff/servicetargets.h"

namespace zimo {

// The configured services, one element line each, kept sorted by the user's collation
// (case-insensitive). On disk every line is scrambled and the file is readable by its
// owner only, since it holds the passwords.
class servicelist {
public:
    // path: the file element_raslist in the profile folder.
    explicit servicelist(std::string path) : path_(std::move(path)) {}

    // Reads and unscrambles the file; a missing file gives an empty list. So does one that
    // cannot be read, and then every Save is refused (readerror says why), so the
    // services and passwords in it are never replaced by an empty list. A stored line
    // that is not a whole scrambled service (damaged, cut, too long for any service, or
    // holding a line break or a zero byte) is no service: it is kept as it was, for Save.
    void Load();
    // Writes the scrambled lines atomically, then the damaged ones as they were read;
    // the list in memory stays plain.
    WriteError Save() const;
    const std::string& readerror() const { return readerror_; }
    // The stored lines that Load could not take as services, byte for byte.
    const Lines& damagedlines() const { return damaged_; }

    // Both refuse a line with a line break or a zero byte, which the file could not hold:
    // it would come back as other services, or cut the list short.
    WriteError Append(const std::string& line);
    WriteError Replace(int index, const std::string& line);
    // Removes without sorting; an index outside the list does nothing.
    void Delete(int index);

    // Makes element index the current one and hands its login and tariff on. An index
    // outside the list selects none: only the entry name is emptied.
    void Select(int index, ServiceLoginTarget& login, ServiceTariffTarget& tariff);

    int currentelementindex() const { return currentelementindex_; }
    const Lines& lines() const { return lines_; }
    int count() const { return static_cast<int>(lines_.size()); }
    const std::string& path() const { return path_; }

private:
    void Sort();

    std::string path_;
    std::string readerror_;
    Lines lines_;
    Lines damaged_;
    int currentelementindex_ = -1;
};

// The longest text of each kind that a dial request takes, and so the longest line of a
// service: four texts, thirteen numbers of at most eleven characters, sixteen commas.
inline constexpr std::size_t kMaxServiceTextBytes = 256; // entry, user name, password
inline constexpr std::size_t kMaxTelNumberBytes = 128;
inline constexpr std::size_t kMaxServiceLineBytes =
    3 * kMaxServiceTextBytes + kMaxTelNumberBytes + 13 * 11 + 16;

// Why a service line cannot be stored, or nothing when it can.
WriteError CheckServiceLine(const std::string& line);

// Sorts lines ascending, whole lines compared case-insensitively by the user's locale.
void SortServiceLines(Lines& lines);

} // namespace zimo
