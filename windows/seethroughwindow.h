// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

class QDragEnterEvent;
class QDropEvent;
class QMouseEvent;

namespace zimo {

class tadvancedform;

// What both see-through windows share besides the capture: no caption, the sizing
// border, and dropped files.
void MakeSeeThroughWindow(tadvancedform& window);
// A left press on the border starts sizing by those edges; true when it did.
bool PressOnBorder(tadvancedform& window, const QMouseEvent& event);
// The pointer shows the edges it is over.
void HoverBorder(tadvancedform& window, const QMouseEvent& event);
void AcceptFiles(QDragEnterEvent& event);
QStringList DroppedFiles(QDropEvent& event);

} // namespace zimo
