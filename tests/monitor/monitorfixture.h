// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <sys/stat.h>

#include "core/fileproblems.h"
#include "core/profiler.h"
#include "dialup/simulatedline.h"
#include "monitor/monitorcore.h"
#include "tests/support/forwardingline.h"
#include "tests/support/qtwait.h"
#include "testsupport/manualclock.h"
#include "testsupport/tempfolder.h"

namespace zimo::test {

// The window as plain values: what the monitor shows and how big it is.
class FakeView final : public MonitorView {
public:
    FakeView() {
        for (const Panel p : LayoutOrder) {
            visible[p] = p != Panel::rassendsize && p != Panel::rasreceivesize;
        }
        titles = {{Panel::currentteltime, "Cur.Tel"}, {Panel::currentprovidertime, "Cur.Prov"},
                  {Panel::totalteltime, "Total.Tel"}, {Panel::totalprovidertime, "Total.Prov"},
                  {Panel::rassendsize, "Sent"},       {Panel::rasreceivesize, "Received"},
                  {Panel::status, "Status"}};
        values[Panel::status] = "Closed.";
    }
    std::string PanelTitle(Panel p) const override { return titles.at(p); }
    void SetPanelTitle(Panel p, const std::string& t) override { titles[p] = t; }
    std::string PanelValue(Panel p) const override {
        const auto it = values.find(p);
        return it == values.end() ? "0:00:00" : it->second;
    }
    void SetPanelValue(Panel p, const std::string& v) override {
        if (p == Panel::status && (statuses.empty() || statuses.back() != v)) {
            statuses.push_back(v);
        }
        values[p] = v;
    }
    void SetPanelPosition(Panel p, int v) override { positions[p] = v; }
    bool PanelVisible(Panel p) const override { return visible.at(p); }
    void SetPanelVisible(Panel p, bool v) override { visible[p] = v; }
    std::uint32_t StatusTitleColor() const override { return statuscolor; }
    void SetStatusTitleColor(std::uint32_t c) override { statuscolor = c; }
    void SetRateReading(Panel p, const RateReading& r) override { readings[p] = r; }
    void SetRateStepDivisor(int d) override { stepdivisor = d; }
    void AnimateRatePanels() override { ++animations; }
    bool RatePanelsAtTarget() const override { return attarget; }
    ClientSize WindowClientSize() const override { return client; }
    void SetWindowClientSize(ClientSize s) override { client = s; }
    // Where the layout puts the status panel, the last of the visible ones.
    ClientSize StatusPanelSize() const override {
        int n = 0;
        for (const Panel p : LayoutOrder) {
            n += visible.at(p) ? 1 : 0;
        }
        const auto rects = LayoutPanels(n, client, settings != nullptr && settings->vertical);
        return rects.empty() ? ClientSize{} : ClientSize{rects.back().width, rects.back().height};
    }
    void SettingsChanged() override { ++settingschanges; }
    void SetTrayTip(const std::string& t) override { traytip = t; }
    void IriaTick(int) override {}

    std::map<Panel, std::string> titles;
    std::map<Panel, std::string> values;
    std::map<Panel, int> positions;
    std::map<Panel, bool> visible;
    std::vector<std::string> statuses;
    std::uint32_t statuscolor = 0x000000;
    std::map<Panel, RateReading> readings;
    int stepdivisor = 0;
    int animations = 0;
    bool attarget = false;
    ClientSize client{373, 32};
    const MonitorSettings* settings = nullptr; // the monitor's, for its layout
    int settingschanges = 0;
    std::string traytip;
};

class RecordingSound final : public SoundPlayer {
public:
    explicit RecordingSound(std::vector<std::string>& events) : events_(events) {}
    bool PlayWave(const std::string& path) override {
        events_.push_back("sound " + path);
        return true;
    }
    void Beep() override { events_.push_back("beep"); }

private:
    std::vector<std::string>& events_;
};

class RecordingPower final : public PowerControl {
public:
    bool PowerOff() override {
        ++requests;
        return true;
    }
    int requests = 0;
};

// The manual clock as a slow machine sees it: while stepping, the time moves on by a
// second after every LocalNow. Every reading is counted, stepping or not.
class SteppingClock final : public Clock {
public:
    explicit SteppingClock(ManualClock& clock) : clock_(clock) {}
    std::int64_t MonotonicSeconds() const override {
        ++monotonicreads;
        return clock_.MonotonicSeconds();
    }
    LocalDateTime LocalNow() const override {
        ++localreads;
        const LocalDateTime now = clock_.LocalNow();
        if (stepping) {
            clock_.AdvanceSecond();
        }
        return now;
    }
    void StartStepping() {
        stepping = true;
        monotonicreads = localreads = 0;
    }

    bool stepping = false;
    mutable int monotonicreads = 0;
    mutable int localreads = 0;

private:
    ManualClock& clock_;
};

// The simulated line with byte counters the test sets: `flow` bytes arrive in each
// second of the fixture, in both directions.
class FlowLine final : public ForwardingLine, private TrafficCounters {
public:
    explicit FlowLine(SimulatedLine& line) : ForwardingLine(line) {}
    TrafficCounters& Traffic() override { return *this; }

