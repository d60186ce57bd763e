// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/advancedform.h"

#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <algorithm>

#include "core/publishedwindow.h"
#include "core/settingstable.h"
#include "widgets/errorbox.h"
#include "windows/application.h"
#include "windows/keyboardsteps.h"
#include "windows/onscreen.h"

namespace zimo {

// Carries a top-level window through its life: the constructor only prepares it, Loaded opens the
// profile, publishes the window id and restores the geometry, and Destroying saves and detaches.
// Loaded and Destroying are virtual and call overridable hooks, so they belong outside the
// constructor and destructor, while the object is complete. In between, arrow keys and drags
// change the geometry unless lockmove_ is set. KeepOnScreen may move the window without losing its
// stored place, which WriteProfile then saves.
tadvancedform::tadvancedform(const std::string& name, FormSetup setup)
    : QWidget(nullptr, Qt::Window), setup_(std::move(setup)) {
    setObjectName(QString::fromStdString(name));
    setMinimumSize(kMinimumSize, kMinimumSize);
    setFocusPolicy(Qt::StrongFocus);
    AttachNotifications();
}

tadvancedform::~tadvancedform() {
    // Reached when the window is deleted without FormDeleter. The derived part is already gone
    // here, so only this class's own versions of the hooks run.
    if (!destroying_) {
        tadvancedform::Destroying();
    }
    windowprofile_.reset(); // saves once more what changed after the last save
    if (handleMapping_) {
        SharedSection::Remove(handleMapping_->name());
    }
}

void tadvancedform::AttachNotifications() {
    tapplication* app = tapplication::Instance();
    if (app == nullptr) {
        return;
    }
    // The window constructed last owns them.
    app->notificationowner = this;
    app->onactivate = [this] { applicationactivate(); };
    app->ondeactivate = [this] { applicationdeactivate(); };
    app->onexception = [this, app](QObject* reporter) {
        ShowErrorBox(this, app->Title(), ComponentName(reporter));
    };
}

void tadvancedform::DetachNotifications() {
    tapplication* app = tapplication::Instance();
    // A window constructed later may have taken the notifications over, and its handlers must
    // stay. Our own capture this and have to go before the object does.
    if (app == nullptr || app->notificationowner != this) {
        return;
    }
    app->notificationowner = nullptr;
    app->onactivate = nullptr;
    app->ondeactivate = nullptr;
    app->onexception = nullptr;
}

void tadvancedform::Loaded() {
    windowprofile_ =
        std::make_unique<tprofiler>("profile_" + objectName().toStdString(), setup_.profilefolder);
    ReportUnreadable(setup_.fileproblems, windowprofile_->path(), windowprofile_->readerror());
    // Flags changed once the native window exists make the toolkit replace that window
    // when it is next shown, and peers would be left the id of one that is gone.
    BeforeNativeWindow();
    if (!setup_.handlemappingname.empty()) {
        // Without the section our peers cannot find the window; it works on regardless.
        handleMapping_ = PublishWindow(UserSectionName("/" + setup_.handlemappingname + "HWnd"),
                                       static_cast<WindowId>(winId()));
    }
    // Runs before anything is read, since the defaults are the fallbacks for keys the profile
    // lacks.
    setdefaults();
    // A hand-edited or damaged size must not ask for more pixels than the screen has: the
    // panels' pictures would not fit in memory, at every start.
    const QScreen* where = screen();
    const QRect work = where != nullptr ? where->availableGeometry() : QRect(0, 0, 32767, 32767);
    const auto stored = [&](const char* key, int fallback, int low, int high) {
        const int value = windowprofile_->readinteger(key, fallback);
        // On a 1920-pixel work area a stored width of 5000 becomes 1920 and one of 3 becomes 16.
        // The inner max keeps the upper bound from falling below the lower, which std::clamp does
        // not allow.
        const int kept = std::clamp(value, low, std::max(low, high));
        if (kept != value && setup_.trace) {
            setup_.trace("{Zimo} - Stored " + std::string(key) + " " + std::to_string(value) +
                         " is out of range; " + std::to_string(kept) + " is used");
        }
        return kept;
    };
    // X11 places windows in 16-bit coordinates.
    const int left = stored("left", defaultleft, -32768, 32767);
    const int top = stored("top", defaulttop, -32768, 32767);
    const int width =
        stored(SettingKey(Setting::clientwidth), defaultclientwidth, kMinimumSize, work.width());
    const int height =
        stored(SettingKey(Setting::clientheight), defaultclientheight, kMinimumSize, work.height());
    move(left, top);
    resize(width, height);
    // Needs the final size as well as the place, so it follows both move and resize.
    KeepOnScreen();
    WatchScreens();
    setlockmove(windowprofile_->readbool("lockmove", false));
    if (setup_.desktop != nullptr) {
        wallpaperWatch_ = setup_.desktop->WatchWallpaper([this] { SettingsChanged(); });
    }
    // Qt holds back the resize event of a hidden window until it is shown, so the handling is run
    // here directly.
    ResizeHandling();
}

void tadvancedform::KeepOnScreen() {
    if (broughtIn_ && pos() != broughtIn_->placed) {
        broughtIn_.reset(); // moved since: the user's place is the one to keep
    }
    // Starts from the stored place if the window still stands where it was put. Say 2500,100 was
    // stored and the window was brought in to 1600,100: once a screen covers 2500,100 again,
    // nothing needs correcting and the window moves back there.
    const QPoint wanted = broughtIn_ ? broughtIn_->stored : pos();
    const QPoint to = BroughtOnScreen(QRect(wanted, size()), WorkAreas());
    broughtIn_.reset();
    if (to != wanted) {
        broughtIn_ = BroughtIn{wanted, to};
        if (setup_.trace) {
            setup_.trace("{Zimo} - Off every screen at " + std::to_string(wanted.x()) + "," +
                         std::to_string(wanted.y()) + "; moved to " + std::to_string(to.x()) + "," +
                         std::to_string(to.y()));
        }
    }
    if (to != pos()) {
        move(to);
    }
}

void tadvancedform::WatchScreens() {
    // After the toolkit has handed the windows of a screen that went to another one.
    const auto later = [this] { QTimer::singleShot(0, this, [this] { KeepOnScreen(); }); };
    connect(qGuiApp, &QGuiApplication::screenAdded, this, later);
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, later);
}

