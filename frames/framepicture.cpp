// SPDX-License-Identifier: GPL-3.0-or-later
#include "frames/framepicture.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <utility>

#include "frames/premultiply.h"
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
        // Adding 127 rounds to the nearest: 200 under ink 100 at coverage 128 gives (25400 + 12800
        // + 127) / 255 = 150.
        return ((d * (255 - a) + s * a + 127) / 255) << shift;
    };
    return channel(0) | channel(8) | channel(16) | channel(24);
}

// The smallest rectangle that holds both.
tframerect Union(const tframerect& a, const tframerect& b) {
    // An empty rectangle must not take part in the minimum below, or its origin at (0, 0) would
    // stretch the result to the corner.
    if (a.Empty()) {
        return b;
    }
    if (b.Empty()) {
        return a;
    }
    const int left = std::min(a.x, b.x);
    const int top = std::min(a.y, b.y);
    return {left, top, std::max(a.x + a.width, b.x + b.width) - left,
            std::max(a.y + a.height, b.y + b.height) - top};
}

} // namespace

// Lays out the slots for the glyph images before any is set: each character gets one slot for each
// subpixel offset at which it can occur in a value. Calling it again discards all ink set so far.
void tglyphstrip::Arrange(const std::array<int, kCount>& advances) {
    advance_ = {};
    for (const char c : std::string_view(kValueCharacters)) {
        // Negative advances count as 0, and characters that no value contains keep 0.
        advance_[Index(c)] = std::max(advances[Index(c)], 0);
    }
    offsets_ = RateTextOffsets(advance_);
    std::size_t count = 0;
    for (std::size_t i = 0; i < offsets_.size(); ++i) {
        // Running total of the slots: if the first character has three offsets it takes slots 0 to
        // 2, and the next one starts at 3.
        first_[i] = count;
        count += static_cast<std::size_t>(std::popcount(offsets_[i]));
    }
    inks_.assign(count, {});
    inked_.assign(count, false);
    alpha_.clear();
}

// Lists the offsets at which the character needs an image; SetInk ignores others.
std::vector<int> tglyphstrip::Offsets(char c) const {
    std::vector<int> offsets;
    for (int s = 0; s < kSubpixels; ++s) {
        if (Occurs(c, s)) {
            offsets.push_back(s);
        }
    }
    return offsets;
}

// The slot is the character's first one plus the number of its offsets below this one: with bits
// 0, 16 and 40 set, offset 40 is the third, at first + 2. Callers check Occurs first, as an offset
// that is not set would give another one's slot.
std::size_t tglyphstrip::Place(char c, int subpixel) const {
    const std::uint64_t below = (std::uint64_t{1} << subpixel) - 1;
    return first_[Index(c)] + static_cast<std::size_t>(std::popcount(offsets_[Index(c)] & below));
}

