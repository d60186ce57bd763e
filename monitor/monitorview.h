// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

#include "core/ratemeter.h"
#include "monitor/panellayout.h"

namespace zimo {

// The seven gauge panels, in the order the layout walks them.
enum class Panel : int {
    currentteltime,
    currentprovidertime,
    totalteltime,
    totalprovidertime,
    rassendsize,
    rasreceivesize,
    status,
};
inline constexpr Panel LayoutOrder[] = {Panel::currentteltime, Panel::currentprovidertime,
                                        Panel::totalteltime,   Panel::totalprovidertime,
                                        Panel::rassendsize,    Panel::rasreceivesize,
                                        Panel::status};
// The window's component order, which the tray tooltip follows.
inline constexpr Panel ComponentOrder[] = {Panel::rasreceivesize, Panel::rassendsize,
                                           Panel::currentteltime, Panel::currentprovidertime,
                                           Panel::totalteltime,   Panel::totalprovidertime,
                                           Panel::status};

// What the monitor's logic needs of its window: the panels and the window's size. The
// main window implements it over its widgets; tests over plain values.
class MonitorView {
public:
    virtual ~MonitorView() = default;

    virtual std::string PanelTitle(Panel panel) const = 0;
    virtual void SetPanelTitle(Panel panel, const std::string& title) = 0;
    virtual std::string PanelValue(Panel panel) const = 0;
    virtual void SetPanelValue(Panel panel, const std::string& value) = 0;
    virtual void SetPanelPosition(Panel panel, int position) = 0;
    virtual bool PanelVisible(Panel panel) const = 0;
    virtual void SetPanelVisible(Panel panel, bool visible) = 0;
    virtual std::uint32_t StatusTitleColor() const = 0;
    virtual void SetStatusTitleColor(std::uint32_t color) = 0;

    // The rate panels: what their meters read, and their animation.
    virtual void SetRateReading(Panel panel, const RateReading& reading) = 0;
    virtual void SetRateStepDivisor(int divisor) = 0;
    virtual void AnimateRatePanels() = 0;
    // Both rate panels show the rate last handed to them: animating changes nothing.
    virtual bool RatePanelsAtTarget() const = 0;
    // The rate panels' frames run elsewhere, on a timer of their own: the panel timer
    // need not animate them.
    virtual bool RateFramesElsewhere() const { return false; }
    // The panel timer's interval changed: frames that run elsewhere follow it.
    virtual void RateFrameIntervalChanged() {}

    virtual ClientSize WindowClientSize() const = 0;
    virtual void SetWindowClientSize(ClientSize size) = 0;
    virtual ClientSize StatusPanelSize() const = 0;
    // The settings-changed notification: the see-through background is taken again.
    virtual void SettingsChanged() = 0;
    virtual void SetTrayTip(const std::string& text) = 0;
    // Step 1 of the connected tick: the download manager's once-a-minute command.
    virtual void IriaTick(int second) = 0;
};

} // namespace zimo
