// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace zimo::fuzz {

// A service list file as it may be found on disk. Each stored line gives one service a
// quarter of its length with no line break in it; saving the list and loading it again
// gives the same services in the same order, and a second save writes the same bytes,
// readable by the owner only.
std::string ServiceListProperty(const std::string& input, const std::string& folder);

// One service line, as the wizards hand it to the list. Its fields, written as a line and
// read again, are the same 17 fields; a line the list accepts is scrambled into a
// shuffle of four copies of itself and comes back unchanged from the file.
std::string ServiceLineProperty(const std::string& input, const std::string& folder);

} // namespace zimo::fuzz
