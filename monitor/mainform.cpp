// SPDX-License-Identifier: GPL-3.0-or-later
#include "monitor/mainform.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QScreen>
#include <QShortcut>

#include "core/fileproblems.h"
#include "core/windowseeker.h"
#include "dialogs/programicon.h"
#include "panels/mainpanels.h"

namespace zimo {

namespace {

const std::map<std::string, Panel> PanelNames = {
    {"currentteltimepanel", Panel::currentteltime},
    {"currentprovidertimepanel", Panel::currentprovidertime},
    {"totalteltimepanel", Panel::totalteltime},
    {"totalprovidertimepanel", Panel::totalprovidertime},
    {"rassendsizepanel", Panel::rassendsize},
    {"rasreceivesizepanel", Panel::rasreceivesize},
    {"statuspanel", Panel::status},
};

constexpr int WmCommand = 0x111;
constexpr int IriaAltA = 63;

} // namespace

Panel PanelNamed(const std::string& name) {
    return PanelNames.at(name);
}

// Not QApplication::quit, which closes (hides) every window before the loop ends.
void EndProgram() {
    QCoreApplication::exit(0);
}

Tmainform::Tmainform(MainformSetup setup)
    : ttransparentprimaryform("mainform", setup.form), setup_(std::move(setup)) {
    tpanelsetup panelsetup{setup_.form.profilefolder, 0, [this] { saveprofile(); },
                           setup_.form.fileproblems};
    for (const tpaneldesign& design : MainWindowPanels()) {
        panels_[PanelNames.at(design.name)] = CreateMainWindowPanel(design, this, panelsetup);
    }
    sendpanel_ = &static_cast<trassizepanel&>(*panels_.at(Panel::rassendsize));
    receivepanel_ = &static_cast<trassizepanel&>(*panels_.at(Panel::rasreceivesize));
    for (auto& [id, p] : panels_) {
        p->Loaded();
    }
    core_ = std::make_unique<MonitorCore>(setup_.platform, *this);
    rateframes_ = std::make_unique<trateframes>(std::array{sendpanel_, receivepanel_});
    rateframes_->OnStopped = [this] { core_->RateFramesReturned(); };
    core_->saverequested = [this] { saveprofile(); };
    core_->settingssaverequested = [this] {
        core_->SaveSettings(windowprofile());
        ReportWrite(setup_.form.fileproblems, windowprofile().path(), windowprofile().save());
    };
    BuildMenu();
    WirePanels();
    setpopupmenu(&menu_);
}

Tmainform::~Tmainform() = default;

void Tmainform::Loaded() {
    ttransparentprimaryform::Loaded();
    // Every window of the program, the about box too. Set once the strip has its own:
    // the strip's window would otherwise take all its sizes, each drawn for it.
    QApplication::setWindowIcon(ProgramIcon());
    core_->Start(windowprofile());
}

void Tmainform::Destroying() {
    ttransparentprimaryform::Destroying(); // saves, with the rate panels still in place
    core_->Shutdown();
}

void Tmainform::setdefaults() {
    ttransparentprimaryform::setdefaults();
    AssignMainWindowValues(versiondialog_);
    setapplicationface(FaceOf(versiondialog_));
    defaultleft = 40;
    defaulttop = 114;
    const int n = core_->VisiblePanelCount();
    if (n > 0) {
        const ClientSize size = FirstStartClientSize(n, core_->settings().vertical);
        defaultclientwidth = size.width;
        defaultclientheight = size.height;
    }
}

// After the framework's keys: the size to keep is the one without the rate panels.
void Tmainform::WriteProfile() {
    ttransparentprimaryform::WriteProfile();
    core_->SaveSettings(windowprofile());
}

// Written before the wizard opens and saved when it closes, whatever the user did there;
// a program ended meanwhile offers the wizard again at the next start.
void Tmainform::firstbootaction() {
    windowprofile().writebool("firstboot", false);
    OpenServiceWizard();
}

// --- the panels ---

trassizepanel& Tmainform::SendPanel() const {
    return *sendpanel_;
}

trassizepanel& Tmainform::ReceivePanel() const {
    return *receivepanel_;
}

std::string Tmainform::PanelTitle(Panel p) const {
    return panels_.at(p)->Title();
}
void Tmainform::SetPanelTitle(Panel p, const std::string& t) {
    panels_.at(p)->SetTitle(t);
}
std::string Tmainform::PanelValue(Panel p) const {
    if (p == Panel::rassendsize || p == Panel::rasreceivesize) {
        rateframes_->Sync();
    }
    return panels_.at(p)->Value();
}
void Tmainform::SetPanelValue(Panel p, const std::string& v) {
    panels_.at(p)->SetValue(v);
}
void Tmainform::SetPanelPosition(Panel p, int v) {
    panels_.at(p)->SetPosition(v);
}
// Hidden counts as the panel's own state, not the window's: a window in the tray still
// has its visible panels.
bool Tmainform::PanelVisible(Panel p) const {
    return !panels_.at(p)->isHidden();
}

void Tmainform::SetPanelVisible(Panel p, bool visible) {
    panels_.at(p)->setVisible(visible);
    ResizeHandling();
    if (p == Panel::rassendsize || p == Panel::rasreceivesize) {
        DriveRateFrames();
    }
}

// The frame engine drives the rate panels while both show and it can serve the window;
// otherwise they paint themselves.
void Tmainform::DriveRateFrames() {
    if (PanelVisible(Panel::rassendsize) && PanelVisible(Panel::rasreceivesize)) {
        const std::int64_t interval = std::max(1, core_->settings().panelcontroltimerinterval);
        rateframes_->Drive(interval * 1'000'000);
    } else {
        rateframes_->Stop();
    }
}

std::uint32_t Tmainform::StatusTitleColor() const {
    return static_cast<std::uint32_t>(panels_.at(Panel::status)->TitleColor());
}

void Tmainform::SetStatusTitleColor(std::uint32_t color) {
    panels_.at(Panel::status)->SetTitleColor(static_cast<tcolor>(color));
}

// The engine starts again at the new interval, from where it left the values.
void Tmainform::RateFrameIntervalChanged() {
    if (rateframes_->Driving()) {
        rateframes_->Stop();
        DriveRateFrames();
    }
}

void Tmainform::SetRateReading(Panel p, const RateReading& reading) {
    (p == Panel::rassendsize ? SendPanel() : ReceivePanel()).SetReading(reading);
    rateframes_->Changed();
}

void Tmainform::SetRateStepDivisor(int divisor) {
    ReceivePanel().setstepdivisor(divisor);
    SendPanel().setstepdivisor(divisor);
    rateframes_->Changed();
}

void Tmainform::AnimateRatePanels() {
    if (rateframes_->Driving()) {
        return; // the engine steps them
    }
    SendPanel().Animate();
    ReceivePanel().Animate();
}

bool Tmainform::RatePanelsAtTarget() const {
    rateframes_->Sync();
    return SendPanel().AtTarget() && ReceivePanel().AtTarget();
}

ClientSize Tmainform::WindowClientSize() const {
    return {width(), height()};
}

void Tmainform::SetWindowClientSize(ClientSize size) {
    if (size.width == width() && size.height == height()) {
        ResizeHandling();
        return;
    }
    resize(size.width, size.height);
    ResizeHandling();
}

ClientSize Tmainform::StatusPanelSize() const {
    const auto& status = *panels_.at(Panel::status);
    return {status.width(), status.height()};
}

void Tmainform::ResizeHandling() {
    ttransparentprimaryform::ResizeHandling();
    if (!core_) {
        return;
    }
    std::vector<tgaugepanel*> shown;
    for (const Panel p : LayoutOrder) {
        if (PanelVisible(p)) {
            shown.push_back(panels_.at(p).get());
        }
    }
    const auto rects = LayoutPanels(static_cast<int>(shown.size()), {width(), height()},
                                    core_->settings().vertical);
    for (std::size_t i = 0; i < rects.size(); ++i) {
        shown[i]->setGeometry(rects[i].left, rects[i].top, rects[i].width, rects[i].height);
    }
}

// --- Iria ---

void Tmainform::FindIria() {
    if (setup_.windows == nullptr) {
        iriahandle_ = -1;
        return;
    }
    twindowseeker seeker(*setup_.windows);
    seeker.setacceptownerless(true);
    seeker.setacceptvisible(true);
    iriahandle_ = seeker.Find("Iria", 1, 4);
}

void Tmainform::IriaTick(int second) {
    if (second == 0 && sendaltatoiria_ && iriahandle_ > 0 && setup_.windows != nullptr) {
        setup_.windows->PostMessage(iriahandle_, WmCommand, IriaAltA, 0);
    }
}

// --- peers ---

void Tmainform::End() {
    ending_ = true;
    core_->Stop(); // a dial wait would otherwise spin on the ended loop, then dial
    EndProgram();
}

void Tmainform::CloseRequested() {
    End();
}

void Tmainform::TraceViewerLookupRequested() {
    if (setup_.platform.refreshtrace) {
        setup_.platform.refreshtrace();
    }
}

} // namespace zimo