void tadvancedform::Destroying() {
    // Set first, so that a hide during the teardown does not reach FormHide and the destructor
    // does not repeat this step.
    destroying_ = true;
    // There is no profile if the loaded step never ran.
    if (windowprofile_) {
        saveprofile();
    }
    DetachNotifications();
    if (setup_.desktop != nullptr && wallpaperWatch_ != 0) {
        setup_.desktop->Unwatch(wallpaperWatch_);
        wallpaperWatch_ = 0;
    }
}

void tadvancedform::setdefaults() {
    defaultleft = x();
    defaulttop = y();
    defaultclientwidth = width();
    defaultclientheight = height();
}

void tadvancedform::saveprofile() {
    WriteProfile();
    ReportWrite(setup_.fileproblems, windowprofile_->path(), windowprofile_->save());
}

void tadvancedform::WriteProfile() {
    // A window still standing where KeepOnScreen put it saves its stored place, so a session with
    // a screen missing does not overwrite it.
    const bool kept = broughtIn_ && pos() == broughtIn_->placed;
    windowprofile_->writeinteger("left", kept ? broughtIn_->stored.x() : x());
    windowprofile_->writeinteger("top", kept ? broughtIn_->stored.y() : y());
    windowprofile_->writeinteger(SettingKey(Setting::clientwidth), width());
    windowprofile_->writeinteger(SettingKey(Setting::clientheight), height());
    windowprofile_->writebool("lockmove", lockmove_);
}

