// SPDX-License-Identifier: GPL-3.0-or-later
#include "panels/gaugepanel.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <span>
#include <utility>

#include <QMouseEvent>
#include <QPainter>

#include "bitmap/bitmapexerrors.h"
#include "bitmap/blend.h"
#include "bitmap/graphicops.h"
#include "bitmap/premultiplied.h"
#include "bitmap/screenbitmap.h"
#include "bitmap/screendepth.h"
#include "bitmap/shading.h"
#include "core/fileproblems.h"
#include "core/profiler.h"
#include "panels/backgroundowner.h"
#include "panels/glyphstrips.h"
#include "widgets/problembox.h"

namespace zimo {

namespace {

// Draws a gauge panel from layers kept in device pixels. RebuildLayers makes the background and
// gauge pictures when size, place or visibility changes; PaintLayers merges bar, centre text and
// title into a base picture that is reused while its key stays equal, and ComposeLayers adds the
// value and the frame. CopyToCanvas then draws into the running paint event, puts the picture on
// the screen through the owner, or asks for an update. A blended panel is composed twice, over
// black and over white, to find its alpha. FrameLayers gives out the same pictures for drawing
// frames apart from the panel.
const std::string kNoText;

int TitleTop(tbevelingtype beveling) {
    return beveling == bldouble ? 1 : 0;
}

// The bytes lie blue, green, red: 0x10, 0x20, 0x30 become 0xFF302010, with the top byte making the
// pixel opaque.
tpixel PixelOf(const std::uint8_t* bgr) {
    return 0xFF000000u | static_cast<tpixel>(bgr[2]) << 16 | static_cast<tpixel>(bgr[1]) << 8 |
           bgr[0];
}

// The 24-bit picture as opaque 32-bit pixels.
std::vector<tpixel> PixelsOf(const tbitmapex& picture) {
    std::vector<tpixel> pixels;
    pixels.reserve(static_cast<std::size_t>(picture.GetWidth()) * picture.GetHeight());
    for (int y = 0; y < picture.GetHeight(); ++y) {
        const std::uint8_t* row = picture.Bits() + picture.RowOffset(y);
        for (int x = 0; x < picture.GetWidth(); ++x) {
            pixels.push_back(PixelOf(row + 3 * x));
        }
    }
    return pixels;
}

} // namespace

tgaugepanel::tgaugepanel(QWidget* owner, const std::string& name, tpanelsetup setup)
    : QWidget(owner), setup_(std::move(setup)) {
    setObjectName(QString::fromStdString(name));
    // A depth of 0 or less stands for "not given", and the screen is asked.
    if (setup_.screendepth <= 0) {
        setup_.screendepth = ScreenColorDepth();
    }
    centerfont_ = {"ＭＳ Ｐゴシック", 9, {}};
    // Every pixel is ours: nothing needs erasing before a paint.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    // Moves arrive without a button held down too, so OnMouseMove also hears of the pointer
    // passing over.
    setMouseTracking(true);
    resize(73, 30);
}

tgaugepanel::~tgaugepanel() {
    // From here on BuildBackground no longer copies from the owner's capture.
    destroying_ = true;
    if (hibernation_ && profile_) {
        // The state goes into the profile first, then the profile to disk; profile_ is let go last
        // because both steps need it.
        WriteHibernation();
        ReportWrite(setup_.fileproblems, profile_->path(), profile_->save());
    }
    profile_.reset();
}

void tgaugepanel::Loaded() {
    // Starts the automatic maximum low, for ApplyMaxRules to raise. It comes before
    // ReadHibernation so that it cannot overwrite what that call sets.
    if (maxautoadjust_) {
        max_ = 1;
    }
    profile_ =
        std::make_unique<tprofiler>("profile_" + objectName().toStdString(), setup_.profilefolder);
    // Taken before the stored state is read, so that RestoreDefaultColors goes back to the
    // design's colours and not to the user's last ones.
    designtitlecolor_ = assignedtitlecolor_;
    designvaluecolor_ = assignedvaluecolor_;
    designgaugecolor_ = assignedgaugecolor_;
    designgaugeleftcolor_ = assignedgaugeleftcolor_;
    designgaugerightcolor_ = assignedgaugerightcolor_;
    if (hibernation_) {
        ReportUnreadable(setup_.fileproblems, profile_->path(), profile_->readerror());
        // The lock holds back painting until the whole stored state is in place.
        BeginUpdate();
        ReadHibernation();
        EndUpdate();
    }
    RebuildLayers();
    // Recorded with the layers just built, so that the next PaintLayers does not build them a
    // second time.
    lastorigin_ = ScreenOrigin();
    lastsize_ = size();
    recorded_ = true;
    loaded_ = true;
}

void tgaugepanel::EndUpdate() {
    // The lock is a flag, not a count: one EndUpdate releases it, however many BeginUpdate calls
    // came before. It paints even when nothing was changed.
    updatelock_ = false;
    Paint();
}

void tgaugepanel::Repaint() {
    // While the panel is locked or hidden, this mark is all that remains of the request.
    dirty_ = true;
    if (!updatelock_ && visible_) {
        Paint();
    }
}

void tgaugepanel::setVisible(bool visible) {
    // Compared before visible_ is overwritten below; showing a panel that is already shown then
    // keeps its layers.
    const bool changed = visible != visible_;
    shown_.Forget();
    visible_ = visible;
    QWidget::setVisible(visible);
    if (changed) {
        // For a hidden panel this only releases the pictures, for one newly shown it builds them.
        RebuildLayers();
    }
}

void tgaugepanel::RestoreDefaultColors() {
    // Under the lock the five setters cannot paint, so the user sees one change of colours and not
    // five.
    BeginUpdate();
    SetTitleColor(designtitlecolor_);
    SetValueColor(designvaluecolor_);
    SetGaugeColor(designgaugecolor_);
    SetGaugeLeftColor(designgaugeleftcolor_);
    SetGaugeRightColor(designgaugerightcolor_);
    EndUpdate();
}

void tgaugepanel::Animate() {
    Paint();
}

// The window's place and the panel's within it: what mapToGlobal gives, without asking
// the window system at every frame.
QPoint tgaugepanel::ScreenOrigin() const {
    const QWidget* top = window();
    return top->geometry().topLeft() + mapTo(top, QPoint(0, 0));
}

void tgaugepanel::Paint() {
    // The builders skip sizes up to 2 as well, so there would be no layers to draw from.
    if (updatelock_ || !visible_ || height() <= 2 || width() <= 2) {
        return;
    }
    // Qt does not support exceptions that leave an event handler, and Paint runs inside
    // paintEvent, so everything is caught here. PaintFailed does not return.
    try {
        PaintLayers();
    } catch (...) {
        PaintFailed();
    }
}

void tgaugepanel::PaintFailed() {
    // The last chance to save anything: std::_Exit runs no destructors, so the panel's own saving
    // in its destructor does not happen.
    if (setup_.beforepaintfailureexit) {
        try {
            setup_.beforepaintfailureexit();
        } catch (...) {
            // Ending is what remains; a failed save must not stop it.
        }
    }
    // At once and without a message: no handler of a half-drawn window runs again.
    std::_Exit(1);
}

void tgaugepanel::PaintLayers() {
    const int w = width();
    const int h = height();
    const int dw = DevicePixels(w, scale_);
    const int dh = DevicePixels(h, scale_);
    const QPoint origin = ScreenOrigin();
    // A see-through background depends on where the panel stands, so a move makes the layers as
    // stale as a new size does.
    if (!recorded_ || origin != lastorigin_ || size() != lastsize_) {
        lastorigin_ = origin;
        lastsize_ = size();
        recorded_ = true;
        RebuildLayers();
    }
    // Must come before the bar's edge is worked out, since it may change max_.
    ApplyMaxRules();
    const bool center = !center_.empty() && centervisible_;
    const bool title = !title_.empty() && titlevisible_;
    const bool value = !value_.empty() && valuevisible_;
    // The lowest int stands for "no bar", so that hiding or showing the bar changes the key and
    // with it the base.
    const int edge =
        BarShown() ? GaugeCutOffset(position_, max_, w) : std::numeric_limits<int>::min();
    const std::string& centertext = center ? center_ : kNoText;
    const std::string& titletext = title ? title_ : kNoText;
    // The ink is part of the key: each turn of the blink signal rebuilds the base once.
    const tcolor titleink = blinksignal_ ? 255 : titlecolor_;
    const int titletop = TitleTop(beveling_);
    // Compared in place: a key made at every frame would copy the texts and font names.
    tbasekey& k = layers_.basekey;
    // The value is left out on purpose: ComposeLayers draws it at every pass, so a value that
    // changes each second does not rebuild the base.
    const bool changed =
        k.layers != layersgeneration_ || k.edge != edge || k.center != centertext ||
        k.centercolor != centercolor_ || !(k.centerfont == centerfont_) || k.title != titletext ||
        k.titlecolor != titleink || !(k.titlefont == titlefont_) || k.titletop != titletop ||
        layers_.base.GetWidth() != dw || layers_.base.GetHeight() != dh;
    if (changed) {
        k = {layersgeneration_, edge,     centertext, centercolor_, centerfont_,
             titletext,         titleink, titlefont_, titletop};
    }
    ComposeLayers(changed, value, dw, dh);
    if (blended_) {
        // ComposeLayers works on layers_ only. The second set takes that place for one pass and is
        // swapped back after it.
        std::swap(layers_, overwhite_);
        if (changed) {
            // After the swap overwhite_ holds the first set with its new key. BuildBase reads the
            // key from layers_, so the second set needs it too.
            layers_.basekey = overwhite_.basekey;
        }
        ComposeLayers(changed, value, dw, dh);
        std::swap(layers_, overwhite_);
        // The two pictures together give the alpha: a pixel equal in both is opaque, one that is 0
        // over black and 255 over white lets everything through.
        PremultipliedFrom(layers_.compose, overwhite_.compose, argb_);
    }
    dirty_ = false;
    CopyToCanvas();
}

void tgaugepanel::ComposeLayers(bool rebuild, bool value, int dw, int dh) {
    // The size is tested again because the caller compared only the first set's base; the second
    // set's may have another size.
    if (rebuild || layers_.base.GetWidth() != dw || layers_.base.GetHeight() != dh) {
        BuildBase(layers_.basekey);
    }
    // Starting from the base wipes the former value and leaves the base itself untouched for the
    // next frame.
    DrawBitmap(layers_.compose, layers_.base);
    if (value) {
        valueface_.Use(valuefont_, scale_);
        // Aligned to the right: in a panel 73 wide at scale 1, a text 40 wide starts at 73 - 40 -
        // 3 = 30.
        valueface_.Draw(layers_.compose,
                        dw - valueface_.TextWidthOf(value_) - DevicePixels(3, scale_),
                        dh - valueface_.TextHeight() + DevicePixels(1, scale_), value_,
                        blinksignal_ ? 255 : valuecolor_);
    }
    // Drawn last, so the frame lies over bar and texts.
    DrawFrame(layers_.compose, beveling_, width(), height(), scale_);
}

tbackgroundowner* tgaugepanel::Owner() const {
    // The cast's result is kept for the parent it was made for and looked up again only after a
    // change of parent. It is null when the parent is no tbackgroundowner. The const_cast touches
    // this cache alone.
    if (parentWidget() != ownerparent_) {
        auto* self = const_cast<tgaugepanel*>(this);
        self->ownerparent_ = parentWidget();
        self->owner_ = dynamic_cast<tbackgroundowner*>(parentWidget());
    }
    return owner_;
}

void tgaugepanel::BuildBase(const tbasekey& key) {
    const int dw = DevicePixels(width(), scale_);
    const int dh = DevicePixels(height(), scale_);
    SetSize(layers_.base, dw, dh);
    DrawBitmap(layers_.base, layers_.background);
    // Bar before texts, so that the centre text and the title stay readable over it.
    MergeGaugeOnto(layers_.base);
    DrawCenterAndTitle(layers_.base, key);
}

// The key says whether a text is drawn and gives the title's colour and top; the words themselves,
// the fonts and the centre colour come from the members. A key must therefore be made from the
// members as they stand, as both callers do.
void tgaugepanel::DrawCenterAndTitle(tbitmapex& picture, const tbasekey& key) {
    const int dw = picture.GetWidth();
    const int dh = picture.GetHeight();
    if (!key.center.empty()) {
        centerface_.Use(centerfont_, scale_);
        centerface_.Draw(picture, (dw - centerface_.TextWidthOf(center_)) / 2,
                         (dh - centerface_.TextHeight()) / 2, center_, centercolor_);
    }
    if (!key.title.empty()) {
        titleface_.Use(titlefont_, scale_);
        titleface_.Draw(picture, DevicePixels(3, scale_), DevicePixels(key.titletop, scale_),
                        title_, key.titlecolor);
    }
}

// Packs all that is needed to draw the panel's frames without the panel: pictures with and without
// the bar, the frame's pixels, the bar's bounds and the value's glyphs. It builds no layers itself
// and returns null when those present do not fit the current size or a part cannot be made.
std::shared_ptr<const tframelayers> tgaugepanel::FrameLayers() {
    const int w = width();
    const int h = height();
    const int dw = DevicePixels(w, scale_);
    const int dh = DevicePixels(h, scale_);
    const auto sized = [&](const tlayers& set) {
        return set.background.GetWidth() == dw && set.background.GetHeight() == dh &&
               set.gauge.GetWidth() == dw && set.gauge.GetHeight() == dh;
    };
    if (!loaded_ || !visible_ || w <= 2 || h <= 2 || !sized(layers_) ||
        (blended_ && !sized(overwhite_))) {
        return nullptr;
    }
    // Looked for in three places: the strip this panel used last, then the one shared between
    // panels, and only then drawn anew and offered for sharing.
    if (valueglyphs_ == nullptr || !(valueglyphsfont_ == valuefont_) ||
        valueglyphsscale_ != scale_) {
        std::shared_ptr<const tglyphstrip> shared =
            sharedglyphs_ != nullptr ? sharedglyphs_->Find(valuefont_, scale_) : nullptr;
        if (shared == nullptr) {
            valueface_.Use(valuefont_, scale_);
            auto strip = std::make_shared<tglyphstrip>();
            // On failure nothing is kept, so the next call tries again.
            if (!valueface_.Strip(kValueCharacters, *strip)) {
                return nullptr;
            }
            shared = std::move(strip);
            if (sharedglyphs_ != nullptr) {
                sharedglyphs_->Keep(valuefont_, scale_, shared);
            }
        }
        valueglyphs_ = std::move(shared);
        valueglyphsfont_ = valuefont_;
        valueglyphsscale_ = scale_;
    }
    auto layers = std::make_shared<tframelayers>();
    tframelayers& l = *layers;
    l.width = dw;
    l.height = dh;
    l.logicalwidth = w;
    tbasekey key;
    key.center = !center_.empty() && centervisible_ ? center_ : kNoText;
    key.title = !title_.empty() && titlevisible_ ? title_ : kNoText;
    key.titlecolor = blinksignal_ ? 255 : titlecolor_;
    key.titletop = TitleTop(beveling_);
    tbitmapex picture;
    SetSize(picture, dw, dh);
    // A blended panel's alpha comes from its pictures over black and over white.
    const std::pair<const tbitmapex*, std::vector<tpixel>*> sources[] = {
        {&layers_.background, &l.empty},
        {&layers_.gauge, &l.full},
        {&overwhite_.background, &l.emptyoverwhite},
        {&overwhite_.gauge, &l.fulloverwhite}};
    // The second pair is read only for a blended panel; for others the size check above did not
    // cover it.
    for (auto [layer, to] : std::span(sources).first(blended_ ? 4 : 2)) {
        // One picture has no bar and the other is all bar, both with texts and frame. A frame at
        // any position can then take each row's pixels up to its bound from the full one and the
        // rest from the empty one.
        DrawBitmap(picture, *layer);
        DrawCenterAndTitle(picture, key);
        DrawFrame(picture, beveling_, w, h, scale_);
        *to = PixelsOf(picture);
    }
    // A frame pixel is one the frame changes on black or on white.
    FillRect(picture, 0, 0, dw, dh, 0);
    DrawFrame(picture, beveling_, w, h, scale_);
    const std::vector<tpixel> onblack = PixelsOf(picture);
    FillRect(picture, 0, 0, dw, dh, 16777215);
    DrawFrame(picture, beveling_, w, h, scale_);
    const std::vector<tpixel> onwhite = PixelsOf(picture);
    l.frame.resize(onblack.size());
    for (std::size_t i = 0; i < onblack.size(); ++i) {
        // Both grounds are needed: a white frame pixel does not show on white, nor a black one on
        // black.
        l.frame[i] = onblack[i] != 0xFF000000u || onwhite[i] != 0xFFFFFFFFu;
    }
    // The range must reach from no bar at all to a full one, or FrameBounds refuses it. For w = 73
    // it runs from -2 to 94, which is 97 edges.
    l.lowedge = -2;
    l.highedge = w + 21;
    // The bounds depend on the gauge layer's size and scale, so they are kept until the layers are
    // rebuilt. Working them out means one merge for every edge.
    if (framebounds_ == nullptr || frameboundsgeneration_ != layersgeneration_) {
        framebounds_ = FrameBounds(l.lowedge, l.highedge);
        frameboundsgeneration_ = layersgeneration_;
    }
    if (framebounds_ == nullptr) {
        return nullptr;
    }
    l.bounds = framebounds_;
    l.gaugevisible = gaugevisible_;
    l.maxautoadjust = maxautoadjust_;
    l.maxautofix = maxautofix_;
    l.valueshown = valuevisible_;
    const tcolor ink = blinksignal_ ? 255 : valuecolor_;
    const std::uint8_t bgr[] = {static_cast<std::uint8_t>(BlueOf(ink)),
                                static_cast<std::uint8_t>(GreenOf(ink)),
                                static_cast<std::uint8_t>(RedOf(ink))};
    l.valueink = PixelOf(bgr);
    l.valueright = DevicePixels(3, scale_);
    // The same place as in ComposeLayers, so the value does not jump between the two ways of
    // drawing.
    l.valuetop = dh - valueglyphs_->cellheight + DevicePixels(1, scale_);
    l.glyphs = valueglyphs_;
    return l.Usable() ? layers : nullptr;
}

// The columns the bar leaves in each row, for every edge that shows some of it: drawn
// with the panel's own cut, so that the frames show the very same bar.
std::shared_ptr<const std::vector<std::int16_t>> tgaugepanel::FrameBounds(int lowedge,
                                                                          int highedge) const {
    const int dw = layers_.gauge.GetWidth();
    const int dh = layers_.gauge.GetHeight();
    auto bounds = std::make_shared<std::vector<std::int16_t>>();
    tbitmapex picture;
    tbitmapex cut;
    tbitmapex mask;
    SetSize(picture, dw, dh);
    SetSize(cut, dw, dh);
    SetSize(mask, dw, dh);
    // The bounds are stored edge by edge, row by row: row y of edge t is at (t - lowedge) * dh +
    // y. With dh = 30 and lowedge = -2, row 5 of edge 0 is at 65.
    for (int t = lowedge; t <= highedge; ++t) {
        // Only the mask is read afterwards; picture is there because the merge needs a target.
        MergeGauge(picture, layers_.gauge, cut, mask, t, dw, dh, scale_);
        for (int y = 0; y < dh; ++y) {
            const std::uint8_t* row = mask.Bits() + mask.RowOffset(y);
            int bound = 0;
            // The bound is the length of the black run at the left of the mask, which stands for
            // the bar. A bound of 30 means columns 0 to 29 show it.
            while (bound < dw && PixelOf(row + 3 * bound) == 0xFF000000u) {
                ++bound;
            }
            for (int x = bound; x < dw; ++x) {
                if (PixelOf(row + 3 * x) != 0xFFFFFFFFu) {
                    return nullptr; // not one run of bar, then one without
                }
            }
            bounds->push_back(static_cast<std::int16_t>(bound));
        }
    }
    // Beyond the ends nothing changes: no bar below, all bar above.
    const auto last = bounds->end() - dh;
    const bool ends =
        std::all_of(bounds->begin(), bounds->begin() + dh, [](int b) { return b == 0; }) &&
        std::all_of(last, bounds->end(), [dw](int b) { return b == dw; });
    return ends ? bounds : nullptr;
}

void tgaugepanel::CopyToCanvas() {
    // Within a paint event the picture goes through its painter; the owner's direct way is for all
    // other times.
    if (activepainter_ != nullptr) {
        const QImage picture = blended_ ? argb_ : WrapPixels(std::as_const(layers_.compose));
        if (blended_) {
            // The alpha replaces what the window held there.
            activepainter_->setCompositionMode(QPainter::CompositionMode_Source);
        }
        if (scale_ == 1) {
            activepainter_->drawImage(0, 0, picture, 0, 0, width(), height());
        } else {
            // Drawn at the scale, pixel for pixel on the device.
            activepainter_->drawImage(QRectF(0, 0, width(), height()), picture,
                                      QRectF(0, 0, picture.width(), picture.height()));
        }
        return;
    }
    // Outside a paint event the blit goes out with the next one, which shows the
    // finished image as it stands and does not compose again.
    blitpending_ = true;
    if (tbackgroundowner* owner = Owner(); owner != nullptr) {
        // On the screen at once, without the toolkit's repaint of the window, and only
        // what changed.
        const QRect part = blended_ ? shown_.Changed(argb_) : shown_.Changed(layers_.compose);
        // An empty part means that the screen already shows this picture, which counts as done
        // without a put.
        if (part.isEmpty() || (blended_ ? owner->PutPanelPicture(*this, argb_, part)
                                        : owner->PutPanelPicture(*this, layers_.compose, part))) {
            RememberShown();
            // Once set, the mark stays through later puts that change nothing: the toolkit's copy
            // of the window still lacks the picture.
            unbuffered_ = unbuffered_ || !part.isEmpty();
            return;
        }
    }
    // The direct way failed or there is no owner: what the screen shows is known again only after
    // the paint event asked for here.
    shown_.Forget();
    unbuffered_ = false;
    update();
}

void tgaugepanel::RememberShown() {
    if (blended_) {
        shown_.Remember(argb_);
    } else {
        shown_.Remember(layers_.compose);
    }
}

void tgaugepanel::BufferPicture() {
    // Asks for one paint event when a finished picture has reached the screen but not the
    // toolkit's copy of the window. Without a pending blit there is no such picture to hand over.
    if (blitpending_ && unbuffered_) {
        unbuffered_ = false;
        update();
    }
}

void tgaugepanel::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    // Sends CopyToCanvas to this painter, also when it is reached through Paint. It must be
    // cleared before the function ends, since the painter is a local.
    activepainter_ = &painter;
    const bool composed = Composed();
    // Under the lock Paint would return at once, so the last finished picture is shown again; the
    // panel must cover its own area, as nothing erases it.
    if ((blitpending_ || updatelock_) && composed) {
        blitpending_ = false;
        unbuffered_ = false;
        CopyToCanvas();
    } else if (!updatelock_) {
        // Nothing to show yet, or the layers went since the blit was asked for (a new
        // background capture): compose now, or the panel's area stays unpainted.
        blitpending_ = false;
        unbuffered_ = false;
        Paint();
    }
    activepainter_ = nullptr;
    // What was painted goes to the screen with this paint.
    if (event->region().contains(rect()) && Composed()) {
        // Only a paint of the whole panel proves that the screen holds the whole picture.
        RememberShown();
    } else {
        shown_.Forget();
    }
}

