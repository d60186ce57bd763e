// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/rassizepanel.h"

#include <algorithm>
#include <array>
#include <limits>
#include <numeric>
#include <string_view>

#include "core/clockhelpers.h"
#include "core/profiler.h"
#include "core/text.h"
#include "display/ratemotion.h"

namespace zimo {

namespace {

// The sign is taken off first, so that the grouping sees digits alone.
std::string GroupedNumber(std::int64_t n) {
    return n < 0 ? "-" + GroupDigits(std::to_string(-n)) : GroupDigits(std::to_string(n));
}

} // namespace

// One decimal, cut off and not rounded: 1536 bytes give 15 tenths and "1.5KB", and 1048575 still
// gives "1023.9KB".
std::string ShortAmount(std::int64_t bytes) {
    if (bytes < 1024) {
        return std::to_string(bytes) + "B";
    }
    const char* units[] = {"KB", "MB", "GB", "TB"};
    std::int64_t scale = 1024;
    int unit = 0;
    // Stops at the last unit, so larger amounts are written as more terabytes.
    while (unit < 3 && bytes >= scale * 1024) {
        scale *= 1024;
        ++unit;
    }
    const std::int64_t tenths = bytes * 10 / scale;
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + units[unit];
}

trassizepanel::trassizepanel(QWidget* owner, const std::string& name, tpanelsetup setup,
                             TrafficCounters& counters, const Clock& clock,
                             TrafficDirection direction, const char* activetitle,
                             const char* idletitle)
    : tgaugepanel(owner, name, std::move(setup)), counters_(counters), clock_(clock),
      direction_(direction), activetitle_(activetitle), idletitle_(idletitle) {
    title_ = idletitle_;
}

// While updates are locked or the panel is hidden, the mode is just stored and shows up with the
// next Paint.
void trassizepanel::Setdisplaymode(int mode) {
    if (mode == displaymode_) {
        return;
    }
    displaymode_ = mode;
    if (!UpdateLocked() && Visible()) {
        Paint();
    }
}

// The counters must run before they are read. If this reading fails, startcounter_ is negative and
// TakeSample sets it from the first one that succeeds.
void trassizepanel::ActivityStarted() {
    counters_.Start();
    started_ = true;
    startcounter_ = counters_.Read(direction_);
}

void trassizepanel::ActivityStopped() {
    if (!started_) {
        return;
    }
    counters_.Stop();
    started_ = false;
}

// Folds every failure into -1, the one value that Resting compares with.
std::int64_t trassizepanel::ReadCounter() const {
    if (!started_) {
        return -1;
    }
    const std::int64_t c = counters_.Read(direction_);
    return c < 0 ? -1 : c;
}

// After a stop at a count of 5000, the first sample leaves lastintervalbytes_ at -5001 and the
// second brings it to 0. The bar must also have reached its target.
bool trassizepanel::Resting() const {
    return !started_ && lastcounter_ == -1 && lastintervalbytes_ == 0 && window_.empty() &&
           target_ == position_;
}

std::int64_t trassizepanel::transferredbytes() const {
    return startcounter_ >= 0 && lastcounter_ > startcounter_ ? lastcounter_ - startcounter_ : 0;
}

// Turns the growth since the last sample into a rate and makes the average of the recent rates the
// bar's target. 5000 followed by 8000 two seconds later adds a rate of 1500.
void trassizepanel::TakeSample() {
    const std::int64_t c = ReadCounter();
    if (lastcounter_ > 0) {
        const std::int64_t d = c - lastcounter_;
        // No growth, or a failed reading, empties the window, so the target drops to 0 at once and
        // older rates do not linger in the average.
        if (d <= 0) {
            window_.clear();
        } else {
            // Animate samples after at least one whole second, which keeps this divisor above
            // zero.
            const std::int64_t rate = d / (SecondsSinceStart(clock_) - lastsampletime_);
            if (static_cast<int>(window_.size()) >= kSampleWindow) {
                window_.pop_front();
            }
            window_.push_back(rate);
        }
        averagerate_ = window_.empty()
                           ? 0
                           : std::accumulate(window_.begin(), window_.end(), std::int64_t{0}) /
                                 static_cast<std::int64_t>(window_.size());
        target_ = averagerate_;
    }
    // The interval needs the previous reading, so it is computed before lastcounter_ is replaced.
    lastintervalbytes_ = c - lastcounter_;
    lastcounter_ = c;
    lastsampletime_ = SecondsSinceStart(clock_);
    if (started_ && startcounter_ < 0 && c >= 0) {
        startcounter_ = c;
    }
}

void trassizepanel::Animate() {
    const std::int64_t now = SecondsSinceStart(clock_);
    // If the clock has gone back, sampling restarts from the new time; otherwise it would pause
    // until the old time was reached again.
    if (now < lastsampletime_) {
        lastsampletime_ = now;
    }
    if (now - lastsampletime_ >= 1) {
        TakeSample();
    }
    // Two animation steps a tick. Only the second picture ever reaches the screen, so the
    // first step is taken without drawing it.
    const int before = position_;
    Step();
    // Paint compares the position around its own step alone, so movement in this first step has to
    // be noted here.
    dirty_ = dirty_ || position_ != before;
    Paint();
}

void trassizepanel::Step() {
    position_ = StepTowards(position_, target_, stepdivisor_);
}

// An empty text, as in mode 1, tells Paint to show the active or idle title.
std::string trassizepanel::AmountText() const {
    switch (displaymode_) {
    case 0:
        return GroupedNumber(transferredbytes()) + "B";
    case 2:
        return ShortAmount(transferredbytes());
    default:
        return {};
    }
}

// Painting also moves the bar one step, so each call advances the animation; this is the second
// step that Animate counts on.
void trassizepanel::Paint() {
    const bool active = lastintervalbytes_ > 0 && IsLoaded();
    // A panel 30 pixels high has two rows of text: the amount takes the title's row.
    const std::string amount = AmountText();
    const int before = position_;
    Step();
    Show(title_, !amount.empty() ? amount : active ? activetitle_ : idletitle_);
    Show(titlecolor_, active ? 255 : AssignedTitleColor());
    Show(valuecolor_, active ? 255 : AssignedValueColor());
    std::array<char, 32> buffer;
    // The text is compared before it is assigned, so a rate that reads the same does not cause a
    // redraw.
    if (const std::string_view rate = RateText(position_, buffer); value_ != rate) {
        value_.assign(rate);
        dirty_ = true;
    }
    dirty_ = dirty_ || position_ != before;
    // The animation calls this 60 times a second; an unchanged picture is not sent again.
    if (dirty_ || InPaintEvent()) {
        // A paint event needs the picture again even when nothing in it changed.
        tgaugepanel::Paint();
    }
}

trassendsizepanel::trassendsizepanel(QWidget* owner, tpanelsetup setup, TrafficCounters& counters,
                                     const Clock& clock, const std::string& name)
    : trassizepanel(owner, name, std::move(setup), counters, clock, TrafficDirection::Send,
                    "Sending", "Sent") {}

// The mode is saved when the panel goes away, provided there is a profile; Loaded reads it back
// under the same key.
trassendsizepanel::~trassendsizepanel() {
    if (Profile() != nullptr) {
        Profile()->writeinteger("displaymode", displaymode_);
    }
}

void trassendsizepanel::Loaded() {
    tgaugepanel::Loaded();
    // Without a stored value the mode is 1, which shows the title and no amount.
    Setdisplaymode(Profile()->readinteger("displaymode", 1));
}

trasreceivesizepanel::trasreceivesizepanel(QWidget* owner, tpanelsetup setup,
                                           TrafficCounters& counters, const Clock& clock,
                                           const std::string& name)
    : trassizepanel(owner, name, std::move(setup), counters, clock, TrafficDirection::Receive,
                    "Receiving", "Received") {}

} // namespace zimo
