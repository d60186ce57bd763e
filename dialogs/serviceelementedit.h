// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

class QWidget;

namespace zimo {

class tmainwindowaccess;

// Runs the attribute wizard modally on a service element line: the edited line (always
// its 17 fields), or "" when the user cancelled. The entry list comes from the main
// window's dial layer; its stay-on-top is off while the wizard is open. Its profile in
// profilefolder is written, without keys, when it closes.
std::string EditServiceElement(tmainwindowaccess& main, const std::string& profilefolder,
                               const std::string& line, QWidget* parent = nullptr);

} // namespace zimo