// A picture composed before the panel moved holds the background of the old place: the
// next paint event composes anew instead of showing it. (A resized one has the wrong size
// and is composed anew anyway.)
void tgaugepanel::moveEvent(QMoveEvent*) {
    blitpending_ = false;
    unbuffered_ = false;
    shown_.Forget();
}

// Where the panel stands now the screen shows what the toolkit painted there.
void tgaugepanel::resizeEvent(QResizeEvent*) {
    shown_.Forget();
}

void tgaugepanel::ReleaseLayers() {
    layers_.background.Assign(nullptr);
    layers_.compose.Assign(nullptr);
    layers_.gauge.Assign(nullptr);
    layers_.gaugecut.Assign(nullptr);
    layers_.mask.Assign(nullptr);
    layers_.base.Assign(nullptr);
    // Assigning empty values also resets the second set's key. The first set keeps its key, which
    // the raised layersgeneration_ makes stale.
    overwhite_ = {};
    argb_ = {};
}

bool tgaugepanel::Composed() const {
    // Compares sizes only, in device pixels. Whether the picture was finished since the last
    // rebuild is what blitpending_ tells.
    return layers_.compose.GetWidth() == DevicePixels(width(), scale_) &&
           layers_.compose.GetHeight() == DevicePixels(height(), scale_);
}