// Expects width * height coverage bytes without padding between rows. An image of no size is
// accepted and marks its slot as set, so a blank character does not keep Whole from becoming true.
void tglyphstrip::SetInk(char c, int subpixel, int left, int top, int width, int height,
                         const std::uint8_t* alpha) {
    if (!Occurs(c, subpixel) || width < 0 || height < 0) {
        return;
    }
    const std::size_t at = Place(c, subpixel);
    // The start within alpha_ is noted before the bytes are appended, so it points at this image's
    // first byte.
    inks_[at] = {left, top, width, height, alpha_.size()};
    inked_[at] = true;
    alpha_.insert(alpha_.end(), alpha,
                  alpha + static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
}

int tglyphstrip::WidestAdvance() const {
    return *std::max_element(advance_.begin(), advance_.end());
}

// An offset that cannot occur yields a shared empty ink, so the reference is valid in either case.
const tglyphstrip::Ink& tglyphstrip::InkOf(char c, int subpixel) const {
    static constexpr Ink none{};
    return Occurs(c, subpixel) ? inks_[Place(c, subpixel)] : none;
}

bool tglyphstrip::Whole() const {
    // The end is moved back by one to leave out the string's closing null character.
    return std::all_of(std::begin(kValueCharacters), std::end(kValueCharacters) - 1,
                       [&](char c) { return Has(c); }) &&
           std::all_of(inked_.begin(), inked_.end(), [](bool b) { return b; });
}

// Checks the sizes that the drawing code relies on without testing them again. The bounds hold one
// entry per row for each bar edge from lowedge to highedge: edges 5 to 104 at height 20 need 2000
// entries.
bool tframelayers::Usable() const {
    const auto area = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    return width > 0 && height > 0 && empty.size() == area && full.size() == area &&
           frame.size() == area && emptyoverwhite.size() == fulloverwhite.size() &&
           (!Blended() || emptyoverwhite.size() == area) && highedge >= lowedge &&
           bounds != nullptr &&
           bounds->size() == static_cast<std::size_t>(highedge - lowedge + 1) * height &&
           glyphs != nullptr && glyphs->Whole();
}

tframepicture::tframepicture(std::shared_ptr<const tframelayers> layers,
                             const tframemotion& motion) {
    Take(std::move(layers), motion);
}

// Layers must be usable; they are read here without a check. The next Compose draws everything
// anew, but if the size stays, what is on the screen remains known and only differing pixels are
// put.
void tframepicture::Take(std::shared_ptr<const tframelayers> layers, const tframemotion& motion) {
    // Compared before the move below, which replaces the old layers.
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
    // Wide enough for the longest value in the widest character, with a margin on both sides, so
    // CoverValue can write any value without growing the strip.
    const int widest = g.WidestAdvance();
    coveragewidth_ =
        (widest * kLongestValue + tglyphstrip::kSubpixels / 2) / tglyphstrip::kSubpixels +
        2 * g.margin;
    coverage_.assign(static_cast<std::size_t>(coveragewidth_) * (g.cellheight + g.margin), 0);
    // Opaque layers are composed straight into pixels_, so the two extra pictures and the older
    // coverage are released.
    if (!layers_->Blended()) {
        overblack_ = {};
        overwhite_ = {};
        coveragebefore_ = {};
        return;
    }
    if (overblack_.size() != area) {
        overblack_.assign(area, 0);
        overwhite_.assign(area, 0);
    }
    // Both strips need the same size, because Compose swaps them and Premultiply reads them with
    // one stride.
    coveragebefore_.assign(coverage_.size(), 0);
}

void tframepicture::Step() {
    motion_.position = StepTowards(motion_.position, motion_.target, motion_.stepdivisor);
}

// Asks whether another step would change the position, without taking it; this is what lets the
// engine stop its timer.
bool tframepicture::Moving() const {
    return StepTowards(motion_.position, motion_.target, motion_.stepdivisor) != motion_.position;
}

// Applies the rules for the maximum after this single step, whereas a frame takes two steps before
// Compose applies them.
void tframepicture::PaintedStep() {
    Step();
    ApplyMaxRules();
}

// The panel's rules for its maximum, as at each of its paints.
void tframepicture::ApplyMaxRules() {
    const tframelayers& l = *layers_;
    // The maximum grows with the value and drops once the value is below a tenth of it: with a
    // maximum of 1000, position 1200 raises it to 1200 and position 99 lowers it to 99, while 100
    // leaves it. Position 0 brings it to 0, for which Compose draws no bar.
    if (l.maxautoadjust && motion_.position > motion_.max) {
        motion_.max = motion_.position;
    }
    if (l.maxautofix && motion_.max * 0.1 > motion_.position) {
        motion_.max = motion_.position;
    }
}

// Draws the current position into pixels_ and returns the part that must go to the screen, empty
// when there is nothing to put. That part is then taken as shown, so the caller has to put it.
tframerect tframepicture::Compose() {
    const tframelayers& l = *layers_;
    ApplyMaxRules();
    if (!fresh_ && composedposition_ == motion_.position && composedmax_ == motion_.max) {
        return {};
    }
    const bool fresh = std::exchange(fresh_, false);
    composedposition_ = motion_.position;
    composedmax_ = motion_.max;
    const bool shown = l.gaugevisible && motion_.max != 0 && motion_.position >= 1;
    const int edge = shown ? GaugeCutOffset(motion_.position, motion_.max, l.logicalwidth) : 0;
    // The bar is an index into the bounds, counted from lowedge, or -1 for none. With edges 5 to
    // 104, edge 60 gives 55, edge 200 is held at 99 and edge 3 gives -1.
    const int bar = shown && edge >= l.lowedge ? std::min(edge, l.highedge) - l.lowedge : -1;
    // Kept because the old value's pixels must be restored even where the new one has no ink.
    const tframerect inkbefore = value_;
    if (l.Blended()) {
        // The ink before stays known: only what either covers changes with the value.
        std::swap(coverage_, coveragebefore_);
        valuebefore_ = value_;
        valueoriginbefore_ = valueorigin_;
    }
    value_ = {};
    if (l.valueshown) {
        CoverValue(motion_.position);
    }
    // The rest of the picture is as the last frame left it: only where the bar's edge
    // moved and where the value's ink was or is now can a pixel change. A frame touches
    // that little, so that a wake-up finds less of it out of the caches.
    const tframerect all{0, 0, l.width, l.height};
    const tframerect ink = Union(inkbefore, value_);
    const tframerect changed = fresh ? all : Union(BarMoved(bar), ink);
    const auto compose = [&](const std::vector<tpixel>& empty, const std::vector<tpixel>& full,
                             std::vector<tpixel>& into) {
        if (fresh) {
            ComposeBar(bar, empty, full, into, all);
        } else {
            // The order matters: the bar's moved edge is redrawn, then the old and new value areas
            // are restored without ink, and only then is the new value blended. Blending over ink
            // still there would darken or thicken it.
            MoveBar(bar, empty, full, into);
            ComposeBar(bar, empty, full, into, ink);
        }
        InkValue(into);
    };
    if (!l.Blended()) {
        compose(l.empty, l.full, pixels_);
    } else {
        // The same picture is made over black and over white, and Premultiply derives each final
        // pixel from the pair.
        compose(l.empty, l.full, overblack_);
        compose(l.emptyoverwhite, l.fulloverwhite, overwhite_);
        Premultiply(bar, fresh);
    }
    // Set only now, as BarMoved, MoveBar and Premultiply compare the new bar with the one composed
    // before.
    composedbar_ = bar;
    return Differs(changed);
}

// The column where the full picture ends and the empty one begins in row y. Without a bar it is 0,
// so the whole row is empty.
int tframepicture::BarBound(int bar, int y) const {
    return bar < 0 ? 0 : (*layers_->bounds)[static_cast<std::size_t>(bar) * layers_->height + y];
}

void tframepicture::ComposeBar(int bar, const std::vector<tpixel>& empty,
                               const std::vector<tpixel>& full, std::vector<tpixel>& into,
                               const tframerect& part) const {
    const tframelayers& l = *layers_;
    const int right = part.x + part.width;
    for (int y = part.y; y < part.y + part.height; ++y) {
        const std::size_t row = static_cast<std::size_t>(y) * l.width;
        // Held within the part, so both copies stay inside it: for columns 10 to 29, a bound of 17
        // copies 7 full and 13 empty pixels, and a bound of 5 copies 20 empty ones.
        const int b = std::clamp(BarBound(bar, y), part.x, right);
        std::memcpy(into.data() + row + part.x, full.data() + row + part.x,
                    sizeof(tpixel) * (b - part.x));
        std::memcpy(into.data() + row + b, empty.data() + row + b, sizeof(tpixel) * (right - b));
    }
}

// Needs the picture as the last frame left it. In each row only the columns between the old and
// the new bound are copied, from the full picture where the bar grew and from the empty one where
// it shrank.
void tframepicture::MoveBar(int bar, const std::vector<tpixel>& empty,
                            const std::vector<tpixel>& full, std::vector<tpixel>& into) const {
    if (bar == composedbar_) {
        return;
    }
    const tframelayers& l = *layers_;
    for (int y = 0; y < l.height; ++y) {
        const std::size_t row = static_cast<std::size_t>(y) * l.width;
        const int a = BarBound(composedbar_, y);
        const int b = BarBound(bar, y);
        const std::vector<tpixel>& from = b > a ? full : empty;
        const int left = std::min(a, b);
        std::memcpy(into.data() + row + left, from.data() + row + left,
                    sizeof(tpixel) * (std::max(a, b) - left));
    }
}

tframerect tframepicture::BarMoved(int bar) const {
    if (bar == composedbar_) {
        return {};
    }
    const tframelayers& l = *layers_;
    int left = l.width;
    int right = -1;
    int top = l.height;
    int bottom = -1;
    for (int y = 0; y < l.height; ++y) {
        const int a = BarBound(composedbar_, y);
        const int b = BarBound(bar, y);
        if (a != b) {
            left = std::min({left, a, b});
            // The larger bound is the first column past the change, so the width below needs no
            // extra 1.
            right = std::max({right, a, b});
            top = std::min(top, y);
            bottom = y;
        }
    }
    return bottom < 0 ? tframerect{} : tframerect{left, top, right - left, bottom - top + 1};
}

// The value's glyphs blended into a coverage strip as the face composes a text, right-
// aligned.
void tframepicture::CoverValue(int position) {
    const tframelayers& l = *layers_;
    const tglyphstrip& g = *l.glyphs;
    std::array<char, 32> buffer;
    const std::string_view text = RateText(position, buffer);
    int advance = 0;
    for (const char c : text) {
        advance += g.AdvanceOf(c);
    }
    // Advances are summed in subpixels and rounded once for the whole text, so the errors of
    // single characters do not add up.
    const int textwidth = (advance + tglyphstrip::kSubpixels / 2) / tglyphstrip::kSubpixels;
    const int cw = textwidth + 2 * g.margin;
    const int ch = g.cellheight + g.margin;
    int left0 = cw;
    int right0 = -1;
    int top0 = ch;
    int bottom0 = -1;
    // Only this text's columns are cleared. Ink of a longer, older value may stay to their right,
    // but the value's rectangle does not reach there.
    for (int y = 0; y < ch; ++y) {
        std::memset(coverage_.data() + static_cast<std::size_t>(y) * coveragewidth_, 0, cw);
    }
    int x = 0;
    for (const char c : text) {
        // x is the pen in subpixels: its fraction selects the glyph image drawn for that offset,
        // and its whole pixels give the column.
        const tglyphstrip::Ink& ink = g.InkOf(c, x % tglyphstrip::kSubpixels);
        const int left = g.margin + x / tglyphstrip::kSubpixels + ink.left;
        x += g.AdvanceOf(c);
        // Cuts the glyph to the strip's columns, as its ink may reach beyond its advance on either
        // side.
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
                    // Where glyphs overlap, the new coverage takes its share of what is still
                    // open: 128 over 128 gives 128 + 64 = 192, so the sum stays within 255.
                    d = d == 0 ? static_cast<std::uint8_t>(a)
                               : static_cast<std::uint8_t>(a + (d * (255 - a) + 127) / 255);
                }
            }
        }
    }
    // No ink was drawn, and value_ stays empty as Compose left it.
    if (right0 < 0) {
        return;
    }
    // The text ends valueright pixels before the right edge, and the strip starts one margin
    // before the text: width 200, text 60, valueright 5 and margin 2 give 133, so the text runs
    // from column 135 up to 195.
    valueorigin_ = l.width - textwidth - l.valueright - g.margin;
    // The ink's box is moved from the strip to the picture and cut at its edges; a value too wide
    // for the panel has a negative origin.
    const int left = std::max(valueorigin_ + left0, 0);
    const int right = std::min(valueorigin_ + right0 + 1, l.width);
    const int top = std::max(l.valuetop + top0, 0);
    const int bottom = std::min(l.valuetop + bottom0 + 1, l.height);
    if (left < right && top < bottom) {
        value_ = {left, top, right - left, bottom - top};
    }
}

