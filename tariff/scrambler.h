// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace zimo {

// The stored form of a service line: four copies of it, their bytes shuffled by a fixed
// sequence of exchanges. It keeps the passwords from being read at a glance; it is not
// encryption, which is why the file is also readable by its owner only.
std::string ScrambleLine(const std::string& line);

// How many exchanges a stored line of that many bytes goes through: 256 per byte, and one.
std::uint64_t ScrambleExchangeCount(std::size_t storedBytes);

// Undoes ScrambleLine. A damaged line gives other text, never an error.
std::string UnscrambleLine(const std::string& stored);

// Unscrambles whole stored lines, many of them. The exchanges depend on a line's length
// alone, so each length's are gone through once, on the bytes' places, and the lines of
// that length only pick their bytes from those.
class tunscrambler {
public:
    // The line that stored is the scrambled form of, or nothing when it is not one: its
    // length is no multiple of four, or the four copies it unscrambles to differ.
    std::optional<std::string> WholeLine(const std::string& stored);

private:
    // For each length: where the byte at each place of the copies lies in the stored line.
    std::map<std::size_t, std::vector<std::uint32_t>> sources_;
};

} // namespace zimo