void tgaugepanel::RebuildLayers() {
    dirty_ = true;
    // The window's pixel ratio: the layers are drawn in device pixels.
    scale_ = devicePixelRatioF();
    // Makes the base's key and the kept frame bounds stale, even when the new layers have the same
    // size as the old.
    ++layersgeneration_;
    // The finished picture goes with the layers: the next paint event composes anew.
    blitpending_ = false;
    unbuffered_ = false;
    ReleaseLayers();
    const tbackgroundowner* owner = Owner();
    // Settled before anything is built, because BuildBackground reads it.
    blended_ = transparentbackground_ && owner != nullptr && owner->Composited();
    // A hidden panel holds no pictures; setVisible comes back here when it is shown.
    if (!visible_) {
        return;
    }
    try {
        // The background comes first: a see-through bar blends it into the gauge layer.
        BuildBackground();
        BuildGaugeLayer();
        if (blended_) {
            BuildOverWhite();
        }
    } catch (const EOutOfResources&) {
        // The panel shows nothing rather than ending the program; it tries again with
        // its next size.
        ReleaseLayers();
        std::fprintf(stderr, "Zimo: not enough memory for the pictures of a %d x %d panel\n",
                     width(), height());
        ShowProblemBox("メモリ不足 - Out of Memory",
                       std::to_string(width()) + " x " + std::to_string(height()) +
                           "ピクセルのパネルの画像に必要なメモリが足りません。");
    }
}

