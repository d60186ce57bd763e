// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

class QWidget;

namespace zimo {

// Shows a problem in a box of its own that does not wait to be closed: it may come from a
// timer or a layout, which must not stall while the user reads. The caller writes its own
// English line to standard error.
// While a modal dialog is open the box belongs to it, so that it shows above the dialog
// and can be read and closed.
void ShowProblemBox(const std::string& caption, const std::string& message);

// A modal dialog opening takes the problem boxes already shown, which it would otherwise
// cover and block; closing, it hands them on to the modal dialog beneath it, or lets
// them stand on their own.
void AdoptProblemBoxes(QWidget& modal);
void ReleaseProblemBoxes(QWidget& modal);

} // namespace zimo
