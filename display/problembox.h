#pragma once

#include <string>

namespace zimo {

// Shows a problem in a box of its own that does not wait to be closed: it may come from a
// timer or a layout, which must not stall while the user reads. The caller writes its own
// English line to standard error.
void ShowProblemBox(const std::string& caption, const std::string& message);

} // namespace zimo