void tgaugepanel::BuildOverWhite() {
    // The virtual operations build into layers_: give them the second set for a moment.
    struct tswapped {
        tgaugepanel& panel;
        // Besides the swap, the ground beneath turns white for this set; the first set is built
        // over 0, which is black.
        explicit tswapped(tgaugepanel& p) : panel(p) {
            std::swap(panel.layers_, panel.overwhite_);
            panel.beneath_ = kWhite;
        }
        // Runs also when a build throws, so the sets are back in place before RebuildLayers
        // catches the exception and releases them.
        ~tswapped() {
            panel.beneath_ = 0;
            std::swap(panel.layers_, panel.overwhite_);
        }
    } swapped(*this);
    BuildBackground();
    BuildGaugeLayer();
}

void tgaugepanel::BuildBackground() {
    if (height() <= 2 || width() <= 2) {
        return;
    }
    const int w = DevicePixels(width(), scale_);
    const int h = DevicePixels(height(), scale_);
    SetSize(layers_.background, w, h);
    SetSize(layers_.compose, w, h);
    const bool colormode = IsColorMode(setup_.screendepth);
    tbitmapex wash;
    BuildWashLayer(wash, w, h, interlace_, scale_);
    const tbackgroundowner* owner = Owner();
    if (transparentbackground_ && owner != nullptr) {
        const tbitmapex* capture = owner->BackgroundCapture();
        if (blended_) {
            // Whatever lies beneath is the window system's to blend in.
            FillRect(layers_.background, 0, 0, w, h, beneath_);
        } else if (!destroying_ && capture != nullptr) {
            // The capture covers the window's client area, so the panel's own position, scaled to
            // device pixels, is where its part begins.
            BlockTransfer(layers_.background, 0, 0, w, h, *capture, DevicePixels(x(), scale_),
                          DevicePixels(y(), scale_), RasterOp::Copy);
        }
        // Without colour mode the wash is left out, as the shading is further down.
        if ((transparentbackgroundhalftone_ || interlace_) && colormode) {
            Blend(layers_.background, wash, 0.5);
        }
        return;
    }
    if (colormode) {
        DiagonalShade(layers_.background, w, h, kSilver, DevicePixels(kShadeSlant, scale_));
    } else {
        FillRect(layers_.background, 0, 0, w, h, kSilver);
    }
}

