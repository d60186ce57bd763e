// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

// One rate panel's frames from inputs composed beforehand: a frame is row copies and the
// value's glyphs, with no toolkit call and no allocation.
namespace zimo {

// The ink of the characters a value is made of, as the value's face draws them, at each
// sub-pixel offset a rate text puts it at (RateTextOffsets): stored once, in one buffer.
class tglyphstrip {
public:
    static constexpr int kSubpixels = 64;
    static constexpr int kFirst = 0x20; // printable ASCII
    static constexpr int kCount = 0x7F - kFirst;
    struct Ink {
        int left = 0; // relative to the pixel the glyph's origin falls in
        int top = 0;
        int width = 0;
        int height = 0;
        std::size_t alpha = 0; // where its rows start in the strip's alpha
    };

    int margin = 0;     // the ink's origin lies this far right of the text's
    int cellheight = 0; // the face's cell

    // The value's characters with their advances (1/64 pixel, by character from kFirst),
    // none with ink yet: SetInk gives each its ink at each of its Offsets.
    void Arrange(const std::array<int, kCount>& advances);
    // The sub-pixel offsets c stands at in some value, ascending.
    std::vector<int> Offsets(char c) const;
    // c's ink at one of its offsets: width * height bytes of coverage, row after row.
    void SetInk(char c, int subpixel, int left, int top, int width, int height,
                const std::uint8_t* alpha);

    bool Has(char c) const { return AdvanceOf(c) > 0; }
    int AdvanceOf(char c) const {
        return c >= kFirst && c < kFirst + kCount ? advance_[Index(c)] : 0;
    }
    int WidestAdvance() const;
    bool Occurs(char c, int subpixel) const {
        return Has(c) && subpixel >= 0 && subpixel < kSubpixels &&
               (offsets_[Index(c)] >> subpixel & 1) != 0;
    }
    // c's ink at an offset it Occurs at; no ink otherwise.
    const Ink& InkOf(char c, int subpixel) const;
    const std::uint8_t* AlphaOf(const Ink& ink) const { return alpha_.data() + ink.alpha; }
    // Every value character has an advance, and its ink at each of its offsets.
    bool Whole() const;

private:
    static std::size_t Index(char c) { return static_cast<std::size_t>(c - kFirst); }
    std::size_t Place(char c, int subpixel) const;

    std::array<int, kCount> advance_{};
    std::array<std::uint64_t, kCount> offsets_{}; // bit s: the character occurs at offset s
    std::array<std::size_t, kCount> first_{};     // its first ink's place in inks_
    std::vector<Ink> inks_;                       // by character, then offset
    std::vector<bool> inked_;                     // SetInk gave that one
    std::vector<std::uint8_t> alpha_;             // every ink's rows, one after another
};

// Every character a rate value is written with.
inline constexpr char kValueCharacters[] = "-0123456789,B/sec";

// Pixels as 32-bit values 0xAARRGGBB, premultiplied, rows without padding.
using tpixel = std::uint32_t;

// What a panel's frames are made of; immutable once built, shared between frames.
struct tframelayers {
    int width = 0; // device pixels
    int height = 0;
    int logicalwidth = 0; // the bar's edge is reckoned in logical pixels
    // The picture without any bar and with the bar over all of it, each with title, centre
    // and frame.
    std::vector<tpixel> empty;
    std::vector<tpixel> full;
    // A see-through panel that the window system blends: the same two over white (the
    // pair above is then over black), value ink and frame as there. Empty when opaque.
    std::vector<tpixel> emptyoverwhite;
    std::vector<tpixel> fulloverwhite;
    // 1 where the frame covers a pixel: the value's ink stops there.
    std::vector<std::uint8_t> frame;
    // Per bar edge from lowedge to highedge, per row: the first column the bar leaves.
    // Below lowedge no bar shows, above highedge it covers everything.
    int lowedge = 0;
    int highedge = -1;
    std::shared_ptr<const std::vector<std::int16_t>> bounds;
    bool gaugevisible = true;
    bool maxautoadjust = false;
    bool maxautofix = false;
    // The value, right-aligned: its right end valueright pixels from the panel's, its cell
    // top at valuetop.
    bool valueshown = true;
    tpixel valueink = 0xFF000000;
    int valueright = 0;
    int valuetop = 0;
    std::shared_ptr<const tglyphstrip> glyphs;

