// SPDX-License-Identifier: GPL-3.0-or-later
#include "panels/rassizepanel.h"

#include <algorithm>
#include <array>
#include <limits>
#include <string_view>

#include "core/profiler.h"
#include "core/text.h"
#include "frames/ratemotion.h"

namespace zimo {

namespace {

std::string GroupedNumber(std::int64_t n) {
    return n < 0 ? "-" + GroupDigits(std::to_string(-n)) : GroupDigits(std::to_string(n));
}

} // namespace

std::string ShortAmount(std::int64_t bytes) {
    if (bytes < 1024) {
        return std::to_string(bytes) + "B";
    }
    const char* units[] = {"KB", "MB", "GB", "TB"};
    std::int64_t scale = 1024;
    int unit = 0;
    while (unit < 3 && bytes >= scale * 1024) {
        scale *= 1024;
        ++unit;
    }
    const std::int64_t tenths = bytes * 10 / scale;
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + units[unit];
}

trassizepanel::trassizepanel(QWidget* owner, const std::string& name, tpanelsetup setup,
                             const char* activetitle, const char* idletitle)
    : tgaugepanel(owner, name, std::move(setup)), activetitle_(activetitle), idletitle_(idletitle) {
    title_ = idletitle_;
}

void trassizepanel::Setdisplaymode(RateDisplayMode mode) {
    if (mode == displaymode_) {
        return;
    }
    displaymode_ = mode;
    if (!UpdateLocked() && Visible()) {
        Paint();
    }
}

bool trassizepanel::AtTarget() const {
    return reading_.averagerate == position_;
}

void trassizepanel::Animate() {
    // Two animation steps a tick. Only the second picture ever reaches the screen, so the
    // first step is taken without drawing it.
    const int before = position_;
    Step();
    dirty_ = dirty_ || position_ != before;
    Paint();
}

void trassizepanel::Step() {
    position_ = StepTowards(position_, reading_.averagerate, stepdivisor_);
}

std::string trassizepanel::AmountText() const {
    switch (displaymode_) {
    case RateDisplayMode::TotalBytes:
        return GroupedNumber(reading_.transferredbytes) + "B";
    case RateDisplayMode::ShortTotal:
        return ShortAmount(reading_.transferredbytes);
    default:
        return {};
    }
}

void trassizepanel::UpdateTexts() {
    const bool active = reading_.lastintervalbytes > 0 && IsLoaded();
    // A panel 30 pixels high has two rows of text: the amount takes the title's row.
    const std::string amount = AmountText();
    Show(title_, !amount.empty() ? amount : active ? activetitle_ : idletitle_);
    Show(titlecolor_, active ? 255 : AssignedTitleColor());
    Show(valuecolor_, active ? 255 : AssignedValueColor());
    std::array<char, 32> buffer;
    if (const std::string_view rate = RateText(position_, buffer); value_ != rate) {
        value_.assign(rate);
        dirty_ = true;
    }
}

void trassizepanel::SetFramesElsewhere(bool elsewhere) {
    elsewhere_ = elsewhere;
    framelayers_ = nullptr; // only the paints elsewhere keep it up to date
    // Back from elsewhere, the steps not handed on yet are the panel's to take.
    for (; !elsewhere_ && paintedsteps_ > 0; --paintedsteps_) {
        Step();
    }
}

void trassizepanel::TakeShown(int position, int max) {
    Show(position_, position);
    Show(max_, max);
    UpdateTexts();
}

std::shared_ptr<const tframelayers> trassizepanel::CachedFrameLayers() {
    const tlayerskey key{title_, titlecolor_, valuecolor_, width(), height()};
    if (framelayers_ == nullptr || !(key == framelayerskey_)) {
        framelayers_ = FrameLayers();
        framelayerskey_ = key;
    }
    return framelayers_;
}

void trassizepanel::RebuildLayers() {
    framelayers_ = nullptr;
    tgaugepanel::RebuildLayers();
    if (OnFramesChanged) {
        OnFramesChanged();
    }
}

void trassizepanel::Paint() {
    if (elsewhere_ && !InPaintEvent()) {
        framelayers_ = nullptr; // a setter's repaint: anything shown may have changed
        ++paintedsteps_;        // the step this paint takes is the frames' to take
        UpdateTexts();
        if (OnFramesChanged) {
            OnFramesChanged();
        }
        return;
    }
    const int before = position_;
    if (!elsewhere_) {
        Step();
    }
    UpdateTexts();
    dirty_ = dirty_ || position_ != before;
    // The animation calls this 60 times a second; an unchanged picture is not sent again.
    if (dirty_ || InPaintEvent()) {
        tgaugepanel::Paint();
    }
}

trassendsizepanel::trassendsizepanel(QWidget* owner, tpanelsetup setup, const std::string& name)
    : trassizepanel(owner, name, std::move(setup), "Sending", "Sent") {}

trassendsizepanel::~trassendsizepanel() {
    if (Profile() != nullptr) {
        Profile()->writeinteger("displaymode", static_cast<int>(displaymode_));
    }
}

void trassendsizepanel::Loaded() {
    tgaugepanel::Loaded();
    Setdisplaymode(static_cast<RateDisplayMode>(
        Profile()->readinteger("displaymode", static_cast<int>(RateDisplayMode::Title))));
}

trasreceivesizepanel::trasreceivesizepanel(QWidget* owner, tpanelsetup setup,
                                           const std::string& name)
    : trassizepanel(owner, name, std::move(setup), "Receiving", "Received") {}

} // namespace zimo