void tgaugepanel::BuildGaugeLayer() {
    if (height() <= 2 || width() <= 2) {
        return;
    }
    const int w = DevicePixels(width(), scale_);
    const int h = DevicePixels(height(), scale_);
    SetSize(layers_.gauge, w, h);
    SetSize(layers_.gaugecut, w, h);
    SetSize(layers_.mask, w, h);
    SetSize(layers_.compose, w, h);
    if (!IsColorMode(setup_.screendepth)) {
        // The palette's own colours; anything else would dither.
        FillRect(layers_.gauge, 0, 0, w, h,
                 gaugecolor_ == kSkyBlue || gaugecolor_ == 255 ? gaugecolor_ : kSkyBlue);
        return;
    }
    // Two zeros mean that no pair of colours was set, and the single gauge colour is used. One
    // colour other than 0 is enough for the two-colour shade.
    if (gaugeleftcolor_ == 0 && gaugerightcolor_ == 0) {
        DiagonalShade(layers_.gauge, w, h, gaugecolor_, DevicePixels(kShadeSlant, scale_));
    } else {
        TwoColorShade(layers_.gauge, w, h, gaugeleftcolor_, gaugerightcolor_,
                      DevicePixels(kShadeSlant, scale_));
    }
    if (transparentforeground_) {
        Blend(layers_.gauge, layers_.background, 0.5);
    }
}

