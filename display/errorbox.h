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

// Shows a file problem in a box of its own that does not wait to be closed: it may come
// from a timer, which must not stall while the user reads. Also printed to standard
// error, for the problems of the last save, whose box the ending program takes along.
void ShowFileProblemBox(const std::string& applicationtitle, const std::string& message);

} // namespace zimo
