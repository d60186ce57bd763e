// SPDX-License-Identifier: GPL-3.0-or-later
#include "monitor/monitorcore.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "core/clockhelpers.h"
#include "core/fileproblems.h"
#include "core/profiler.h"
#include "core/text.h"
#include "monitor/monthlyreset.h"
#include "monitor/paneltext.h"
#include "platform/eventfiles.h"
#include "platform/files.h"

namespace zimo {

namespace {

// The status title's colour while the line is connected. Connected saves the former colour first;
// Disconnected or Shutdown puts it back.
constexpr std::uint32_t Red = 255;
// The pause before each dial, redials included, in which the user can still cancel. The time-out
// below counts only after it.
constexpr int DialWaitMilliseconds = 3000;
constexpr int DialTimeoutSeconds = 60;

// A gauge takes an int: a total beyond it shows the gauge at its end.
int PanelPosition(std::int64_t seconds) {
    // Three billion seconds become 2147483647, the gauge's end; a plain cast would typically wrap
    // them to -1294967296.
    return static_cast<int>(std::clamp<std::int64_t>(seconds, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

} // namespace

// Sets up timers and callbacks but starts nothing; Start does that. The controller, the meters and
// the service list are built from platform_, so it must stay declared ahead of them in the class.
MonitorCore::MonitorCore(MonitorPlatform platform, MonitorView& view)
    : platform_(std::move(platform)), view_(view), rascontroler_(platform_.dial, platform_.trace),
      sendmeter_(platform_.dial.Traffic(), TrafficDirection::Send),
      receivemeter_(platform_.dial.Traffic(), TrafficDirection::Receive),
      services_(platform_.profilefolder + "element_raslist") {
    systemtimer_.setInterval(1000);
    connectedtimer_.setInterval(1000);
    panelcontroltimer_.setInterval(33);
    QObject::connect(&systemtimer_, &QTimer::timeout, [this] { SystemTick(); });
    QObject::connect(&connectedtimer_, &QTimer::timeout, [this] { ConnectedTick(); });
    QObject::connect(&panelcontroltimer_, &QTimer::timeout, [this] { PanelTick(); });
    // The controller reports the stages of a call through these callbacks, and linestate changes
    // in the handlers behind them as well as in Dial.
    rascontroler_.OnPortOpened = [this](TRasControler&) { PortOpened(); };
    rascontroler_.OnDevConnected = [this](TRasControler&) { DeviceConnected(); };
    rascontroler_.OnConnect = [this](TRasControler&) { Connected(); };
    rascontroler_.OnDisconnect = [this](TRasControler&) { Disconnected(); };
    rascontroler_.OnError = [this](TRasControler&) { DialFailed(); };
}

MonitorCore::~MonitorCore() = default;

// The order matters: the service list is loaded before a service is selected, the settings are
// read before the totals are copied, and the month is checked once both are in place. The system
// timer starts last, so no tick meets a half-loaded state.
void MonitorCore::Start(const tprofiler& profile) {
    if (platform_.refreshtrace) {
        platform_.refreshtrace();
    }
    platform_.trace("{Zimo} - Boot up");
    MakeFolders(platform_.profilefolder);
    services_.Load();
    ReportUnreadable(platform_.fileproblems, services_.path(), services_.readerror());
    // The same reading serves the settings and the monthly check below, so both work with one date
    // even if midnight passes between them.
    const ClockReading now = ReadClock(platform_.clock);
    settings_ = ReadMonitorSettings(profile, now.local.day, now.local.month, platform_.trace);
    // While the program runs, the bills grow in telephone and provider. The copies in settings_
    // are brought up to date only in SaveSettings.
    telephone.totaltelbill = settings_.totaltelbill;
    provider.totalproviderbill = settings_.totalproviderbill;
    SelectService(settings_.currentelementindex);
    // A QTimer with interval 0 fires on every pass of the event loop, so a stored 0 or negative
    // value becomes 1 ms.
    panelcontroltimer_.setInterval(std::max(1, settings_.panelcontroltimerinterval));
    panelcontroltimer_.start();
    // The setters below compare with the current value, so they start from the defaults.
    const MonitorSettings stored = settings_;
    // Set to the opposite of what needs action: a stored false now differs and takes effect, while
    // a stored true returns early.
    settings_.rasratepanelvisible = true;
    SetRasRatePanelVisible(stored.rasratepanelvisible);
    // Only a stored vertical layout differs from this and resizes the window to its default; a
    // horizontal one keeps the size it has.
    settings_.vertical = false;
    SetVertical(stored.vertical);
    settings_.paneldisplaymode = false;
    if (stored.paneldisplaymode) {
        SetPanelDisplayMode(true);
    }
    // Catches a reset day that passed while the program was not running, with the stored totals
    // already loaded.
    MonthlyCheck(now);
    systemtimer_.start();
}

// Collects the values that live elsewhere while running (service index, bills, timer interval,
// window size) and writes them into the profile object. Saving that object to its file is up to
// the caller.
void MonitorCore::SaveSettings(tprofiler& profile) {
    ReportWrite(platform_.fileproblems, services_.path(), services_.Save());
    const LocalDateTime now = platform_.clock.LocalNow();
    settings_.currentelementindex = services_.currentelementindex();
    settings_.totaltelbill = telephone.totaltelbill;
    settings_.totalproviderbill = provider.totalproviderbill;
    settings_.panelcontroltimerinterval = panelcontroltimer_.interval();
    const ClientSize client = view_.WindowClientSize();
    // The width is not marked for writing unless the rate panels show in a horizontal layout.
    StoredClientSize size{false, client.width, client.height};
    if (view_.PanelVisible(Panel::rassendsize)) {
        // The rate panels come and go with the connection, so their share is taken off. A client
        // width of 350 with 100 for the rate panels is stored as 250; otherwise the window would
        // grow with every save during a call.
        const ClientSize space = RatePanelSpace(view_.StatusPanelSize(), settings_.vertical);
        size.writewidth = !settings_.vertical;
        size.clientwidth = client.width - space.width;
        size.clientheight = client.height - space.height;
    }
    WriteMonitorSettings(profile, settings_, now.day, now.month, now.year, size);
}

// Called after the profile has been saved, since hiding the rate panels changes the layout that
// SaveSettings measures.
void MonitorCore::Shutdown() {
    view_.SetPanelVisible(Panel::rassendsize, false);
    view_.SetPanelVisible(Panel::rasreceivesize, false);
    // Cleared before hanging up; Disconnected would otherwise take the closing line as a reason to
    // dial again.
    wantconnection = false;
    rascontroler_.Disconnect();
    // The panels keep their look for the next start: not the red of a live line.
    if (linestate == LineConnected) {
        // Needed only if the line still counts as connected here; Disconnected restores the colour
        // itself.
        view_.SetStatusTitleColor(savedstatustitlecolor);
    }
    systemtimer_.stop();
    connectedtimer_.stop();
    panelcontroltimer_.stop();
    platform_.trace("{Zimo} - Terminated");
}

// --- commands ---

bool MonitorCore::ConnectEnabled() const {
    // An index of -1 means that no service is selected, and then there is nothing to dial.
    return linestate == LineClosed && services_.currentelementindex() != -1;
}

bool MonitorCore::DisconnectEnabled() const {
    // Dialing counts as not closed, so a dial under way can be cancelled with the same command.
    return linestate != LineClosed && services_.currentelementindex() != -1;
}

void MonitorCore::ConnectCommand() {
    if (!ConnectEnabled()) {
        return;
    }
    // Must be set before Dial, whose waiting loop ends as soon as no connection is wanted.
    wantconnection = true;
    // A connection asked for by command also starts the user's programs once it is up; an
    // automatic reconnect does not.
    reconnecting = false;
    Dial();
}

void MonitorCore::DisconnectCommand() {
    if (!DisconnectEnabled()) {
        return;
    }
    // Cleared first: it ends a wait still running in Dial and keeps Disconnected from redialing.
    wantconnection = false;
    rascontroler_.Disconnect();
}

void MonitorCore::SelectService(int index) {
    services_.Select(index, rascontroler_, *this);
    // The index is read back from the list rather than taken from the argument, so the setting
    // records what is really selected.
    settings_.currentelementindex = services_.currentelementindex();
}

void MonitorCore::SetPanelDisplayMode(bool charges) {
    settings_.paneldisplaymode = charges;
    RefreshPanels();
}

void MonitorCore::SetVertical(bool vertical) {
    // Without this check, setting the same direction again would throw away a window size the user
    // has chosen.
    if (vertical == settings_.vertical) {
        return;
    }
    settings_.vertical = vertical;
    DefaultSizing();
}

void MonitorCore::SetRasRatePanelVisible(bool visible) {
    if (visible == settings_.rasratepanelvisible) {
        return;
    }
    settings_.rasratepanelvisible = visible;
    // With no live line only the setting changes; Connected looks at it when the next call comes
    // up.
    if (linestate == LineConnected) {
        ShowRatePanels(visible);
    }
}

void MonitorCore::SetPanelTimerInterval(int milliseconds) {
    // After 990 ms of rest at 33 ms, 30 ticks are due. Counted after a change to 200 ms, they
    // would come to only 4.
    CountRestingPanelTicks(platform_.clock.MonotonicMilliseconds()); // at their old interval
    settings_.panelcontroltimerinterval = std::max(1, milliseconds);
    // Does not start a stopped timer, so a resting panel timer goes on resting.
    panelcontroltimer_.setInterval(settings_.panelcontroltimerinterval);
    view_.RateFrameIntervalChanged();
}

// Settings with an effect on the window, a timer or the selected service go through their setters;
// the others are simply stored. For the switches, any value but 0 means on.
void MonitorCore::SetSetting(Setting id, int value) {
    switch (id) {
    case Setting::vertical:
        SetVertical(value != 0);
        break;
    case Setting::rasratepanelvisible:
        SetRasRatePanelVisible(value != 0);
        break;
    case Setting::panelcontroltimerinterval:
        SetPanelTimerInterval(value);
        break;
    case Setting::paneldisplaymode:
        SetPanelDisplayMode(value != 0);
        break;
    case Setting::currentelementindex:
        SelectService(value);
        break;
    default:
        SetIntegerSetting(settings_, id, value);
    }
}

void MonitorCore::SetTextSetting(Setting id, const std::string& value) {
    TextSetting(settings_, id) = value;
}

int MonitorCore::VisiblePanelCount() const {
    int n = 0;
    for (const Panel p : LayoutOrder) {
        // Counts panels by their own state, so a hidden window still has its panels counted.
        n += view_.PanelVisible(p) ? 1 : 0;
    }
    return n;
}

void MonitorCore::DefaultSizing() {
    const int n = VisiblePanelCount();
    // There is no default size for a window without panels.
    if (n == 0) {
        return;
    }
    view_.SetWindowClientSize(DefaultClientSize(n, settings_.vertical));
    view_.SettingsChanged();
}

void MonitorCore::ShowRatePanels(bool show) {
    // Returning here when nothing changes keeps the window from growing or shrinking twice for one
    // change.
    if (view_.PanelVisible(Panel::rassendsize) == show) {
        return;
    }
    // Measured before the panels change, while the layout is still the old one.
    const ClientSize space = RatePanelSpace(view_.StatusPanelSize(), settings_.vertical);
    view_.SetPanelVisible(Panel::rassendsize, show);
    view_.SetPanelVisible(Panel::rasreceivesize, show);
    const ClientSize now = view_.WindowClientSize();
    // The window grows by the panels' space on showing and shrinks by it on hiding. With a space
    // of 100 by 0, a window of 250 by 60 becomes 350 by 60 and later returns to 250 by 60.
    const int sign = show ? 1 : -1;
    view_.SetWindowClientSize({now.width + sign * space.width, now.height + sign * space.height});
}

// --- the connection's life cycle ---

void MonitorCore::Dial() {
    // Once the program is stopping, no new dial may begin, not even the redial from Disconnected.
    if (stopping_) {
        return;
    }
    linestate = LineDialing;
    // Keeps system ticks, and with them the status poll and the time-out, away from the line
    // during the wait.
    systemtimer_.stop();
    view_.SetPanelValue(Panel::status, "Wait");
    const std::int64_t start = platform_.clock.MonotonicMilliseconds();
    bool waited = false;
    // Ends in three ways: the connection is no longer wanted, the program stops, or the full wait
    // has passed. Only the last sets waited and leads to a dial. With a start at 10000 ms, the
    // first reading of 13000 or more ends it.
    while (wantconnection && !stopping_) {
        if (std::llabs(platform_.clock.MonotonicMilliseconds() - start) >= DialWaitMilliseconds) {
            waited = true;
            break;
        }
        platform_.waitstep();
    }
    if (waited) {
        dialstarttime = SecondsSinceStart(platform_.clock); // the time-out counts from here
        rascontroler_.PhoneNumber = RedialNumber(telnumber, platform_.randomdigit());
        if (rascontroler_.Connect() != 0) {
            DialFailed(); // at once, so the poll that closes the line knows why
        }
    }
    // Reached after a cancelled wait as well. The line state is still dialing then, and the system
    // ticks must run again for the poll to close it.
    systemtimer_.start();
}

// Starts the figures of a new call from zero; the totals carry on. The start time is taken again,
// so both the telephone time and the dial time-out count from the opened port, not from the
// request to dial.
void MonitorCore::PortOpened() {
    linestate = LineDialing;
    view_.SetPanelValue(Panel::status, "Dialing");
    dialstarttime = SecondsSinceStart(platform_.clock);
    currentteltime = currentprovidertime = 0;
    telephone.currenttelbill = provider.currentproviderbill = 0;
    // Zero here makes the first connected tick add the whole time since the port opened. If
    // connecting took 20 seconds, those seconds enter the total together with the first tick.
    lastteltime = lastprovidertime = 0;
    telephone.telunitstart = provider.providerunitstart = 0;
    noflowcount = lowflowcount = 0;
}

void MonitorCore::DeviceConnected() {
    view_.SetPanelValue(Panel::status, "Opening");
    // Provider time begins here, later than telephone time, so the two clocks of one call differ
    // by the time it took to get this far.
    providerstarttime = SecondsSinceStart(platform_.clock);
}

void MonitorCore::Connected() {
    WakePanelTimer();
    StartRateMeters();
    linestate = LineConnected;
    // Has to be read before the title turns red, or the red itself would be restored at the end of
    // the call.
    savedstatustitlecolor = view_.StatusTitleColor();
    view_.SetStatusTitleColor(Red);
    const std::int64_t speed = platform_.dial.Traffic().ConnectSpeed();
    view_.SetPanelValue(Panel::status,
                        speed <= 0 ? "Opened" : GroupDigits(std::to_string(speed)) + "bps");
    if (settings_.rasratepanelvisible) {
        ShowRatePanels(true);
        view_.SettingsChanged();
    }
    connectedtimer_.start();
    PlaySoundList(settings_.wavefileatconnected);
    // After a no-flow reconnect the programs from the first connection are not started again; the
    // sound plays either way.
    if (!reconnecting) {
        RunPrograms(settings_.executablefileatconnected,
                    "{Zimo} - Execute to Boot up External Programs on Connected");
    }
}

void MonitorCore::Disconnected() {
    // A line already closed is left alone, so sounds, programs and the save happen once per
    // closing.
    if (linestate == LineClosed) {
        return;
    }
    platform_.trace("{Ras Controler} - Disconnected");
    // Set before anything below, because Dial may move it on to dialing again within this same
    // call.
    linestate = LineClosed;
    StopRateMeters();
    connectedtimer_.stop();
    if (settings_.rasratepanelvisible && view_.PanelVisible(Panel::rassendsize)) {
        ShowRatePanels(false);
    }
    RefreshPanels();
    view_.SetStatusTitleColor(savedstatustitlecolor);
    // A status left by DialFailed is shown this once and then cleared, so the next ordinary
    // closing reads "Closed" again.
    view_.SetPanelValue(Panel::status, closedstatus_.empty() ? "Closed" : closedstatus_);
    closedstatus_.clear();
    // Removes the tariff from the title, which ConnectedTick had set for the running call.
    view_.SetPanelTitle(Panel::currentteltime, "Cur.Tel");
    if (wantconnection) {
        // Returns only after the pause and the attempt to dial, so the sound, the programs and the
        // save below come after a redial has been tried.
        Dial();
    }
    PlaySoundList(settings_.wavefileatdisconnected);
    RunPrograms(settings_.executablefileatdisconnected,
                "{Zimo} - Execute to Boot up External Programs on Disconnected");
    if (saverequested) {
        saverequested();
    }
}

// Hung up, so the next status poll closes the line and, while a connection is wanted,
// dials again. A fault that cannot clear by itself (a refused login, a missing entry or
// device) would stop the next dial too: that ends the redials, and the user learns why.
void MonitorCore::DialFailed() {
    // Only a dial under way can fail; an error reported in another state changes nothing here.
    if (linestate != LineDialing) {
        return;
    }
    const DialFault fault = rascontroler_.LastFault();
    // A transient fault skips this block and leaves wantconnection set, which is what makes
    // Disconnected redial.
    if (fault != DialFault::Transient) {
        wantconnection = false;
        closedstatus_ = DialFaultStatus(fault);
        const std::string text = platform_.dial.LastErrorText();
        platform_.trace("{Zimo} - Dial Failed (" + std::to_string(rascontroler_.LastError()) +
                        "): " + text);
        if (platform_.telldialfault) {
            platform_.telldialfault(text);
        }
    }
    rascontroler_.Disconnect();
}

void MonitorCore::RunPrograms(const std::array<std::string, 4>& paths, const char* trace) {
    // Writes the trace line once if at least one path is filled in, however many programs follow.
    for (const auto& path : paths) {
        if (!path.empty()) {
            platform_.trace(trace);
            break;
        }
    }
    for (const auto& path : paths) {
        RunProgram(path);
    }
}

bool MonitorCore::PlaySoundList(const std::string& list) {
    // The word "beep" alone stands for the system sound. Anything else is a list of files
    // separated by '+', such as "a.wav+b.wav".
    if (list == "beep") {
        platform_.sound.Beep();
        return true;
    }
    FieldArray parts;
    const int n = SplitFields(list, '+', -1, parts);
    bool played = false;
    for (int i = 0; i < n; ++i) {
        if (IsSoundFile(parts[i])) {
            // The result is that of the last sound file tried, not of the list as a whole; entries
            // that are not sound files leave it unchanged.
            played = platform_.sound.PlayWave(parts[i]);
        }
    }
    return played;
}

void MonitorCore::RunProgram(const std::string& path) {
    if (IsStartableProgram(path)) {
        platform_.startprogram(path);
    }
}

// --- ticks ---

void MonitorCore::SystemTick() {
    const std::int64_t nowms = platform_.clock.MonotonicMilliseconds();
    // Durations use the monotonic seconds, which do not jump when the clock is set; the local time
    // serves hours, minutes and dates.
    const ClockReading now{nowms / 1000, platform_.clock.LocalNow()};
    // Adds the ticks a resting timer would have run, so the count below is the same whether it
    // rested or not.
    CountRestingPanelTicks(nowms);
    // The rate panels divide their steps by this, so it must not be 0. At an interval of 33 ms it
    // comes to about 30.
    paneltickspersecond = std::max(1, paneltickcount);
    paneltickcount = 0;
    view_.SetRateStepDivisor(paneltickspersecond);

    // The setting is an hour: 7 connects at 07:01. The check holds for that whole minute, but a
    // dial takes the line out of the closed state, so later ticks do not start another.
    if (settings_.autoconnect && linestate == LineClosed &&
        now.local.hour == settings_.autoconnecttime && now.local.minute == 1) {
        platform_.trace("{Zimo} - Execute Auto Connect");
        ConnectCommand();
    }

    std::string tip;
    for (const Panel p : ComponentOrder) {
        if (view_.PanelVisible(p)) {
            tip += view_.PanelTitle(p) + ": " + view_.PanelValue(p) + " ";
        }
    }
    view_.SetTrayTip(tip);

    // Flips every second and is handed to ClockValue, so shown times alternate between two forms.
    blinkphase = !blinkphase;
    // Checked at every tick, so a date change is noticed while the program keeps running.
    MonthlyCheck(now);
    TimeoutStep(now); // before the poll, which then closes a line it hung up
    // Called for its effect, not its text: this is the poll that notices a closed line and leads
    // to Disconnected.
    rascontroler_.StatusText();
    RefreshPanels();
}

void MonitorCore::ConnectedTick() {
    // One reading for the whole tick, so a unit is priced and counted at the same second.
    const ClockReading now = ReadClock(platform_.clock);
    // Runs only during a connection, so Iria gets its message only then.
    view_.IriaTick(now.local.second);
    FlowStep(now.monotonic);
    const TariffBand band = TariffBandAt(now.local);
    view_.SetPanelTitle(Panel::currentteltime, CurrentTelTitle(tariff, band));

    currentteltime = now.monotonic - dialstarttime;
    // Adds the time since the last tick rather than a fixed second, so a late tick loses nothing:
    // going from 10 to 13 seconds adds 3. The addition stops at the type's limit instead of
    // overflowing.
    settings_.totalteltime = SaturatingAdd(settings_.totalteltime, currentteltime - lastteltime);
    lastteltime = currentteltime;
    TelephoneTick(telephone, tariff, now.local, currentteltime);

    currentprovidertime = now.monotonic - providerstarttime;
    settings_.totalprovidertime =
        SaturatingAdd(settings_.totalprovidertime, currentprovidertime - lastprovidertime);
    lastprovidertime = currentprovidertime;
    // Is given the total as well, so it has to follow the update of that total above.
    ProviderTick(provider, tariff, currentprovidertime, settings_.totalprovidertime);

    // Comes last, so the final second is counted and priced before the line is hung up.
    AutoDisconnectStep(now);
}

void MonitorCore::PanelTick() {
    ++paneltickcount;
    AnimateRatePanels(SecondsSinceStart(platform_.clock));
    // After the animation, because that may have brought the rates to their targets, the last
    // thing the timer was waiting for.
    RestPanelTimer();
}

void MonitorCore::StartRateMeters() {
    receivemeter_.Start();
    sendmeter_.Start();
    // The amounts count from here: the panels show that from their next paint on.
    view_.SetRateReading(Panel::rasreceivesize, receivemeter_.Reading());
    view_.SetRateReading(Panel::rassendsize, sendmeter_.Reading());
}

void MonitorCore::StopRateMeters() {
    receivemeter_.Stop();
    sendmeter_.Stop();
}

// A meter that took a sample hands it to its panel before the panel's next step.
void MonitorCore::SampleRates(std::int64_t nowseconds) {
    // Poll says whether a sample was taken; between samples the panels keep the reading they have.
    if (sendmeter_.Poll(nowseconds)) {
        view_.SetRateReading(Panel::rassendsize, sendmeter_.Reading());
    }
    if (receivemeter_.Poll(nowseconds)) {
        view_.SetRateReading(Panel::rasreceivesize, receivemeter_.Reading());
    }
}

void MonitorCore::AnimateRatePanels(std::int64_t nowseconds) {
    SampleRates(nowseconds);
    view_.AnimateRatePanels();
}

// Stopped, their last samples taken, the shown rates at their targets: a panel-timer tick
// changes nothing but the meters' sample time.
bool MonitorCore::RatePanelsResting() const {
    // Both meters must be done and both panels at their targets; one rate still falling towards
    // its target keeps the timer awake.
    return sendmeter_.Resting() && receivemeter_.Resting() && view_.RatePanelsAtTarget();
}

// Nothing for the panel timer to do while no rate panel shows and neither one moves or
// samples, or while their frames run elsewhere (the connected tick then samples): it
// stops, so the monitor wakes only once a second. The ticks it would have run still
// count, so the rate steps stay divided as before.
void MonitorCore::RestPanelTimer() {
    // With the frames running elsewhere the timer rests even on a live line. Otherwise the line
    // must be closed, both rate panels hidden and everything at rest.
    if (!view_.RateFramesElsewhere() &&
        (linestate != LineClosed || view_.PanelVisible(Panel::rassendsize) ||
         view_.PanelVisible(Panel::rasreceivesize) || !RatePanelsResting())) {
        return;
    }
    panelcontroltimer_.stop();
    // A value of zero or more marks the timer as resting and tells since when its missed ticks
    // have been counted.
    panelrestsince_ = platform_.clock.MonotonicMilliseconds();
}

void MonitorCore::CountRestingPanelTicks(std::int64_t nowms) {
    if (panelrestsince_ < 0) {
        return;
    }
    const std::int64_t interval = std::max(1, panelcontroltimer_.interval());
    // In 1000 ms of rest at 33 ms, 30 whole ticks fit. A clock reading before the start of the
    // rest counts as none.
    const std::int64_t ticks = std::max<std::int64_t>(0, nowms - panelrestsince_) / interval;
    paneltickcount = static_cast<int>(
        std::min<std::int64_t>(paneltickcount + ticks, std::numeric_limits<int>::max()));
    // Moves on by whole ticks only, here 990 ms, so the remaining 10 ms count towards the next
    // reading instead of being lost every second.
    panelrestsince_ += ticks * interval;
}

// Before the line's statistics start. One tick's animation brings the panels' sample
// time to where the ticks they missed would have left it, which is all those did.
void MonitorCore::WakePanelTimer() {
    if (panelrestsince_ < 0) {
        return;
    }
    CountRestingPanelTicks(platform_.clock.MonotonicMilliseconds());
    // Follows the count, which needs the old value. From here on the timer's own ticks are
    // counted, and none twice.
    panelrestsince_ = -1;
    AnimateRatePanels(SecondsSinceStart(platform_.clock));
    panelcontroltimer_.start();
}

void MonitorCore::FlowStep(std::int64_t nowseconds) {
    // The panel timer may not have sampled this second yet.
    SampleRates(nowseconds);
    // Kept to recognise the step from 0 to 1, so the trace tells of each no-flow period once and
    // not every second.
    const int previous = noflowcount;
    // Counts seconds in a row below the limit; one interval at or above it starts again from 0.
    lowflowcount = receivemeter_.lastintervalbytes() < settings_.lowflowcautionlimitrate
                       ? lowflowcount + 1
                       : 0;
    noflowcount = receivemeter_.averagerate() > 0 ? 0 : noflowcount + 1;
    if (settings_.noflowoperationtype > NoFlowOperation::None && previous == 0 && noflowcount > 0) {
        platform_.trace("{Zimo} - Enter No Flow State");
    }
    // A count limit of 0 turns the warning off. Once reached, the sound is asked for at every
    // further tick until the flow recovers.
    if (settings_.lowflowcautionlimitcount > 0 &&
        lowflowcount >= settings_.lowflowcautionlimitcount) {
        PlaySoundList(settings_.wavefileatlowflow);
    }
    // With a limit of 30, the thirtieth second in a row without flow acts. If no operation is set,
    // neither branch applies and the line stays up.
    if (settings_.noflowlimitcount > 0 && noflowcount >= settings_.noflowlimitcount) {
        if (settings_.noflowoperationtype == NoFlowOperation::Reconnect) {
            platform_.trace("{Zimo} - Execute Auto Reconnect on No Flow");
            // Hanging up while a connection is wanted is how the reconnect works: Disconnected
            // sees the flag and dials.
            wantconnection = true;
            reconnecting = true;
            rascontroler_.Disconnect();
        } else if (settings_.noflowoperationtype == NoFlowOperation::Disconnect) {
            platform_.trace("{Zimo} - Execute Auto Disconnect on No Flow");
            wantconnection = false;
            reconnecting = false;
            rascontroler_.Disconnect();
        }
    }
}

// Runs every second, so that a dial which never connects is hung up too.
void MonitorCore::TimeoutStep(const ClockReading& now) {
    // The comparison is strict, so the hang-up comes at 61 seconds. It leaves wantconnection
    // alone, so a dial that timed out is tried again. Without a handle, as during the wait before
    // a dial, there is nothing to hang up.
    if (linestate == LineDialing && rascontroler_.ConnectionHandle() != 0 &&
        now.monotonic - dialstarttime > DialTimeoutSeconds) {
        platform_.trace("{Zimo} - Connection Timeout");
        rascontroler_.Disconnect();
    }
}

void MonitorCore::AutoDisconnectStep(const ClockReading& now) {
    if (!settings_.autodisconnect) {
        return;
    }
    // Disconnects in the last minute before the set hour: 8 means 07:59, and 0 means 23:59 of the
    // day before.
    const int h = settings_.autodisconnecttime == 0 ? 23 : settings_.autodisconnecttime - 1;
    if (now.local.hour != h || now.local.minute != 59) {
        return;
    }
    platform_.trace("{Zimo} - Execute Auto Disconnect on Time");
    DisconnectCommand();
    // Reached only from a connected tick, so the computer is switched off at this time only if the
    // line was up.
    if (settings_.shutdownatautodisconnect) {
        platform_.trace("{Zimo} - Execute Auto Shutdown on Time");
        platform_.power.PowerOff();
    }
}

// --- panels and the month ---

void MonitorCore::RefreshPanels() {
    struct Row {
        Panel panel;
        std::int64_t seconds;
        std::int64_t yen;
    };
    const Row rows[] = {
        {Panel::currentteltime, currentteltime, telephone.currenttelbill},
        {Panel::currentprovidertime, currentprovidertime, provider.currentproviderbill},
        {Panel::totalteltime, settings_.totalteltime, telephone.totaltelbill},
        {Panel::totalprovidertime, settings_.totalprovidertime, provider.totalproviderbill},
    };
    for (const auto& r : rows) {
        // The gauge follows the seconds even while the text shows charges.
        view_.SetPanelPosition(r.panel, PanelPosition(r.seconds));
        view_.SetPanelValue(r.panel, settings_.paneldisplaymode
                                         ? MoneyValue(r.yen)
                                         : ClockValue(r.seconds, blinkphase));
    }
    const std::string& entry = rascontroler_.EntryName;
    view_.SetPanelTitle(Panel::status, entry.empty() ? "Nothing" : entry);
}

void MonitorCore::MonthlyCheck(const ClockReading& reading) {
    const LocalDateTime& now = reading.local;
    // What an earlier check could not write, or a stopped run left waiting, goes first,
    // so that it is told from the months this check closes. The save waits for those:
    // a saved profile has the day of this check, and so must have its closes too.
    const bool flushed = FlushBillLog(BillLogRetry::WhenDue, reading.monotonic);
    // Taken before the stored date is overwritten below; comparing today with itself could not
    // show that a reset day has passed.
    const CheckDate last{settings_.lastday, settings_.lastmonth, settings_.lastyear};
    const CheckDate today{now.day, now.month, now.year};
    settings_.lastday = now.day;
    settings_.lastmonth = now.month;
    settings_.lastyear = now.year;
    // Both decisions are made before either month is closed, so closing one cannot influence the
    // other.
    const bool tel = ResetDue(settings_.telresetday, last, today);
    const bool prov = ResetDue(settings_.providerresetday, last, today);
    if (tel) {
        CloseTelephoneMonth(now);
    }
    if (prov) {
        CloseProviderMonth(now);
    }
    if (tel || prov) {
        // Saves the settings itself, which also covers lines flushed at the top; only without a
        // closing is a separate save needed.
        LogClosedMonths(reading.monotonic);
    } else if (flushed) {
        SaveSettingsNow();
    }
}

std::string MonitorCore::BillLogPath() const {
    return platform_.profilefolder + "log_bill";
}

// A reset by hand takes the same path as the monthly one. The date in the log and the retry time
// come from one clock reading.
void MonitorCore::TelephoneReset(const ClockReading& now) {
    CloseTelephoneMonth(now.local);
    LogClosedMonths(now.monotonic);
}

void MonitorCore::ProviderReset(const ClockReading& now) {
    CloseProviderMonth(now.local);
    LogClosedMonths(now.monotonic);
}

void MonitorCore::CloseTelephoneMonth(const LocalDateTime& now) {
    platform_.trace("{Zimo} - Reset Telephone Bill");
    // Only notes the month as pending. The totals are passed as a temporary copy and keep their
    // values until FlushBillLog has written the log.
    CloseMonth(settings_.pendingtel, BillLogDate(now.year, now.month, now.day), "teltime",
               {settings_.totalteltime, telephone.totaltelbill}, TelephoneFloor(services_.lines()));
}

void MonitorCore::CloseProviderMonth(const LocalDateTime& now) {
    platform_.trace("{Zimo} - Reset Provider Bill");
    CloseMonth(settings_.pendingprovider, BillLogDate(now.year, now.month, now.day), "providertime",
               {settings_.totalprovidertime, provider.totalproviderbill},
               ProviderFloor(services_.lines()));
}

// The profile learns of the closed months before the log takes their lines, and forgets
// them once it has: a run stopped between the two writes neither loses a month nor logs
// one twice.
void MonitorCore::LogClosedMonths(std::int64_t nowseconds) {
    SaveSettingsNow();
    // If the log could not be written, the months stay pending in the saved profile, and
    // MonthlyCheck tries again later.
    if (FlushBillLog(BillLogRetry::Now, nowseconds)) {
        SaveSettingsNow();
    }
}

void MonitorCore::SaveSettingsNow() {
    if (settingssaverequested) {
        settingssaverequested();
    }
}

// Returns true only if pending months reached the log, which tells the caller that the changed
// settings are worth saving.
bool MonitorCore::FlushBillLog(BillLogRetry retry, std::int64_t now) {
    if (settings_.pendingtel.empty() && settings_.pendingprovider.empty()) {
        return false;
    }
    // A log that cannot be written (a full disk, a file made read-only) is tried again
    // now and then, not at every tick.
    if (retry == BillLogRetry::WhenDue && billlogfailedat_ >= 0 &&
        now - billlogfailedat_ < BillLogRetrySeconds) {
        return false;
    }
    // Noted before the attempt and withdrawn on success, so each failing path leaves it set for
    // the delay above.
    billlogfailedat_ = now;
    MakeFolders(platform_.profilefolder);
    // Work is done on copies: a failed write returns early below and leaves the running totals
    // untouched.
    BillTotals tel{settings_.totalteltime, telephone.totaltelbill};
    BillTotals prov{settings_.totalprovidertime, provider.totalproviderbill};
    const WriteError e = FlushPendingBills(
        BillLogPath(), {settings_.pendingtel, tel, TelephoneFloor(services_.lines())},
        {settings_.pendingprovider, prov, ProviderFloor(services_.lines())});
    if (!ReportWrite(platform_.fileproblems, BillLogPath(), e)) {
        return false;
    }
    billlogfailedat_ = -1;
    // Takes over what the flush left in the copies, now that the closed months are in the log.
    settings_.totalteltime = tel.seconds;
    telephone.totaltelbill = tel.yen;
    settings_.totalprovidertime = prov.seconds;
    provider.totalproviderbill = prov.yen;
    return true;
}

} // namespace zimo
