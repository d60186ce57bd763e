// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QComboBox;
class QWidget;

namespace zimo {

// The rows a drop-down list of the dialogs shows open, unless its design says otherwise.
inline constexpr int kDropListRows = 16;

// A drop-down list of the dialogs, named name, whose open list shows at most rows rows and
// scrolls beyond them. The desktop style would open it over the chosen item as tall as
// the screen allows, whatever the limit.
QComboBox* MakeDropList(QWidget* parent, const char* name, int rows);

} // namespace zimo
