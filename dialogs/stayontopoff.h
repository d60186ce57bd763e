// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dialogs/mainwindowaccess.h"

namespace zimo {

// The main window's stay-on-top is off while a dialog of its own is up, so that the main
// window cannot cover it; as it was again afterwards.
class tstayontopoff {
public:
    explicit tstayontopoff(tmainwindowaccess& main) : main_(main), was_(main.stayontop()) {
        main_.setstayontop(false);
    }
    ~tstayontopoff() { main_.setstayontop(was_); }
    tstayontopoff(const tstayontopoff&) = delete;
    tstayontopoff& operator=(const tstayontopoff&) = delete;

private:
    tmainwindowaccess& main_;
    bool was_;
};

} // namespace zimo
