// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSize>
#include <QWidget>
#include <string>

#include "windows/helpbrowser.h"

class QAction;
class QScreen;
class QStatusBar;

namespace zimo {

class DesktopServices;

// The program's own help viewer: the HTML document in a text browser with a tool bar to
// its contents page and back and forward along the pages read, and a status line. It
// shows the files of the help's folder only, so it needs no network; a web address
// goes to the user's browser through the desktop, and any other link opens nothing and
// the status line says so.
class thelpwindow : public QWidget {
public:
    explicit thelpwindow(DesktopServices* desktop = nullptr);

    // Loads the document at path and shows it at its contents page, on top; a window not
    // open yet opens on that screen (the primary one for nullptr), its frame in the work area.
    void OpenContents(const std::string& path, QScreen* screen = nullptr);
    // What a click on a link does.
    void FollowLink(const QUrl& link);

    thelpbrowser* browser = nullptr;
    QStatusBar* status = nullptr;
    QAction* contentsaction = nullptr;
    QAction* backaction = nullptr;
    QAction* forwardaction = nullptr;

protected:
    bool event(QEvent* event) override;

private:
    static constexpr QSize kDesignedSize{760, 620};
    void Place();
    DesktopServices* desktop_;
    QScreen* screen_ = nullptr;
    bool placed_ = false; // since the window was opened, with its frame
};

// What the user is told when the help document is not at path.
std::string MissingHelpText(const std::string& path);

// Shows that text in a box with OK; returns when it is closed.
void TellHelpMissing(QWidget* owner, const std::string& path);

} // namespace zimo
