// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>
#include <QSystemTrayIcon>
#include <memory>
#include <optional>
#include <string>

#include "windows/advancedform.h"
#include "windows/helpwindow.h"

class QMenu;

namespace zimo {

inline constexpr int kMaxTrayTipCharacters = 63;

// What the main window shows of the program: its caption, its tray tooltip and the icon
// of both.
struct tapplicationface {
    std::string caption;
    std::string traytip;
    QIcon icon;
};

// The text cut to its first 63 characters (not bytes: UTF-8 stays whole).
std::string TrayTip(const std::string& text);

// The application's main window: stay-on-top, the taskbar button, a tray icon exactly
// while the window is hidden, whether it shows at start-up, a one-time first-start action,
// the help document, and caption, tray icon and tooltip from the program's face.
class tprimaryform : public tadvancedform {
public:
    tprimaryform(const std::string& name, FormSetup setup);

    void Loaded() override;
    void Destroying() override;

    void applicationactivate() override { applystayontop(); }
    void applicationdeactivate() override { applystayontop(); }
    // Shows the window or leaves it hidden with the tray icon, as "visible" says; on the
    // very first start runs firstbootaction.
    void startupshow() override;
    virtual void firstbootaction() {}

    bool stayontop() const { return stayontop_; }
    void setstayontop(bool value);
    bool taskbarvisible() const { return taskbarvisible_; }
    void settaskbarvisible(bool value);
    // The same calls from the stored values, without comparing.
    void applystayontop();
    void applytaskbarvisible();

    // Hides to the tray, or iconifies where there is no tray; restores from either.
    void hidewindow();
    void restorewindow();
    bool windowhidden() const { return isHidden() || isMinimized(); }

    // Set in setdefaults; without one the caption and tooltip stay empty.
    const std::optional<tapplicationface>& applicationface() const { return face_; }
    void setapplicationface(tapplicationface face) { face_ = std::move(face); }

    bool trayready() const { return trayready_; }
    const std::string& traytiptext() const { return traytiptext_; }
    // Takes effect in the tray at once, cut to 63 characters.
    void settraytiptext(const std::string& text);

    // The menu that a right click on the tray icon opens; none by default.
    QMenu* popupmenu() const { return popupmenu_; }
    void setpopupmenu(QMenu* menu) { popupmenu_ = menu; }

    // The help document: the executable's base name in lower case with ".html", beside
    // the executable or in the installed data folder (HelpFile). ShowHelp opens it at its
    // contents page in the program's help window, or says that it is missing.
    const std::string& helpfile() const { return helpfile_; }
    void sethelpfile(std::string path) { helpfile_ = std::move(path); }
    bool ShowHelp();
    thelpwindow* helpwindow() const { return helpwindow_.get(); }

    // Made on first use, not at the start: making it asks the session bus for a tray host,
    // a wait that a window shown on the desktop need not have before its first picture.
    QSystemTrayIcon* TrayIcon();
    // What a click on the tray icon does (left: Trigger, right: Context).
    void TrayActivated(QSystemTrayIcon::ActivationReason reason);

protected:
    void BeforeNativeWindow() override;
    void WriteProfile() override;
    void FormShow() override;
    void FormHide() override;

private:
    bool trayavailable() const;
    std::unique_ptr<QSystemTrayIcon> trayicon_;
    bool taskbarvisible_ = false;
    bool stayontop_ = false;
    std::optional<tapplicationface> face_;
    bool trayready_ = false;
    std::string traytiptext_;
    QMenu* popupmenu_ = nullptr;
    std::string helpfile_;
    std::unique_ptr<thelpwindow> helpwindow_;
};

} // namespace zimo