    std::int64_t flow = 5000; // bytes a second
    std::int64_t bytes = 0;

private:
    void Start() override { line_.Traffic().Start(); }
    void Stop() override { line_.Traffic().Stop(); }
    std::int64_t Read(TrafficDirection) const override { return bytes; }
    std::int64_t ConnectSpeed() const override { return line_.Traffic().ConnectSpeed(); }
};

// A monitor over the simulated line, a manual clock and a profile folder of its own.
// Every event that leaves the monitor (trace lines, sounds, programs) goes into one log
// in the order it happened.
class MonitorFixture : public ::testing::Test {
protected:
    void SetUp() override { clock.Set(2026, 12, 14, 10, 0, 0); } // a Monday

    std::string Folder() const { return folder.path() + "profile/"; }

    void AddService(const std::string& line) {
        servicelist list(Folder() + "element_raslist");
        MakeFolders(Folder());
        list.Load();
        ASSERT_FALSE(list.Append(line));
        ASSERT_FALSE(list.Save());
        tprofiler("profile_mainform", Folder()).writeinteger("currentelementindex", 0);
    }

    // The monitor's keys as an earlier run left them.
    void StoreKeys(std::initializer_list<std::pair<const char*, int>> keys) {
        tprofiler p("profile_mainform", Folder());
        for (const auto& [key, value] : keys) {
            p.writeinteger(key, value);
        }
    }

    void Boot(SimulatedLineConfig config = {}) {
        config.stepMilliseconds = stepmilliseconds;
        line = std::make_unique<SimulatedLine>(config, clock);
        flowline = std::make_unique<FlowLine>(*line);
        profile = std::make_unique<tprofiler>("profile_mainform", Folder());
        MonitorPlatform platform{
            monitorclock != nullptr ? *monitorclock : static_cast<const Clock&>(clock),
            dial != nullptr ? *dial : static_cast<DialLayer&>(*flowline),
            sound,
            power,
            [this](const std::string& path) {
                events.push_back("program " + path);
                return true;
            },
            [this](const std::string& l) {
                events.push_back(l);
                traces.push_back(l);
            },
            nullptr,
            [this] {
                ++waitsteps;
                if (duringwait) {
                    duringwait();
                }
                clock.AdvanceSecond();
                Drain();
            },
            [] { return 7; },
            Folder(),
            &problems,
            [this](const std::string& text) {
                events.push_back("box " + text);
                dialfaults.push_back(text);
            },
        };
        core = std::make_unique<MonitorCore>(platform, view);
        view.settings = &core->settings();
        core->saverequested = [this] {
            ++saves;
            if (onsave) {
                onsave();
            }
        };
        core->settingssaverequested = [this] {
            ++settingssaves;
            if (onsave) {
                onsave();
            }
        };
        core->Start(*profile);
    }

    // The line comes up: the connect command, its wait, and the dial's notifications.
    void ConnectAndWait() {
        core->ConnectCommand();
        ASSERT_TRUE(WaitFor([this] { return core->linestate == LineConnected; }));
    }

    // One second of the running monitor: the clock moves on, then both ticks run as the
    // timers would run them.
    void Second() {
        clock.AdvanceSecond();
        if (flowline != nullptr) {
            flowline->bytes += flowline->flow;
        }
        if (core->connectedtimer().isActive()) {
            core->ConnectedTick();
        }
        core->SystemTick();
        Drain();
    }
    void Seconds(int n) {
        for (int i = 0; i < n; ++i) {
            Second();
        }
    }

    // A program the monitor may start: a script with the execute bits set.
    std::string Script(const std::string& name) {
        const std::string path = folder.file(name);
        EXPECT_FALSE(WriteFileAtomically(path, "#!/bin/sh\n"));
        EXPECT_EQ(chmod(path.c_str(), 0755), 0);
        return path;
    }

    std::vector<std::string> TracesStartingWith(const std::string& prefix) const {
        std::vector<std::string> found;
        for (const auto& t : traces) {
            if (t.rfind(prefix, 0) == 0) {
                found.push_back(t);
            }
        }
        return found;
    }

    ManualClock clock;
    const Clock* monitorclock = nullptr; // the monitor's clock when not `clock` itself
    TempFolder folder;
    FakeView view;
    std::vector<std::string> events;
    std::vector<std::string> traces;
    RecordingSound sound{events};
    RecordingPower power;
    std::unique_ptr<SimulatedLine> line;
    std::unique_ptr<FlowLine> flowline; // the monitor's dial layer unless `dial` is set
    DialLayer* dial = nullptr;          // the monitor's dial layer when not the simulated line
    std::unique_ptr<tprofiler> profile;
    std::unique_ptr<MonitorCore> core;
    int waitsteps = 0;
    std::function<void()> duringwait; // what the user does while the dial waits
    int stepmilliseconds = 0;         // of the simulated line: 0 dials at once
    int saves = 0;
    int settingssaves = 0;
    std::function<void()> onsave;  // what a save does besides counting; nothing reaches the disk
    std::vector<std::string> told; // what the user was told of files
    std::vector<std::string> dialfaults; // why dials failed for good, as the user was told
    FileProblems problems{[this](const std::string& m) { told.push_back(m); },
                          [this](const std::string& l) { traces.push_back(l); }};
};

inline constexpr const char* PlainService =
    "Simulated 56K,taro,pw,,10,180,10,180,10,240,0,0,0,10,180,0,0";

} // namespace zimo::test
