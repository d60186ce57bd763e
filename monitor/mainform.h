// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMenu>
#include <array>
#include <map>
#include <memory>

#include "core/peermessages.h"
#include "dialogs/_logform.h"
#include "dialogs/paneltransparency.h"
#include "dialogs/versiondialog.h"
#include "monitor/monitorcore.h"
#include "panels/gaugepanel.h"
#include "panels/rassizepanel.h"
#include "panels/rateframes.h"
#include "platform/windowsystem.h"
#include "windows/transparentprimaryform.h"

namespace zimo {

// Ends the event loop, which ends the program. The windows stay as they are, so the
// settings saved afterwards say whether the window was shown.
void EndProgram();

// The panel of a component name ("statuspanel").
Panel PanelNamed(const std::string& name);

// What the program block hands the main window.
struct MainformSetup {
    FormSetup form;
    MonitorPlatform platform;
    WindowSystem* windows = nullptr; // nullptr without an X server: no Iria, no peers
};

// The monitor's window: the seven gauge panels on the wallpaper, the popup menu with
// every command, and the keys and mouse. The logic lives in its MonitorCore; this class
// shows what it decides.
class Tmainform final : public ttransparentprimaryform,
                        public MonitorView,
                        public PeerMessageHandler {
public:
    explicit Tmainform(MainformSetup setup);
    ~Tmainform() override;

    void Loaded() override;
    void Destroying() override;
    void setdefaults() override;
    void firstbootaction() override;

    // Ends the program: the event loop it runs in, and the main one before it starts
    // (a close while the first start's service wizard is open).
    void End();
    bool Ending() const { return ending_; }

    MonitorCore& core() { return *core_; }
    tgaugepanel& panel(Panel p) { return *panels_.at(p); }
    trateframes& rateframes() { return *rateframes_; }
    QMenu& mainpopupmenu() { return menu_; }
    // Refreshes the menu's checks and enabled items, as opening it does.
    void PopupRefresh();
    void OpenPopupMenu(const QPoint& globalPosition);
    QAction* action(const std::string& name) const;
    void OpenPropertyWizard();
    void OpenServiceWizard();
    void OpenEventWizard();
    void OpenBillLog();

    // MonitorView
    std::string PanelTitle(Panel p) const override;
    void SetPanelTitle(Panel p, const std::string& title) override;
    std::string PanelValue(Panel p) const override;
    void SetPanelValue(Panel p, const std::string& value) override;
    void SetPanelPosition(Panel p, int position) override;
    bool PanelVisible(Panel p) const override;
    void SetPanelVisible(Panel p, bool visible) override;
    std::uint32_t StatusTitleColor() const override;
    void SetStatusTitleColor(std::uint32_t color) override;
    void SetRateReading(Panel p, const RateReading& reading) override;
    void SetRateStepDivisor(int divisor) override;
    void AnimateRatePanels() override;
    bool RatePanelsAtTarget() const override;
    bool RateFramesElsewhere() const override { return rateframes_->Driving(); }
    void RateFrameIntervalChanged() override;
    ClientSize WindowClientSize() const override;
    void SetWindowClientSize(ClientSize size) override;
    ClientSize StatusPanelSize() const override;
    void SettingsChanged() override { tadvancedform::SettingsChanged(); }
    void SetTrayTip(const std::string& text) override { settraytiptext(text); }
    void IriaTick(int second) override;

    // PeerMessageHandler
    void CloseRequested() override;
    void TraceViewerLookupRequested() override;
    void BackgroundRefreshRequested() override { RefreshBackground(); }
    void TransparentWindowMessage(int number, int, int) override { TransparentMessage(number); }

protected:
    void WriteProfile() override;
    void ResizeHandling() override;
    bool FormKeyDown(QKeyEvent& event) override;
    void FormPaint() override { applystayontop(); }
    void keyReleaseEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    friend class MainformWizardAccess;
    template <class Wizard> void RunWizard();
    QAction* AddCommand(QMenu& menu, const char* name, const char* caption,
                        std::function<void()> run, const QKeySequence& shortcut = {});
    void BuildMenu();
    void WirePanels();
    void Run(const char* name); // a command run from code: only when enabled
    void DriveRateFrames();
    trassizepanel& SendPanel() const;
    trassizepanel& ReceivePanel() const;
    void ToggleHidden();
    enum class ScreenEdge { Top, Bottom, Left, Right };
    void Align(ScreenEdge edge);
    void ToggleTransparency(PanelTransparency which);
    void CycleRateDisplayMode();
    void FindIria();
    void ConfirmReset(bool telephone);

    MainformSetup setup_;
    std::map<Panel, std::unique_ptr<tgaugepanel>> panels_;
    trassizepanel* sendpanel_ = nullptr;    // the rate panels among them, found once: the
    trassizepanel* receivepanel_ = nullptr; // animation asks for them at every frame
    std::unique_ptr<MonitorCore> core_;
    std::unique_ptr<trateframes> rateframes_; // goes before the panels and the core
    tversiondialog versiondialog_;
    tlogsortstate logsort_; // the bill log viewer's sort directions, kept between openings
    QMenu menu_;
    QMenu* iriamenu_ = nullptr;
    std::map<std::string, QAction*> actions_;
    WindowId iriahandle_ = 0;
    bool sendaltatoiria_ = false;
    bool showiriamenu_ = false;
    bool ending_ = false;
    bool dragarmed_ = false; // a left press on a panel that has not started its move yet
};

} // namespace zimo
