// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "bitmap/fonts.h"

class QWidget;

namespace zimo {

// Qt's own font dialog (not the desktop's) on font; on OK the chosen face, size in points
// and style replace it and the answer is true. Cancel leaves it as it was.
bool ChooseFont(QWidget* parent, tfont& font);

// The description of a font the dialog gave back.
tfont FontOf(const QFont& font);

} // namespace zimo
