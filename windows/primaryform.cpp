// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/primaryform.h"

#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QTimer>
#include <unistd.h>

#include "core/paths.h"

namespace zimo {

std::string TrayTip(const std::string& text) {
    std::u32string characters = QString::fromStdString(text).toStdU32String();
    if (characters.size() > kMaxTrayTipCharacters) {
        characters.resize(kMaxTrayTipCharacters);
    }
    return QString::fromStdU32String(characters).toStdString();
}

tprimaryform::tprimaryform(const std::string& name, FormSetup setup)
    : tadvancedform(name, std::move(setup)) {}

void tprimaryform::BeforeNativeWindow() {
    stayontop_ = windowprofile().readbool("stayontop", false);
    setWindowFlag(Qt::WindowStaysOnTopHint, stayontop_);
}

void tprimaryform::Loaded() {
    tadvancedform::Loaded();
    trayready_ = true;
    helpfile_ = HelpFile();
    traytiptext_ = face_ ? face_->traytip : "";
    if (face_) {
        setWindowTitle(QString::fromStdString(face_->caption));
        setWindowIcon(face_->icon);
    }
    settaskbarvisible(windowprofile().readbool("taskbarvisible", false));
}

QSystemTrayIcon* tprimaryform::TrayIcon() {
    if (!trayicon_) {
        trayicon_ = std::make_unique<QSystemTrayIcon>(face_ ? face_->icon : QIcon());
        trayicon_->setToolTip(QString::fromStdString(TrayTip(traytiptext_)));
        QObject::connect(
            trayicon_.get(), &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) { TrayActivated(reason); });
    }
    return trayicon_.get();
}

void tprimaryform::Destroying() {
    if (trayicon_) {
        trayicon_->hide();
        trayicon_.reset();
    }
    tadvancedform::Destroying();
}

void tprimaryform::WriteProfile() {
    tadvancedform::WriteProfile();
    windowprofile().writebool("stayontop", stayontop_);
    windowprofile().writebool("taskbarvisible", taskbarvisible_);
    windowprofile().writebool("visible", isVisible());
}

bool tprimaryform::trayavailable() const {
    return Desktop() != nullptr && Desktop()->TrayAvailable();
}

// Without a tray a hidden window could never be brought back, so it is iconified: the
// taskbar and the window list still reach it.
void tprimaryform::hidewindow() {
    if (trayavailable()) {
        hide();
        return;
    }
    showMinimized();
    applytaskbarvisible();
}

void tprimaryform::restorewindow() {
    showNormal();
    applytaskbarvisible();
    raise();
    activateWindow();
}

void tprimaryform::startupshow() {
    // Hidden at the last end, but with no tray to come back from: shown.
    if (windowprofile().readbool("visible", true) || !trayavailable()) {
        show();
        raise();
        activateWindow();
    } else {
        FormHide();
    }
    // A profile that is there but could not be read is no first start.
    if (windowprofile().readbool("firstboot", true) && windowprofile().readerror().empty()) {
        firstbootaction();
        windowprofile().writebool("firstboot", false);
    }
}

void tprimaryform::setstayontop(bool value) {
    if (stayontop_ == value) {
        return;
    }
    stayontop_ = value;
    applystayontop();
}

void tprimaryform::settaskbarvisible(bool value) {
    if (taskbarvisible_ == value) {
        return;
    }
    taskbarvisible_ = value;
    applytaskbarvisible();
}

void tprimaryform::applystayontop() {
    if (Desktop() != nullptr) {
        Desktop()->SetStayOnTop(*this, stayontop_);
    }
}

void tprimaryform::applytaskbarvisible() {
    if (Desktop() != nullptr) {
        // Iconified for want of a tray, the taskbar is the way back.
        const bool iconifiedinstead = isMinimized() && !trayavailable();
        Desktop()->SetSkipTaskbar(*this, !taskbarvisible_ && !iconifiedinstead);
    }
}

void tprimaryform::settraytiptext(const std::string& text) {
    traytiptext_ = text;
    if (trayicon_) {
        trayicon_->setToolTip(QString::fromStdString(TrayTip(text)));
    }
}

bool tprimaryform::ShowHelp() {
    if (access(helpfile_.c_str(), R_OK) != 0) {
        TellHelpMissing(this, helpfile_);
        return false;
    }
    if (!helpwindow_) {
        helpwindow_ = std::make_unique<thelpwindow>(Desktop());
        helpwindow_->setWindowIcon(windowIcon());
    }
    // Over a window that stays on top, the help would open beneath it.
    if (Desktop() != nullptr) {
        Desktop()->SetStayOnTop(*helpwindow_, stayontop_);
    }
    helpwindow_->OpenContents(helpfile_, screen());
    return true;
}

void tprimaryform::FormShow() {
    applytaskbarvisible();
    // Once more after the window's map request has gone out: a window manager that is
    // still letting go of the window hidden a moment ago drops the state it had.
    QTimer::singleShot(0, this, [this] { applytaskbarvisible(); });
    if (trayicon_) {
        trayicon_->hide();
    }
}

void tprimaryform::FormHide() {
    applytaskbarvisible();
    if (trayready_) {
        TrayIcon()->show();
    }
}

void tprimaryform::TrayActivated(QSystemTrayIcon::ActivationReason reason) {
    if (!isEnabled()) {
        return;
    }
    if (reason == QSystemTrayIcon::Trigger && trayready_) {
        QApplication::processEvents();
        setVisible(!isVisible());
        if (isVisible()) {
            raise();
            activateWindow();
        }
    } else if (reason == QSystemTrayIcon::Context) {
        QApplication::processEvents();
        if (popupmenu_ != nullptr) {
            popupmenu_->popup(QCursor::pos());
        }
    }
}

} // namespace zimo
