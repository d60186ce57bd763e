// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <QImage>
#include <QPoint>
#include <QSize>
#include <QWidget>

#include "bitmap/bitmapex.h"
#include "bitmap/fonts.h"
#include "bitmap/gaugedrawing.h"
#include "frames/framepicture.h"
#include "panels/shownpicture.h"

class QPainter;

namespace zimo {

class tbackgroundowner;
class tglyphstrips;
class tprofiler;
class FileProblems;

// What every panel of a window is handed at construction.
struct tpanelsetup {
    std::string profilefolder; // where "profile_" + the panel's name lives
    int screendepth = 0;       // bits per pixel; 0: ask the display
    // Runs when painting fails, just before the program ends with exit code 1, so that
    // the owner can save what it has counted.
    std::function<void()> beforepaintfailureexit;
    FileProblems* fileproblems = nullptr; // nullptr: a failed save is only printed
};

// The display element of the main window: a title at the top left, a value at the
// bottom right, an optional centre text and a bar filling Position / Max from the left
// with a slanted edge, on a see-through or silver background inside a sunken frame.
// A child widget without a native window; its owner is its parent widget. Every layer is
// cached; a paint composes them and blits the result.
class tgaugepanel : public QWidget {
public:
    tgaugepanel(QWidget* owner, const std::string& name, tpanelsetup setup);
    ~tgaugepanel() override;

    // The step after the owner has set the panel's starting place, texts and colours:
    // opens the profile, reads it when Hibernation is on, builds the layers.
    virtual void Loaded();

    // The drawing steps a panel kind may replace.
    virtual void Paint();
    virtual void BuildBackground();
    virtual void DrawGauge();
    virtual void RestoreDefaultColors();
    virtual void RebuildLayers();
    virtual void Animate();

    void BeginUpdate() { updatelock_ = true; }
    void EndUpdate();

    // Published properties. A setter does nothing for the current value; otherwise it
    // repaints, or rebuilds the layers and repaints.
    bool BlinkSignal() const { return blinksignal_; }
    void SetBlinkSignal(bool v) { SetAndRepaint(blinksignal_, v); }
    tbevelingtype Beveling() const { return beveling_; }
    void SetBeveling(tbevelingtype v) { SetAndRepaint(beveling_, v); }
    const std::string& Title() const { return title_; }
    void SetTitle(const std::string& v) { SetAndRepaint(title_, v); }
    tcolor TitleColor() const { return titlecolor_; }
    void SetTitleColor(tcolor v) {
        SetColor(v, assignedtitlecolor_, titlecolor_, &tgaugepanel::SetAndRepaint<tcolor>);
    }
    bool TitleVisible() const { return titlevisible_; }
    void SetTitleVisible(bool v) { SetAndRepaint(titlevisible_, v); }
    const tfont& TitleFont() const { return titlefont_; }
    void SetTitleFont(const tfont& v) { SetAndRepaint(titlefont_, v); }
    const std::string& Center() const { return center_; }
    void SetCenter(const std::string& v) { SetAndRepaint(center_, v); }
    tcolor CenterColor() const { return centercolor_; }
    void SetCenterColor(tcolor v) {
        SetColor(v, assignedcentercolor_, centercolor_, &tgaugepanel::SetAndRepaint<tcolor>);
    }
    bool CenterVisible() const { return centervisible_; }
    void SetCenterVisible(bool v) { SetAndRepaint(centervisible_, v); }
    const tfont& CenterFont() const { return centerfont_; }
    void SetCenterFont(const tfont& v) { SetAndRepaint(centerfont_, v); }
    const std::string& Value() const { return value_; }
    void SetValue(const std::string& v) { SetAndRepaint(value_, v); }
    tcolor ValueColor() const { return valuecolor_; }
    void SetValueColor(tcolor v) {
        SetColor(v, assignedvaluecolor_, valuecolor_, &tgaugepanel::SetAndRepaint<tcolor>);
    }
    bool ValueVisible() const { return valuevisible_; }
    void SetValueVisible(bool v) { SetAndRepaint(valuevisible_, v); }
    const tfont& ValueFont() const { return valuefont_; }
    void SetValueFont(const tfont& v) { SetAndRepaint(valuefont_, v); }
    // "Blightness" is spelt as in the stored key "gradatingblightness": keep it so.
    int GradatingBlightness() const { return gradatingblightness_; }
    void SetGradatingBlightness(int v) { SetAndRebuild(gradatingblightness_, v); }
    bool Gradating() const { return gradating_; }
    void SetGradating(bool v) { SetAndRepaint(gradating_, v); }
    bool Hibernation() const { return hibernation_; }
    void SetHibernation(bool v) { hibernation_ = v; }
    bool TransparentBackground() const { return transparentbackground_; }
    void SetTransparentBackground(bool v) { SetAndRebuild(transparentbackground_, v); }
    bool TransparentBackgroundHalftone() const { return transparentbackgroundhalftone_; }
    void SetTransparentBackgroundHalftone(bool v) {
        SetAndRebuild(transparentbackgroundhalftone_, v);
    }
    bool Interlace() const { return interlace_; }
    void SetInterlace(bool v) { SetAndRebuild(interlace_, v); }
    bool TransparentForeground() const { return transparentforeground_; }
    void SetTransparentForeground(bool v) { SetAndRebuild(transparentforeground_, v); }
    int Position() const { return position_; }
    void SetPosition(int v) { SetAndRepaint(position_, v); }
    int Max() const { return max_; }
    void SetMax(int v) { SetAndRepaint(max_, v); }
    tcolor GaugeColor() const { return gaugecolor_; }
    void SetGaugeColor(tcolor v) {
        SetColor(v, assignedgaugecolor_, gaugecolor_, &tgaugepanel::SetAndRebuild<tcolor>);
    }
    tcolor GaugeLeftColor() const { return gaugeleftcolor_; }
    void SetGaugeLeftColor(tcolor v) {
        SetColor(v, assignedgaugeleftcolor_, gaugeleftcolor_, &tgaugepanel::SetAndRebuild<tcolor>);
    }
    tcolor GaugeRightColor() const { return gaugerightcolor_; }
    void SetGaugeRightColor(tcolor v) {
        SetColor(v, assignedgaugerightcolor_, gaugerightcolor_,
                 &tgaugepanel::SetAndRebuild<tcolor>);
    }
    bool GaugeVisible() const { return gaugevisible_; }
    void SetGaugeVisible(bool v) { SetAndRepaint(gaugevisible_, v); }
    bool MaxAutoFix() const { return maxautofix_; }
    void SetMaxAutoFix(bool v) { maxautofix_ = v; }
    bool MaxAutoAdjust() const { return maxautoadjust_; }
    void SetMaxAutoAdjust(bool v) { maxautoadjust_ = v; }
    bool Visible() const { return visible_; }
    void SetVisible(bool v) { setVisible(v); }
    // Showing or hiding rebuilds the layers (a hidden panel holds none).
    void setVisible(bool visible) override;

