// SPDX-License-Identifier: GPL-3.0-or-later
#include "frames/framepicture.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string_view>

#include "frames/ratemotion.h"

namespace zimo {

namespace {

// The longest value a position gives: "-2,147,483,648B/sec".
constexpr int kLongestValue = 19;

// p over ink at coverage a, each of the four bytes as the face blends its colour.
tpixel Blend(tpixel p, tpixel ink, unsigned a) {
    if (a == 255) {
        return ink;
    }
    const auto channel = [&](int shift) {
        const unsigned d = (p >> shift) & 0xFF;
        const unsigned s = (ink >> shift) & 0xFF;
        return ((d * (255 - a) + s * a + 127) / 255) << shift;
    };
    return channel(0) | channel(8) | channel(16) | channel(24);
}

} // namespace

void tglyphstrip::Arrange(const std::array<int, kCount>& advances) {
    advance_ = {};
    for (const char c : std::string_view(kValueCharacters)) {
        advance_[Index(c)] = std::max(advances[Index(c)], 0);
    }
    offsets_ = RateTextOffsets(advance_);
    std::size_t count = 0;
    for (std::size_t i = 0; i < offsets_.size(); ++i) {
        first_[i] = count;
        count += static_cast<std::size_t>(std::popcount(offsets_[i]));
    }
    inks_.assign(count, {});
    inked_.assign(count, false);
    alpha_.clear();
}

std::vector<int> tglyphstrip::Offsets(char c) const {
    std::vector<int> offsets;
    for (int s = 0; s < kSubpixels; ++s) {
        if (Occurs(c, s)) {
            offsets.push_back(s);
        }
    }
    return offsets;
}

std::size_t tglyphstrip::Place(char c, int subpixel) const {
    const std::uint64_t below = (std::uint64_t{1} << subpixel) - 1;
    return first_[Index(c)] + static_cast<std::size_t>(std::popcount(offsets_[Index(c)] & below));
}

void tglyphstrip::SetInk(char c, int subpixel, int left, int top, int width, int height,
                         const std::uint8_t* alpha) {
    if (!Occurs(c, subpixel) || width < 0 || height < 0) {
        return;
    }
    const std::size_t at = Place(c, subpixel);
    inks_[at] = {left, top, width, height, alpha_.size()};
    inked_[at] = true;
    alpha_.insert(alpha_.end(), alpha,
                  alpha + static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
}

int tglyphstrip::WidestAdvance() const {
    return *std::max_element(advance_.begin(), advance_.end());
}

const tglyphstrip::Ink& tglyphstrip::InkOf(char c, int subpixel) const {
    static constexpr Ink none{};
    return Occurs(c, subpixel) ? inks_[Place(c, subpixel)] : none;
}

bool tglyphstrip::Whole() const {
    return std::all_of(std::begin(kValueCharacters), std::end(kValueCharacters) - 1,
                       [&](char c) { return Has(c); }) &&
           std::all_of(inked_.begin(), inked_.end(), [](bool b) { return b; });
}

bool tframelayers::Usable() const {
    const auto area = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    return width > 0 && height > 0 && empty.size() == area && full.size() == area &&
           frame.size() == area && highedge >= lowedge && bounds != nullptr &&
           bounds->size() == static_cast<std::size_t>(highedge - lowedge + 1) * height &&
           glyphs != nullptr && glyphs->Whole();
}

tframepicture::tframepicture(std::shared_ptr<const tframelayers> layers,
                             const tframemotion& motion) {
    Take(std::move(layers), motion);
}

void tframepicture::Take(std::shared_ptr<const tframelayers> layers, const tframemotion& motion) {
    const bool resized =
        layers_ == nullptr || layers_->width != layers->width || layers_->height != layers->height;
    layers_ = std::move(layers);
    motion_ = motion;
    motion_.stepdivisor = std::max(motion_.stepdivisor, 1);
    fresh_ = true;
    const auto area = static_cast<std::size_t>(layers_->width) * layers_->height;
    if (resized) {
        pixels_.assign(area, 0);
        shown_.assign(area, 0);
        shownknown_ = false;
    }
    const tglyphstrip& g = *layers_->glyphs;
    const int widest = g.WidestAdvance();
    coveragewidth_ =
        (widest * kLongestValue + tglyphstrip::kSubpixels / 2) / tglyphstrip::kSubpixels +
        2 * g.margin;
    coverage_.assign(static_cast<std::size_t>(coveragewidth_) * (g.cellheight + g.margin), 0);
}

void tframepicture::Step() {
    motion_.position = StepTowards(motion_.position, motion_.target, motion_.stepdivisor);
}

bool tframepicture::Moving() const {
    return StepTowards(motion_.position, motion_.target, motion_.stepdivisor) != motion_.position;
}

void tframepicture::PaintedStep() {
    Step();
    ApplyMaxRules();
}

// The panel's rules for its maximum, as at each of its paints.
void tframepicture::ApplyMaxRules() {
    const tframelayers& l = *layers_;
    if (l.maxautoadjust && motion_.position > motion_.max) {
        motion_.max = motion_.position;
    }
    if (l.maxautofix && motion_.max * 0.1 > motion_.position) {
        motion_.max = motion_.position;
    }
}

tframerect tframepicture::Compose() {
    const tframelayers& l = *layers_;
    ApplyMaxRules();
    if (!fresh_ && composedposition_ == motion_.position && composedmax_ == motion_.max) {
        return {};
    }
    fresh_ = false;
    composedposition_ = motion_.position;
    composedmax_ = motion_.max;
    const bool bar = l.gaugevisible && motion_.max != 0 && motion_.position >= 1;
    ComposeBar(bar ? GaugeCutOffset(motion_.position, motion_.max, l.logicalwidth) : l.lowedge - 1);
    if (l.valueshown) {
        ComposeValue(motion_.position);
    }
    return Differs();
}

void tframepicture::ComposeBar(int edge) {
    const tframelayers& l = *layers_;
    const int at = std::clamp(edge, l.lowedge, l.highedge) - l.lowedge;
    const std::int16_t* bounds = l.bounds->data() + static_cast<std::size_t>(at) * l.height;
    for (int y = 0; y < l.height; ++y) {
        const std::size_t row = static_cast<std::size_t>(y) * l.width;
        const int b = edge < l.lowedge ? 0 : bounds[y];
        std::memcpy(pixels_.data() + row, l.full.data() + row, sizeof(tpixel) * b);
        std::memcpy(pixels_.data() + row + b, l.empty.data() + row + b,
                    sizeof(tpixel) * (l.width - b));
    }
}

// The value's glyphs blended into a coverage strip as the face composes a text, then its
// ink over the picture, right-aligned.
void tframepicture::ComposeValue(int position) {
    const tframelayers& l = *layers_;
    const tglyphstrip& g = *l.glyphs;
    std::array<char, 32> buffer;
    const std::string_view text = RateText(position, buffer);
    int advance = 0;
    for (const char c : text) {
        advance += g.AdvanceOf(c);
    }
    const int textwidth = (advance + tglyphstrip::kSubpixels / 2) / tglyphstrip::kSubpixels;
    const int cw = textwidth + 2 * g.margin;
    const int ch = g.cellheight + g.margin;
    int left0 = cw;
    int right0 = -1;
    int top0 = ch;
    int bottom0 = -1;
    for (int y = 0; y < ch; ++y) {
        std::memset(coverage_.data() + static_cast<std::size_t>(y) * coveragewidth_, 0, cw);
    }
    int x = 0;
    for (const char c : text) {
        const tglyphstrip::Ink& ink = g.InkOf(c, x % tglyphstrip::kSubpixels);
        const int left = g.margin + x / tglyphstrip::kSubpixels + ink.left;
        x += g.AdvanceOf(c);
        const int from = std::max(0, -left);
        const int to = std::min(ink.width, cw - left);
        if (ink.height == 0 || from >= to) {
            continue;
        }
        left0 = std::min(left0, left + from);
        right0 = std::max(right0, left + to - 1);
        top0 = std::min(top0, ink.top);
        bottom0 = std::max(bottom0, std::min(ink.top + ink.height, ch) - 1);
        for (int row = 0; row < ink.height && ink.top + row < ch; ++row) {
            std::uint8_t* line =
                coverage_.data() + static_cast<std::size_t>(ink.top + row) * coveragewidth_;
            const std::uint8_t* alpha = g.AlphaOf(ink) + static_cast<std::size_t>(row) * ink.width;
            for (int i = from; i < to; ++i) {
                const int a = alpha[i];
                std::uint8_t& d = line[left + i];
                if (a != 0) {
                    d = d == 0 ? static_cast<std::uint8_t>(a)
                               : static_cast<std::uint8_t>(a + (d * (255 - a) + 127) / 255);
                }
            }
        }
    }
    if (right0 < 0) {
        return;
    }
    const int originx = l.width - textwidth - l.valueright - g.margin;
    const int from = std::max(left0, -originx);
    const int to = std::min(right0 + 1, l.width - originx);
    for (int row = top0; row <= bottom0; ++row) {
        const int y = l.valuetop + row;
        if (y < 0 || y >= l.height) {
            continue;
        }
        const std::uint8_t* cover =
            coverage_.data() + static_cast<std::size_t>(row) * coveragewidth_;
        const std::size_t line = static_cast<std::size_t>(y) * l.width;
        for (int i = from; i < to; ++i) {
            const unsigned a = cover[i];
            const std::size_t at = line + static_cast<std::size_t>(originx + i);
            if (a != 0 && l.frame[at] == 0) {
                pixels_[at] = Blend(pixels_[at], l.valueink, a);
            }
        }
    }
}

tframerect tframepicture::Differs() {
    const tframelayers& l = *layers_;
    tframerect part{0, 0, l.width, l.height};
    if (shownknown_) {
        int left = l.width;
        int right = -1;
        int top = l.height;
        int bottom = -1;
        for (int y = 0; y < l.height; ++y) {
            const std::size_t row = static_cast<std::size_t>(y) * l.width;
            if (std::memcmp(pixels_.data() + row, shown_.data() + row, sizeof(tpixel) * l.width) ==
                0) {
                continue;
            }
            top = std::min(top, y);
            bottom = y;
            int a = 0;
            while (pixels_[row + a] == shown_[row + a]) {
                ++a;
            }
            int b = l.width - 1;
            while (pixels_[row + b] == shown_[row + b]) {
                --b;
            }
            left = std::min(left, a);
            right = std::max(right, b);
        }
        part =
            bottom < 0 ? tframerect{} : tframerect{left, top, right - left + 1, bottom - top + 1};
    }
    for (int y = part.y; y < part.y + part.height; ++y) {
        const std::size_t at = static_cast<std::size_t>(y) * l.width + part.x;
        std::memcpy(shown_.data() + at, pixels_.data() + at, sizeof(tpixel) * part.width);
    }
    shownknown_ = true;
    return part;
}

} // namespace zimo
