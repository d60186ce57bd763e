#pragma once

#include <string>

namespace zimo {

// Shows a problem in a box of its own that does not wait to be closed: it may come from a
// timer or a layout, which must not stall while the user reads. Also printed to standard
// error, for the problems of the last save, whose box the ending program takes along.
void ShowProblemBox(const std::string& caption, const std::string& message);

} // namespace zimo