    // Mouse events for the owner to bind; positions are in panel coordinates.
    std::function<void()> OnClick;
    std::function<void()> OnDblClick;
    std::function<void(Qt::MouseButton, Qt::KeyboardModifiers, int x, int y)> OnMouseDown;
    std::function<void(Qt::KeyboardModifiers, int x, int y)> OnMouseMove;

    void SetPaintFailureHandler(std::function<void()> handler) {
        setup_.beforepaintfailureexit = std::move(handler);
    }

    // The cached layers, for whoever shows or checks the panel's pixels.
    const tbitmapex& BackgroundLayer() const { return layers_.background; }
    const tbitmapex& ComposeLayer() const { return layers_.compose; }
    const tbitmapex& GaugeLayer() const { return layers_.gauge; }
    const tbitmapex& GaugeCutLayer() const { return layers_.gaugecut; }
    const tbitmapex& MaskLayer() const { return layers_.mask; }
    // While the window system blends the window over the desktop and the panel is
    // see-through: the picture as premultiplied alpha (else a null image).
    const QImage& BlendedPicture() const { return argb_; }
    int ScreenDepth() const { return setup_.screendepth; }
    // When the last picture went to the screen past the toolkit's buffer of the window,
    // asks for a paint event that puts it there too.
    void BufferPicture();
    bool IsLoaded() const { return loaded_; }
    // What a frame of the panel is composed from, as its paint composes it now, for
    // composing its frames elsewhere; nullptr when that cannot be done (no layers yet, or a
    // value face that lays its texts out itself).
    std::shared_ptr<const tframelayers> FrameLayers();
    // Where the panel takes its value's glyph strip from and leaves the one it makes, for
    // panels with the same value face to share one; nullptr: a strip of its own.
    void ShareValueGlyphs(tglyphstrips* strips) { sharedglyphs_ = strips; }
    bool UpdateLocked() const { return updatelock_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

    tprofiler* Profile() const { return profile_.get(); }
    tcolor AssignedTitleColor() const { return assignedtitlecolor_; }
    tcolor AssignedValueColor() const { return assignedvaluecolor_; }

    // Displayed texts and colours that a subclass may change directly, without a repaint.
    std::string title_;
    tcolor titlecolor_ = 0;
    std::string center_;
    std::string value_;
    tcolor valuecolor_ = 0;
    int position_ = 0;
    int max_ = 0;
    // Something shown changed since the last compose; a subclass that writes the fields
    // above directly sets it too.
    bool dirty_ = true;
    bool InPaintEvent() const { return activepainter_ != nullptr; }

private:
    template <class T> void SetAndRepaint(T& field, const T& v) {
        if (field == v) {
            return;
        }
        field = v;
        Repaint();
    }
    template <class T> void SetAndRebuild(T& field, const T& v) {
        if (field == v) {
            return;
        }
        field = v;
        RebuildLayers();
        Repaint();
    }
    // Colour setters record the value as assigned before the equality test.
    void SetColor(tcolor v, tcolor& assigned, tcolor& field,
                  void (tgaugepanel::*apply)(tcolor&, const tcolor&)) {
        assigned = v;
        (this->*apply)(field, v);
    }
    // What the picture beneath the value text is made of: the layers' generation, the
    // bar's edge and the centre and title texts.
    struct tbasekey {
        unsigned layers = 0;
        int edge = 0; // the bar's cut offset; a value that no bar has when there is none
        std::string center;
        tcolor centercolor = 0;
        tfont centerfont;
        std::string title;
        tcolor titlecolor = 0;
        tfont titlefont;
        int titletop = 0;
    };

    void Repaint();
    void PaintLayers();
    // The compose layer from the layers; the base anew when rebuild or of another size.
    void ComposeLayers(bool rebuild, bool value, int dw, int dh);
    // BuildBackground and BuildGaugeLayer once more, over white.
    void BuildOverWhite();
    void ApplyMaxRules();
    bool BarShown() const;
    void MergeGaugeOnto(tbitmapex& picture);
    void BuildBase(const tbasekey& key);
    void DrawCenterAndTitle(tbitmapex& picture, const tbasekey& key);
    std::shared_ptr<const std::vector<std::int16_t>> FrameBounds(int lowedge, int highedge) const;
    void BuildGaugeLayer();
    void ReleaseLayers();
    void CopyToCanvas();
    // What the screen shows at the panel's place is the finished picture.
    void RememberShown();
    // The compose layer has the panel's size in device pixels.
    bool Composed() const;
    tbackgroundowner* Owner() const;
    [[noreturn]] void PaintFailed();
    QPoint ScreenOrigin() const;
    void ReadHibernation();
    void WriteHibernation();

    tpanelsetup setup_;
    bool blinksignal_ = false;
    tbevelingtype beveling_ = bldouble;
    bool titlevisible_ = true;
    tfont titlefont_{"Arial", 8, {}};
    tcolor centercolor_ = 0;
    bool centervisible_ = true;
    tfont centerfont_;
    bool valuevisible_ = true;
    tfont valuefont_{"Arial", 8, {}};
    int gradatingblightness_ = 12;
    bool gradating_ = true;
    bool hibernation_ = false;
    bool transparentbackground_ = true;
    bool transparentbackgroundhalftone_ = true;
    bool interlace_ = false;
    bool transparentforeground_ = true;
    tcolor gaugecolor_ = 16764074;
    tcolor gaugeleftcolor_ = 0;
    tcolor gaugerightcolor_ = 0;
    bool gaugevisible_ = true;
    bool maxautofix_ = false;
    bool maxautoadjust_ = false;
    bool visible_ = true;

    bool updatelock_ = false;
    bool loaded_ = false;
    bool destroying_ = false;
    double scale_ = 1;      // the device pixel ratio the layers are drawn at
    bool recorded_ = false; // whether origin and size below are known
    QPoint lastorigin_;
    QSize lastsize_;

    tcolor assignedtitlecolor_ = 0;
    tcolor assignedcentercolor_ = 0;
    tcolor assignedvaluecolor_ = 0;
    tcolor assignedgaugecolor_ = 16764074;
    tcolor assignedgaugeleftcolor_ = 0;
    tcolor assignedgaugerightcolor_ = 0;
    tcolor designtitlecolor_ = 0;
    tcolor designvaluecolor_ = 0;
    tcolor designgaugecolor_ = 16764074;
    tcolor designgaugeleftcolor_ = 0;
    tcolor designgaugerightcolor_ = 0;

    tfontface titleface_;
    tfontface centerface_;
    tfontface valueface_;
    std::shared_ptr<const tglyphstrip> valueglyphs_; // for the font and scale below
    tfont valueglyphsfont_;
    double valueglyphsscale_ = 0;
    tglyphstrips* sharedglyphs_ = nullptr;
    std::shared_ptr<const std::vector<std::int16_t>> framebounds_; // for the layers below
    unsigned frameboundsgeneration_ = 0;
    std::unique_ptr<tprofiler> profile_;
    // The layers of the picture over one background.
    struct tlayers {
        tbitmapex background;
        tbitmapex compose;
        tbitmapex gauge;
        tbitmapex gaugecut;
        tbitmapex mask;
        // Background, bar, centre and title as they stood at the last paint: a paint
        // whose value alone changed starts from it.
        tbitmapex base;
        tbasekey basekey;
    };
    tlayers layers_;
    // While the window system blends the window over the desktop, a see-through panel is
    // drawn over black (layers_) and over white (overwhite_): every picture is affine in
    // what lies beneath, so the two give its alpha and premultiplied colour (argb_).
    bool blended_ = false;
    tlayers overwhite_;
    tcolor beneath_ = 0; // what a see-through background is cut from while blended
    QImage argb_;
    unsigned layersgeneration_ = 1;

    QPainter* activepainter_ = nullptr; // set while the widget paints
    bool blitpending_ = false;          // the finished picture awaits a paint event
    bool unbuffered_ = false;           // and it is on the screen already
    tshownpicture shown_;               // what the screen shows at the panel's place
    QWidget* ownerparent_ = nullptr;    // the parent the owner below was found for
    tbackgroundowner* owner_ = nullptr;
    bool pressed_ = false;
};

} // namespace zimo