void tadvancedform::setlockmove(bool value) {
    // The flag starts as false, so an unlocked window never calls SetUserMoveSize at the loaded
    // step.
    if (lockmove_ == value) {
        return;
    }
    lockmove_ = value;
    if (setup_.desktop != nullptr) {
        setup_.desktop->SetUserMoveSize(*this, !value);
    }
}

void tadvancedform::keyPressEvent(QKeyEvent* event) {
    if (FormKeyDown(*event)) {
        return;
    }
    // A locked window takes no step, and the key goes on to QWidget like any other unused one.
    const auto step = lockmove_ ? std::nullopt : KeyboardStep(event->key(), event->modifiers());
    if (!step) {
        QWidget::keyPressEvent(event);
        return;
    }
    move(x() + step->dx, y() + step->dy);
    resize(width() + step->dwidth, height() + step->dheight);
}

void tadvancedform::resizeEvent(QResizeEvent* /*event*/) {
    ResizeHandling();
}

void tadvancedform::showEvent(QShowEvent* event) {
    // Spontaneous events come from the window system, for instance on restoring a minimised
    // window, and do not count as the program showing it.
    if (!event->spontaneous()) {
        FormShow();
    }
}

void tadvancedform::hideEvent(QHideEvent* event) {
    if (!event->spontaneous() && !destroying_) {
        FormHide();
    }
}

void tadvancedform::paintEvent(QPaintEvent* /*event*/) {
    FormPaint();
}

void tadvancedform::BeginDragMove() {
    if (lockmove_) {
        return;
    }
    // startSystemMove returns false where the platform cannot do it; no edges then tells Track to
    // move the window.
    if (windowHandle() == nullptr || !windowHandle()->startSystemMove()) {
        Track({});
    }
}

void tadvancedform::BeginSizing(Qt::Edges edges) {
    // Empty edges are refused, because Track would take them for a move.
    if (lockmove_ || !edges) {
        return;
    }
    if (windowHandle() == nullptr || !windowHandle()->startSystemResize(edges)) {
        Track(edges);
    }
}

void tadvancedform::Track(Qt::Edges edges) {
    // The pointer is kept in screen coordinates, as the window itself shifts under it. The grab
    // keeps the mouse events coming when the pointer leaves the window.
    tracking_ = {true, edges, QCursor::pos(), geometry()};
    grabMouse();
}

void tadvancedform::mouseMoveEvent(QMouseEvent* event) {
    if (!tracking_.active) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    // Measured from the start of the drag, not from the last event, so stopping at the minimum
    // size adds no drift.
    const QPoint d = QCursor::pos() - tracking_.start;
    QRect r = tracking_.geometry;
    if (!tracking_.edges) {
        r.translate(d);
    }
    // QRect's right is left + width - 1, hence the one less. Dragging the left edge of a window
    // spanning 100 to 299 by 250 gives min(350, 284) = 284, which leaves 16 pixels and the right
    // edge in place.
    const int min = kMinimumSize - 1;
    if (tracking_.edges & Qt::LeftEdge) {
        r.setLeft(std::min(r.left() + d.x(), r.right() - min));
    }
    if (tracking_.edges & Qt::RightEdge) {
        r.setRight(std::max(r.right() + d.x(), r.left() + min));
    }
    if (tracking_.edges & Qt::TopEdge) {
        r.setTop(std::min(r.top() + d.y(), r.bottom() - min));
    }
    if (tracking_.edges & Qt::BottomEdge) {
        r.setBottom(std::max(r.bottom() + d.y(), r.top() + min));
    }
    setGeometry(r);
}

void tadvancedform::mouseReleaseEvent(QMouseEvent* event) {
    if (!tracking_.active) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    tracking_.active = false;
    releaseMouse();
}

} // namespace zimo
