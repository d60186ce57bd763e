// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/droplist.h"

#include <QComboBox>

namespace zimo {

QComboBox* MakeDropList(QWidget* parent, const char* name, int rows) {
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    // A list that drops below the box, as a plain list does: the style keeps to the limit.
    box->setStyleSheet("QComboBox { combobox-popup: 0; }");
    box->setMaxVisibleItems(rows);
    return box;
}

} // namespace zimo
