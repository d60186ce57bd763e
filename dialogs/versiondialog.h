// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>
#include <string>

#include "windows/primaryform.h"

class QWidget;

namespace zimo {

// The about-box component: the texts and the small icon that the about box shows and
// that the main window takes its caption, tray icon and tooltip from.
class tversiondialog {
public:
    tversiondialog() = default;

    std::string ApplicationTitle;
    std::string ProjectTitle;
    std::string VersionValue;
    std::string BuildDateValue;

    const QIcon& SmallIcon() const { return smallicon_; }
    void SetSmallIcon(const QIcon& icon) { smallicon_ = icon; }

    // Shows a new about box modally; returns when it is closed, and it is gone then.
    void Execute(QWidget* parent = nullptr) const;

private:
    QIcon smallicon_;
};

// Gives the component the main window's texts and the program's small icon.
void AssignMainWindowValues(tversiondialog& dialog);

// The main window's caption, tooltip and icon from the component.
tapplicationface FaceOf(const tversiondialog& dialog);

} // namespace zimo