void tgaugepanel::ApplyMaxRules() {
    // With max_ at 100, a position of 120 raises it to 120 under automatic adjustment. Under the
    // second rule a position of 9 is below a tenth of 100 and brings it down to 9, while 12 leaves
    // it alone.
    if (maxautoadjust_ && position_ > max_) {
        max_ = position_;
    }
    if (maxautofix_ && max_ * 0.1 > position_) {
        max_ = position_;
    }
}

bool tgaugepanel::BarShown() const {
    // The second rule can bring max_ down to 0 along with the position, and then there is nothing
    // to measure a bar against. PaintLayers uses this same test for its key, so key and picture
    // agree.
    return gaugevisible_ && max_ != 0 && position_ >= 1;
}

void tgaugepanel::MergeGaugeOnto(tbitmapex& picture) {
    if (BarShown()) {
        MergeGauge(picture, layers_.gauge, layers_.gaugecut, layers_.mask,
                   GaugeCutOffset(position_, max_, width()), DevicePixels(width(), scale_),
                   DevicePixels(height(), scale_), scale_);
    }
}

void tgaugepanel::DrawGauge() {
    // The maximum is settled first, since both the test for a bar and its length depend on it.
    ApplyMaxRules();
    MergeGaugeOnto(layers_.compose);
}

