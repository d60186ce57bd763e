// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

class QWidget;

namespace zimo {

// The box that reports an exception which escaped an event handler. The exception's
// own message is not shown.
std::string ErrorBoxCaption(const std::string& applicationtitle);
std::string ErrorBoxText(const std::string& applicationtitle, const std::string& component);

// Shows the box with only OK and the information icon; returns when it is closed.
void ShowErrorBox(QWidget* owner, const std::string& applicationtitle,
                  const std::string& component);

// A file problem in a box that does not wait to be closed (see ShowProblemBox).
void ShowFileProblemBox(const std::string& message);

// Why a dial failed for good, with the dial layer's own sentence, in such a box too.
std::string DialFaultBoxText(const std::string& layertext);
void ShowDialFaultBox(const std::string& layertext);

} // namespace zimo
