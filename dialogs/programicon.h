// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>

class QPainter;

namespace zimo {

// The program's icon, drawn in code: a dial with a needle over a bar gauge.
// The small icon holds the 16 x 16 and 32 x 32 images; the main icon adds larger ones
// for the desktop, and draws them all the first time any of its pictures is asked for.
QIcon ProgramSmallIcon();
QIcon ProgramIcon();
QPixmap ProgramIconImage(int size);
// Draws the icon into a square of size pixels at the painter's origin: onto a picture,
// or into the desktop's scalable icon.
void DrawProgramIcon(QPainter& painter, int size);

} // namespace zimo
