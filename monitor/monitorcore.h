// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QTimer>
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "core/clockhelpers.h"
#include "core/ratemeter.h"
#include "dialup/rascontroler.h"
#include "monitor/monitorsettings.h"
#include "monitor/monitorview.h"
#include "platform/clock.h"
#include "platform/poweroff.h"
#include "platform/sound.h"
#include "tariff/providercharge.h"
#include "tariff/servicelist.h"
#include "tariff/telephonecharge.h"

namespace zimo {

class tprofiler;
class FileProblems;

// What the monitor is handed from outside: time, the line, sound, programs, power.
struct MonitorPlatform {
    const Clock& clock;
    DialLayer& dial;
    SoundPlayer& sound;
    PowerControl& power;
    std::function<bool(const std::string& path)> startprogram;
    TraceFunction trace;
    std::function<void()> refreshtrace;   // look the trace viewer up again
    std::function<void()> waitstep;       // one step of the dial wait: handle pending events
    std::function<int()> randomdigit;     // 0 to 9
    std::string profilefolder;            // ends with "/"
    FileProblems* fileproblems = nullptr; // who tells the user of a failed read or write
    // Tells the user, without waiting, why a dial failed for good (the layer's sentence).
    std::function<void(const std::string& text)> telldialfault;
};

enum LineState : int { LineClosed = 0, LineDialing = 1, LineConnected = 2 };

// The monitor's logic without its window: the settings, counters and totals, the
// connection life cycle, the accounting and automatic operations, the monthly reset.
class MonitorCore final : public ServiceTariffTarget {
public:
    // How long a month whose bill log line could not be written waits for its next try.
    static constexpr std::int64_t BillLogRetrySeconds = 60;

    MonitorCore(MonitorPlatform platform, MonitorView& view);
    ~MonitorCore() override;

    // The creation handler: services, settings, monthly check, then the system timer.
    void Start(const tprofiler& profile);
    // The monitor's part of saving: the service list, then its keys into the profile.
    void SaveSettings(tprofiler& profile);
    // The destroy handler: hide the rate panels, hang up, say goodbye.
    void Shutdown();
    // The program is ending: a dial wait ends at once and nothing more is dialled.
    void Stop() { stopping_ = true; }

    // Commands.
    bool ConnectEnabled() const;
    bool DisconnectEnabled() const;
    void ConnectCommand();    // only when enabled
    void DisconnectCommand(); // only when enabled
    void SelectService(int index);
    void SetPanelDisplayMode(bool charges);
    void SetVertical(bool vertical);
    void SetRasRatePanelVisible(bool visible);
    void SetPanelTimerInterval(int milliseconds);
    // A number, choice or flag of the table, as the menu and the wizards set it: those
    // with a setter above go through it, so the change shows at once.
    void SetSetting(Setting id, int value);
    void SetTextSetting(Setting id, const std::string& value);
    const MonitorSettings& settings() const { return settings_; }
    void DefaultSizing();
    void TelephoneReset() { TelephoneReset(ReadClock(platform_.clock)); }
    void ProviderReset() { ProviderReset(ReadClock(platform_.clock)); }
    void TelephoneReset(const ClockReading& now);
    void ProviderReset(const ClockReading& now);

    // Timer handlers. The system and connected ticks each read the clock once, at their
    // start, and hand that reading to every step.
    void SystemTick();
    void ConnectedTick();
    void PanelTick();
    // The rate panels' frames no longer run elsewhere: the panel timer animates again.
    void RateFramesReturned() { WakePanelTimer(); }
    void MonthlyCheck(const ClockReading& now);

    bool PlaySoundList(const std::string& list);
    void RunProgram(const std::string& path);

    // ServiceTariffTarget: what choosing a service sets here.
    void SetTelNumber(const std::string& number) override { telnumber = number; }
    void SetActiveTariff(const ActiveTariff& t) override { tariff = t; }
    void RefreshPanels() override;

    TRasControler& rascontroler() { return rascontroler_; }
    servicelist& services() { return services_; }
    QTimer& systemtimer() { return systemtimer_; }
    QTimer& connectedtimer() { return connectedtimer_; }
    QTimer& panelcontroltimer() { return panelcontroltimer_; }
    int VisiblePanelCount() const;

    // The window's saveprofile, which the disconnect handling runs.
    std::function<void()> saverequested;
    // Writes the settings (SaveSettings) to the monitor's profile file at once, without
    // the window's own keys: a month's close reaches the disk before its bill log line.
    std::function<void()> settingssaverequested;

    // The monitor's fields.
    LineState linestate = LineClosed;
    bool wantconnection = false;
    bool reconnecting = false;
    std::int64_t dialstarttime = 0;
    std::int64_t providerstarttime = 0;
    std::int64_t currentteltime = 0;
    std::int64_t currentprovidertime = 0;
    std::int64_t lastteltime = 0;
    std::int64_t lastprovidertime = 0;
    TelephoneAccount telephone; // telunitstart, telunitend, currenttelbill, totaltelbill
    ProviderAccount provider;   // providerunitstart, ..., totalproviderbill
    ActiveTariff tariff;
    std::string telnumber;
    int noflowcount = 0;
    int lowflowcount = 0;
    bool blinkphase = false;
    std::uint32_t savedstatustitlecolor = 0;
    int paneltickcount = 0;
    int paneltickspersecond = 1;

private:
    void Dial();
    void PortOpened();
    void DeviceConnected();
    void Connected();
    void Disconnected();
    void DialFailed();
    void ShowRatePanels(bool show);
    void StartRateMeters();
    void StopRateMeters();
    void SampleRates(std::int64_t nowseconds);
    void AnimateRatePanels(std::int64_t nowseconds);
    bool RatePanelsResting() const;
    void RestPanelTimer();
    void WakePanelTimer();
    void CountRestingPanelTicks(std::int64_t nowms);
    void FlowStep(std::int64_t nowseconds);
    void TimeoutStep(const ClockReading& now);
    void AutoDisconnectStep(const ClockReading& now);
    void RunPrograms(const std::array<std::string, 4>& paths, const char* trace);
    std::string BillLogPath() const;
    void CloseTelephoneMonth(const LocalDateTime& now);
    void CloseProviderMonth(const LocalDateTime& now);
    void LogClosedMonths(std::int64_t nowseconds);
    void SaveSettingsNow();
    // True when waiting lines went into the log, and so the totals changed. After a
    // failed write the periodic check tries again only once the retry time has passed;
    // a reset or a close asks at once.
    enum class BillLogRetry { WhenDue, Now };
    bool FlushBillLog(BillLogRetry retry, std::int64_t nowseconds);

    MonitorPlatform platform_;
    MonitorView& view_;
    MonitorSettings settings_;
    TRasControler rascontroler_;
    RateMeter sendmeter_;
    RateMeter receivemeter_;
    servicelist services_;
    QTimer systemtimer_;
    QTimer connectedtimer_;
    QTimer panelcontroltimer_;
    bool stopping_ = false;
    // While the panel timer rests: when the ticks not yet counted would have begun.
    std::int64_t panelrestsince_ = -1;
    std::string closedstatus_; // shown instead of "Closed" when the dial failed for good
    // The monotonic second of the last failed write of waiting bill lines, -1 for none.
    std::int64_t billlogfailedat_ = -1;
};

} // namespace zimo