    // The frames are premultiplied alpha, from the pictures over black and over white.
    bool Blended() const { return !emptyoverwhite.empty(); }
    // The layers are whole and the value's characters are all in the strip.
    bool Usable() const;
};

// Where a panel's value moves: to target, a part of the gap each step.
struct tframemotion {
    int position = 0;
    std::int64_t target = 0;
    int stepdivisor = 1;
    int max = 0;
};

struct tframerect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool Empty() const { return width <= 0 || height <= 0; }
};

class tframepicture {
public:
    // The layers must be Usable.
    tframepicture(std::shared_ptr<const tframelayers> layers, const tframemotion& motion);

    // New layers or a new motion; the picture on the screen stays known while the size
    // does.
    void Take(std::shared_ptr<const tframelayers> layers, const tframemotion& motion);
    // The screen shows something else at the panel's place now.
    void Forget() { shownknown_ = false; }
    // One animation step of the value towards its target.
    void Step();
    // A step as the panel's own paint takes it: its maximum follows as at a compose.
    void PaintedStep();
    // The value still moves.
    bool Moving() const;
    // Composes the frame when anything shown changed; the part that differs from what was
    // shown, which from then on counts as shown. All of it the first time. Blended layers
    // give premultiplied pixels, composed in the same way over black and over white.
    tframerect Compose();

    int position() const { return motion_.position; }
    int max() const { return motion_.max; }
    const tframelayers& layers() const { return *layers_; }
    const std::vector<tpixel>& pixels() const { return pixels_; }

private:
    void ApplyMaxRules();
    // The bar at that index of the bounds (-1: none) over one pair of layers, in part.
    void ComposeBar(int bar, const std::vector<tpixel>& empty, const std::vector<tpixel>& full,
                    std::vector<tpixel>& into, const tframerect& part) const;
    // From the bar last composed to this one: only the columns between their bounds.
    void MoveBar(int bar, const std::vector<tpixel>& empty, const std::vector<tpixel>& full,
                 std::vector<tpixel>& into) const;
    // Where those columns lie.
    tframerect BarMoved(int bar) const;
    int BarBound(int bar, int y) const;
    // The value's ink in the coverage strip; where it lands goes to value_.
    void CoverValue(int position);
    void InkValue(std::vector<tpixel>& into) const;
    // The blended pixels that the bar and the value may have changed; all of them anew.
    void Premultiply(int bar, bool all);
    // The part of changed that differs from what was shown.
    tframerect Differs(const tframerect& changed);

    std::shared_ptr<const tframelayers> layers_;
    tframemotion motion_;
    bool fresh_ = true; // the layers changed since the last compose
    int composedposition_ = 0;
    int composedmax_ = 0;
    int composedbar_ = -1;
    std::vector<tpixel> pixels_;
    // Blended only: the frame over black and over white, before they make pixels_.
    std::vector<tpixel> overblack_;
    std::vector<tpixel> overwhite_;
    std::vector<tpixel> shown_;
    bool shownknown_ = false;
    std::vector<std::uint8_t> coverage_;
    int coveragewidth_ = 0;
    tframerect value_;    // where the last value's ink went, in the picture
    int valueorigin_ = 0; // the coverage strip's left edge in the picture
    // Blended only: the same of the compose before.
    std::vector<std::uint8_t> coveragebefore_;
    tframerect valuebefore_;
    int valueoriginbefore_ = 0;
};

} // namespace zimo
