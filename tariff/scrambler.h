// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace zimo {

// The stored form of a service line: four copies of it, their bytes shuffled by a fixed
// sequence of exchanges. It keeps the passwords from being read at a glance; it is not
// encryption, which is why the file is also readable by its owner only.
std::string ScrambleLine(const std::string& line);

// How many exchanges a stored line of that many bytes goes through: 256 per byte, and one.
std::uint64_t ScrambleExchangeCount(std::size_t storedBytes);

// Undoes ScrambleLine. A damaged line gives other text, never an error.
std::string UnscrambleLine(const std::string& stored);

// The line that stored is the scrambled form of, or nothing when it is not one: its
// length is no multiple of four, or the four copies it unscrambles to differ.
std::optional<std::string> UnscrambleWholeLine(const std::string& stored);

} // namespace zimo
