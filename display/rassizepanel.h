// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <deque>

#include "display/gaugepanel.h"
#include "platform/clock.h"
#include "platform/trafficcounters.h"

namespace zimo {

// A gauge panel showing one direction's rate in bytes per second, averaged over the last
// minute, with the shown value (Position) moving towards it in steps. While the last
// second showed growth the title changes and title and value turn red.
class trassizepanel : public tgaugepanel {
public:
    static constexpr int kSampleWindow = 60;

    ~trassizepanel() override = default;

    void Paint() override;
    void Animate() override;
    void ActivityStarted() override;
    void ActivityStopped() override;

    // Bytes counted so far, or -1 when there is no counter (before a start, after a stop).
    std::int64_t ReadCounter() const;

    std::int64_t averagerate() const { return averagerate_; }
    std::int64_t lastintervalbytes() const { return lastintervalbytes_; }
    int stepdivisor() const { return stepdivisor_; }
    // Stopped, with the samples since the stop taken and the shown value at its target:
    // Animate changes nothing but the time of the last sample.
    bool Resting() const;
    // The monitor's panel-timer ticks of the last second; below 1 counts as 1.
    void setstepdivisor(int ticks) { stepdivisor_ = ticks < 1 ? 1 : ticks; }
    // Where the shown value stands and where it moves, for composing its frames elsewhere.
    tframemotion FrameMotion() const { return {position_, target_, stepdivisor_, Max()}; }

    // 1 (the layout's): the title and the rate; 2: the amount transferred since the
    // connection came up, in B, KB, MB or GB, in the title's row; 0: the same amount in
    // bytes. The value is the rate in every mode; other values show like 1.
    int displaymode() const { return displaymode_; }
    void Setdisplaymode(int mode);

    // Bytes transferred since the statistics started; 0 before anything was counted.
    std::int64_t transferredbytes() const;

protected:
    trassizepanel(QWidget* owner, const std::string& name, tpanelsetup setup,
                  TrafficCounters& counters, const Clock& clock, TrafficDirection direction,
                  const char* activetitle, const char* idletitle);

    int displaymode_ = 0;

private:
    template <class T> void Show(T& field, const T& v) {
        if (field != v) {
            field = v;
            dirty_ = true;
        }
    }
    void TakeSample();
    void Step();
    std::string AmountText() const;

    TrafficCounters& counters_;
    const Clock& clock_;
    TrafficDirection direction_;
    const char* activetitle_;
    const char* idletitle_;
    bool started_ = false;
    std::int64_t lastsampletime_ = 0;
    std::int64_t lastcounter_ = 0;
    std::int64_t lastintervalbytes_ = 0;
    std::deque<std::int64_t> window_;
    std::int64_t averagerate_ = 0;
    std::int64_t target_ = 0;
    int stepdivisor_ = 1;
    std::int64_t startcounter_ = -1; // first reading after the start
};

// rassendsizepanel: keeps its display mode in its profile ("displaymode", default 1).
class trassendsizepanel final : public trassizepanel {
public:
    trassendsizepanel(QWidget* owner, tpanelsetup setup, TrafficCounters& counters,
                      const Clock& clock, const std::string& name = "rassendsizepanel");
    ~trassendsizepanel() override;
    void Loaded() override;
};

// rasreceivesizepanel: its display mode starts from the layout every time.
class trasreceivesizepanel final : public trassizepanel {
public:
    trasreceivesizepanel(QWidget* owner, tpanelsetup setup, TrafficCounters& counters,
                         const Clock& clock, const std::string& name = "rasreceivesizepanel");
};

// "999B", "12.3KB", "4.5MB", "1.2GB" (units of 1024, one decimal, truncated).
std::string ShortAmount(std::int64_t bytes);

} // namespace zimo
