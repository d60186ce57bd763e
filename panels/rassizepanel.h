// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <utility>

#include "core/ratemeter.h"
#include "panels/gaugepanel.h"

namespace zimo {

// What a rate panel's title row shows; the values are the ones its profile stores.
enum class RateDisplayMode : int {
    TotalBytes = 0, // the amount transferred since the connection came up, in bytes
    Title = 1,      // the title (the layout's)
    ShortTotal = 2, // the same amount in B, KB, MB or GB
};

// A gauge panel showing one direction's rate in bytes per second, as its meter hands it
// at each sample, with the shown value (Position) moving towards it in steps. While the
// last second showed growth the title changes and title and value turn red.
class trassizepanel : public tgaugepanel {
public:
    ~trassizepanel() override = default;

    void Paint() override;
    void RebuildLayers() override;
    // Two steps towards the rate last handed: a function of the panel's own state.
    void Animate() override;

    // The meter's values at its latest sample; shown from the next paint on.
    void SetReading(const RateReading& reading) { reading_ = reading; }
    int stepdivisor() const { return stepdivisor_; }
    // The shown value has reached the rate last handed, so a step moves nothing.
    bool AtTarget() const;
    // The monitor's panel-timer ticks of the last second; below 1 counts as 1.
    void setstepdivisor(int ticks) { stepdivisor_ = ticks < 1 ? 1 : ticks; }
    // Where the shown value stands and where it moves, for composing its frames elsewhere.
    tframemotion FrameMotion() const {
        return {position_, reading_.averagerate, stepdivisor_, Max()};
    }

    // While the panel's frames are composed elsewhere, the panel neither steps its value
    // nor draws but in a paint event; what would have changed its picture runs
    // OnFramesChanged instead.
    void SetFramesElsewhere(bool elsewhere);
    bool FramesElsewhere() const { return elsewhere_; }
    std::function<void()> OnFramesChanged;
    // The value where the frames shown elsewhere left it, with the texts that follow it;
    // drawn at the next paint.
    void TakeShown(int position, int max);
    // The title, colours and value text for the reading and value as they stand.
    void UpdateTexts();
    // FrameLayers, made again only when the texts, colours, size or layers changed.
    std::shared_ptr<const tframelayers> CachedFrameLayers();
    // The steps the panel's own paints would have taken since the last call while its
    // frames were composed elsewhere.
    int TakePaintedSteps() { return std::exchange(paintedsteps_, 0); }

    // The value is the rate in every mode; a stored value beyond the named ones shows
    // like Title.
    RateDisplayMode displaymode() const { return displaymode_; }
    void Setdisplaymode(RateDisplayMode mode);

protected:
    trassizepanel(QWidget* owner, const std::string& name, tpanelsetup setup,
                  const char* activetitle, const char* idletitle);

    RateDisplayMode displaymode_ = RateDisplayMode::TotalBytes;

private:
    template <class T> void Show(T& field, const T& v) {
        if (field != v) {
            field = v;
            dirty_ = true;
        }
    }
    void Step();
    std::string AmountText() const;

    const char* activetitle_;
    const char* idletitle_;
    RateReading reading_;
    int stepdivisor_ = 1;
    bool elsewhere_ = false;
    int paintedsteps_ = 0;
    // The layers last made, and what they were made of.
    struct tlayerskey {
        std::string title;
        tcolor titlecolor = 0;
        tcolor valuecolor = 0;
        int width = 0;
        int height = 0;
        bool operator==(const tlayerskey&) const = default;
    };
    std::shared_ptr<const tframelayers> framelayers_;
    tlayerskey framelayerskey_;
};

// rassendsizepanel: keeps its display mode in its profile ("displaymode", default 1).
class trassendsizepanel final : public trassizepanel {
public:
    explicit trassendsizepanel(QWidget* owner, tpanelsetup setup,
                               const std::string& name = "rassendsizepanel");
    ~trassendsizepanel() override;
    void Loaded() override;
};

// rasreceivesizepanel: its display mode starts from the layout every time.
class trasreceivesizepanel final : public trassizepanel {
public:
    explicit trasreceivesizepanel(QWidget* owner, tpanelsetup setup,
                                  const std::string& name = "rasreceivesizepanel");
};

// "999B", "12.3KB", "4.5MB", "1.2GB" (units of 1024, one decimal, truncated).
std::string ShortAmount(std::int64_t bytes);

} // namespace zimo