// The value's ink over the picture, where the frame does not cover it.
void tframepicture::InkValue(std::vector<tpixel>& into) const {
    // In locals: a pixel written could be any of the members, for all the compiler knows.
    const tframelayers& l = *layers_;
    const tframerect r = value_;
    const std::uint8_t* frame = l.frame.data();
    const tpixel ink = l.valueink;
    tpixel* out = into.data();
    for (int y = r.y; y < r.y + r.height; ++y) {
        // Leads back from the picture to the strip: valuetop and valueorigin_ are where the
        // strip's first row and column lie in the picture.
        const std::uint8_t* cover = coverage_.data() +
                                    static_cast<std::size_t>(y - l.valuetop) * coveragewidth_ +
                                    (r.x - valueorigin_);
        const std::size_t line = static_cast<std::size_t>(y) * l.width + r.x;
        for (int i = 0; i < r.width; ++i) {
            const unsigned a = cover[i];
            if (a != 0 && frame[line + i] == 0) {
                out[line + i] = Blend(out[line + i], ink, a);
            }
        }
    }
}

// Where the bar's edge moved, and where the value's ink was or is now: the rest of the
// pixels stays as it was.
void tframepicture::Premultiply(int bar, bool all) {
    // In locals, as in InkValue.
    const tframelayers& l = *layers_;
    const tpixel* black = overblack_.data();
    const tpixel* white = overwhite_.data();
    tpixel* out = pixels_.data();
    const auto make = [&](std::size_t at) { out[at] = PremultipliedPixel(black[at], white[at]); };
    // After new layers every pixel may differ, so the comparison with the last frame is skipped.
    if (all) {
        for (std::size_t at = 0; at < pixels_.size(); ++at) {
            make(at);
        }
        return;
    }
    if (bar != composedbar_) {
        for (int y = 0; y < l.height; ++y) {
            const int a = BarBound(composedbar_, y);
            const int b = BarBound(bar, y);
            const std::size_t row = static_cast<std::size_t>(y) * l.width;
            // The same columns that MoveBar copied, in either direction.
            for (int x = std::min(a, b); x < std::max(a, b); ++x) {
                make(row + x);
            }
        }
    }
    // Whether the ink of a value covers the pixel.
    const int stride = coveragewidth_;
    const int top = l.valuetop;
    const auto inked = [&](const std::uint8_t* coverage, const tframerect& r, int origin, int x,
                           int y) {
        // The rectangle is tested first, because outside it the index could leave the strip.
        return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height &&
               coverage[static_cast<std::size_t>(y - top) * stride + (x - origin)] != 0;
    };
    const tframerect now = value_;
    const tframerect before = valuebefore_;
    const int nowat = valueorigin_;
    const int beforeat = valueoriginbefore_;
    const tframerect value = Union(before, now);
    for (int y = value.y; y < value.y + value.height; ++y) {
        for (int x = value.x; x < value.x + value.width; ++x) {
            // Ink that went away matters as much as ink that came: such a pixel has to return to
            // its background. Pixels between the glyphs are left out.
            if (inked(coverage_.data(), now, nowat, x, y) ||
                inked(coveragebefore_.data(), before, beforeat, x, y)) {
                make(static_cast<std::size_t>(y) * l.width + x);
            }
        }
    }
}

