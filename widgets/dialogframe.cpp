// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/dialogframe.h"

#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include "platform/x11desktopservices.h"
#include "widgets/dialogplacement.h"

namespace zimo {

void CentreDialog(QWidget& dialog, const QWidget* monitor) {
    const QScreen* screen = ScreenOf(monitor);
    if (screen == nullptr) {
        return;
    }
    QWindow* window = dialog.windowHandle();
    if (window == nullptr) {
        return;
    }
    // A window not yet framed asks the window manager what its frame will add, so that
    // the frame is placed where it belongs before the window shows.
    const QMargins margins =
        window->frameMargins().isNull() ? RequestFrameExtents(dialog) : window->frameMargins();
    QRect frame(QPoint(0, 0), dialog.size().grownBy(margins));
    frame.moveCenter(screen->geometry().center());
    // The client's place, which the toolkit hands the window manager as it expects it.
    dialog.setGeometry(
        QRect(frame.topLeft() + QPoint(margins.left(), margins.top()), dialog.size()));
}

bool Framed(const QWidget& dialog) {
    const QWindow* window = dialog.windowHandle();
    return window != nullptr && dialog.isVisible() && !window->frameMargins().isNull();
}

namespace {

class tdialogkeeper : public QObject {
public:
    tdialogkeeper(QWidget& dialog, tdialogframe frame)
        : QObject(&dialog), dialog_(dialog), frame_(frame) {
        dialog.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != &dialog_) {
            return false;
        }
        // Shown by the program, not brought back by the window manager.
        if (event->type() == QEvent::Show && !event->spontaneous()) {
            SetDialogFrame(dialog_, frame_.closable, frame_.sizable);
            placed_ = !frame_.centred;
            if (frame_.centred) {
                CentreDialog(dialog_, Owner());
            }
        } else if (!placed_ &&
                   (event->type() == QEvent::Move || event->type() == QEvent::WindowActivate)) {
            // A window manager may place a new window by a rule of its own: until it gives
            // the dialog the focus, the dialog goes back where it belongs. Later moves are
            // the user's.
            if (Framed(dialog_)) {
                CentreDialog(dialog_, Owner());
            }
            placed_ = event->type() == QEvent::WindowActivate;
        } else if (event->type() == QEvent::WindowStateChange && dialog_.isMinimized()) {
            QTimer::singleShot(0, this, [this] { BringBack(); });
        }
        return false;
    }

private:
    QWidget* Owner() const {
        return dialog_.parentWidget() != nullptr ? dialog_.parentWidget()->window() : nullptr;
    }

    void BringBack() {
        // The window manager iconifies a dialog's owners along with it.
        for (QWidget* owner = Owner(); owner != nullptr;
             owner = owner->parentWidget() != nullptr ? owner->parentWidget()->window() : nullptr) {
            if (owner->isMinimized()) {
                owner->showNormal();
            }
        }
        if (dialog_.isMinimized()) {
            dialog_.showNormal();
        }
        dialog_.raise();
        dialog_.activateWindow();
    }

    QWidget& dialog_;
    tdialogframe frame_;
    bool placed_ = false;
};

} // namespace

void ManageDialog(QWidget& dialog, tdialogframe frame) {
    new tdialogkeeper(dialog, frame);
}

void ManageBox(QMessageBox& box) {
    ManageDialog(box, {.closable = true, .centred = false});
    QFont title = box.font();
    title.setBold(true);
    const int wanted = QFontMetrics(title).horizontalAdvance(box.windowTitle()) + kTitleBarRoom;
    // The box sizes itself to its layout: a row as wide as the caption needs.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        grid->addItem(new QSpacerItem(wanted, 0, QSizePolicy::Fixed, QSizePolicy::Minimum),
                      grid->rowCount(), 0, 1, grid->columnCount());
    }
}

} // namespace zimo
