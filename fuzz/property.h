// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace zimo::fuzz {

// A property of one of the program's readers, checked on one input: what broke it, or
// the empty text when it held. folder is an empty scratch folder (with a trailing "/")
// for the files the check writes and reads; nothing else on the machine is touched.
using Property = std::string (*)(const std::string& input, const std::string& folder);

// Bytes as a message can show them: printable ASCII as it is, the rest as \xNN, and no
// more than the first 120 bytes.
std::string Shown(const std::string& bytes);

// "what: A became B", for two texts that should have been equal.
std::string Changed(const std::string& what, const std::string& before, const std::string& after);

// Whether the text holds a byte that cannot be inside a stored line: CR, LF or zero.
bool HoldsLineBreak(const std::string& text);

} // namespace zimo::fuzz