// Narrows the changed area to the pixels that really differ from the screen, and records them as
// shown. If the screen's content is not known, the whole picture is returned.
tframerect tframepicture::Differs(const tframerect& changed) {
    const tframelayers& l = *layers_;
    tframerect part{0, 0, l.width, l.height};
    if (shownknown_) {
        // Outside changed the picture is what was shown already.
        int left = l.width;
        int right = -1;
        int top = l.height;
        int bottom = -1;
        for (int y = changed.y; y < changed.y + changed.height; ++y) {
            const std::size_t row = static_cast<std::size_t>(y) * l.width;
            if (std::memcmp(pixels_.data() + row + changed.x, shown_.data() + row + changed.x,
                            sizeof(tpixel) * changed.width) == 0) {
                continue;
            }
            top = std::min(top, y);
            bottom = y;
            int a = changed.x;
            // Both searches end inside the row, since memcmp found a difference between these
            // columns.
            while (pixels_[row + a] == shown_[row + a]) {
                ++a;
            }
            int b = changed.x + changed.width - 1;
            while (pixels_[row + b] == shown_[row + b]) {
                --b;
            }
            left = std::min(left, a);
            right = std::max(right, b);
        }
        // Here right is the last differing column itself, hence the added 1, unlike in BarMoved.
        part =
            bottom < 0 ? tframerect{} : tframerect{left, top, right - left + 1, bottom - top + 1};
    }
    // Copying just this part is enough: outside it shown_ already equals the picture.
    for (int y = part.y; y < part.y + part.height; ++y) {
        const std::size_t at = static_cast<std::size_t>(y) * l.width + part.x;
        std::memcpy(shown_.data() + at, pixels_.data() + at, sizeof(tpixel) * part.width);
    }
    shownknown_ = true;
    return part;
}

} // namespace zimo