void tgaugepanel::mousePressEvent(QMouseEvent* event) {
    // Pressing another button clears the mark, so a left press followed by a right one gives no
    // click.
    pressed_ = event->button() == Qt::LeftButton;
    if (OnMouseDown) {
        const QPoint p = event->position().toPoint();
        OnMouseDown(event->button(), event->modifiers(), p.x(), p.y());
    }
}

void tgaugepanel::mouseReleaseEvent(QMouseEvent* event) {
    // Qt keeps sending the release to the widget that was pressed, even with the pointer
    // elsewhere; the test of the place lets the user drag off the panel to cancel.
    const bool click = pressed_ && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint());
    // Cleared before OnClick runs, so the handler finds the press already over.
    pressed_ = false;
    if (click && OnClick) {
        OnClick();
    }
}

void tgaugepanel::mouseDoubleClickEvent(QMouseEvent*) {
    // Qt sends this event in place of the second press. As pressed_ is not set here, the release
    // that follows gives no second OnClick.
    if (OnDblClick) {
        OnDblClick();
    }
}

void tgaugepanel::mouseMoveEvent(QMouseEvent* event) {
    if (OnMouseMove) {
        const QPoint p = event->position().toPoint();
        OnMouseMove(event->modifiers(), p.x(), p.y());
    }
}

} // namespace zimo
