// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRect>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/fileproblems.h"
#include "core/profiler.h"
#include "platform/desktopservices.h"
#include "platform/sharedsection.h"

namespace zimo {

// What a framework window is handed at construction.
struct FormSetup {
    std::string profilefolder; // where "profile_" + the window's name lives
    std::string
        handlemappingname; // publishes the window id in "/" + this + "HWnd" + ".uid"; "" none
    DesktopServices* desktop = nullptr;   // nullptr: no window-manager hints, no wallpaper
    FileProblems* fileproblems = nullptr; // nullptr: a failed save is only printed
    std::function<void(const std::string& line)> trace = {}; // may be empty
};

// A top-level window that remembers its place and client size in its own profile, can be
// locked against moving and sizing, moves and sizes by Ctrl and Alt with the arrows,
// publishes its window id for our other programs and reports an exception escaping an
// event handler in a box. Create it with MakeForm, which runs the loaded step once the
// object is complete, and let the returned pointer end it.
class tadvancedform : public QWidget {
public:
    static constexpr int kMinimumSize = 16;

    tadvancedform(const std::string& name, FormSetup setup);
    ~tadvancedform() override;

    // After construction: publish the id, open the profile, setdefaults, read the geometry
    // and lockmove, run the resize handling once.
    virtual void Loaded();
    // Before destruction: saveprofile, detach the application's notifications.
    virtual void Destroying();

    // The hooks a window overrides to take part in its start, the desktop's changes and
    // its save.
    virtual void setdefaults();
    virtual void settingchanged() {}
    virtual void applicationactivate() {}
    virtual void applicationdeactivate() {}
    // Writes every key (WriteProfile), then the file.
    virtual void saveprofile();
    virtual void startupshow() {}

    bool lockmove() const { return lockmove_; }
    void setlockmove(bool value);

    int defaultleft = 0;
    int defaulttop = 0;
    int defaultclientwidth = 0;
    int defaultclientheight = 0;

    // Open from the loaded step on.
    tprofiler& windowprofile() { return *windowprofile_; }
    const std::string& handlemappingname() const { return setup_.handlemappingname; }

    // The desktop's settings changed (also sent by the program to itself).
    void SettingsChanged() { settingchanged(); }

    // A window that touches no screen's work area is moved into the nearest one; the
    // stored place is kept, and taken again when screens change, until the user moves it.
    // Runs at the loaded step and whenever screens come or go.
    void KeepOnScreen();

    // The user's drag move and sizing by an edge; nothing while lockmove is set. Through
    // the window manager where it supports it, by the window's own tracking otherwise.
    void BeginDragMove();
    void BeginSizing(Qt::Edges edges);

protected:
    // The keys a save writes; a window with keys of its own writes them after these, so
    // that its own say goes.
    virtual void WriteProfile();
    // The loaded step's first part, with the profile open and before the native window is
    // made: the place for window flags taken from the profile.
    virtual void BeforeNativeWindow() {}
    // The window's resize handling; the loaded step runs it once, then every resize.
    virtual void ResizeHandling() {}
    // The window's own key handling, before the arrow steps; true consumes the key.
    virtual bool FormKeyDown(QKeyEvent& /*event*/) { return false; }
    // The window's own paint handler, after the framework's painting.
    virtual void FormPaint() {}
    virtual void FormShow() {}
    virtual void FormHide() {}

    DesktopServices* Desktop() const { return setup_.desktop; }
    FileProblems* Problems() const { return setup_.fileproblems; }
    bool BeingDestroyed() const { return destroying_; }

    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void AttachNotifications();
    void DetachNotifications();
    void Track(Qt::Edges edges);

    void WatchScreens();
    // Where the window was stored and where it was moved to be on a screen.
    struct BroughtIn {
        QPoint stored;
        QPoint placed;
    };
    std::optional<BroughtIn> broughtIn_;

    FormSetup setup_;
    std::unique_ptr<tprofiler> windowprofile_;
    std::unique_ptr<SharedSection> handleMapping_;
    bool lockmove_ = false;
    bool destroying_ = false;
    int wallpaperWatch_ = 0;

    // The own tracking of a move (no edges) or a sizing.
    struct Tracking {
        bool active = false;
        Qt::Edges edges;
        QPoint start;
        QRect geometry;
    } tracking_;
};

struct FormDeleter {
    void operator()(tadvancedform* form) const {
        form->Destroying();
        delete form;
    }
};
template <class T> using FormPtr = std::unique_ptr<T, FormDeleter>;

template <class T, class... Args> FormPtr<T> MakeForm(Args&&... args) {
    FormPtr<T> form(new T(std::forward<Args>(args)...));
    form->Loaded();
    return form;
}

} // namespace zimo
