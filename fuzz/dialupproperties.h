// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace zimo::fuzz {

// A simulated-line file as it may be found on disk. Reading it writes nothing back; what
// it sets is within range (a simulated name on every entry, no negative step), and the
// same settings written as a file read back the same.
std::string SimulatedLineProperty(const std::string& input, const std::string& folder);

// pppd's output, read line by line as the dial layer reads it, and the same bytes as a
// peers file. Each line's event, told again in pppd's words, reads the same; the exit
// status (the last byte) with what chat reported gives a known connection error; the
// peer's options, written as a peers file, read the same.
std::string PppdLogProperty(const std::string& input, const std::string& folder);

} // namespace zimo::fuzz
