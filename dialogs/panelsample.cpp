// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/panelsample.h"

#include <QImage>
#include <QTemporaryDir>
#include <QWidget>

#include "bitmap/gaugedrawing.h"
#include "bitmap/screenbitmap.h"
#include "panels/backgroundowner.h"
#include "panels/gaugepanel.h"
#include "panels/mainpanels.h"

namespace zimo {

namespace {

constexpr int kWidth = 73;
constexpr int kHeight = 30;

// A piece of a desktop: sky over a hill, so the see-through sample shows what it lets in.
// In device pixels, as the panel cuts it.
QImage Wallpaper(double scale) {
    const int w = DevicePixels(kWidth, scale);
    const int h = DevicePixels(kHeight, scale);
    QImage image(w, h, QImage::Format_RGB32);
    for (int dy = 0; dy < h; ++dy) {
        for (int dx = 0; dx < w; ++dx) {
            const int x = static_cast<int>(dx / scale);
            const int y = static_cast<int>(dy / scale);
            const bool hill = y > 18 - x / 8;
            image.setPixel(dx, dy,
                           hill ? qRgb(60 + x, 130, 50) : qRgb(70 + y * 4, 110 + y * 3, 200));
        }
    }
    return image;
}

class SampleOwner final : public QWidget, public tbackgroundowner {
public:
    SampleOwner() {
        resize(kWidth, kHeight);
        AssignFromScreenBitmap(capture_, Wallpaper(devicePixelRatioF()));
    }
    const tbitmapex* BackgroundCapture() const override { return &capture_; }

private:
    tbitmapex capture_;
};

} // namespace

QPixmap PanelSample(bool seethrough) {
    QTemporaryDir folder; // the panel's profile goes with it
    SampleOwner owner;
    tgaugepanel panel(&owner, "samplepanel", tpanelsetup{folder.path().toStdString() + "/", 0, {}});
    ApplyDesign(panel, MainWindowPanels()[0]);
    panel.BeginUpdate();
    panel.SetHibernation(false);
    panel.move(0, 0);
    panel.SetValue("0:12:34");
    panel.SetMaxAutoAdjust(false);
    panel.SetMaxAutoFix(false);
    panel.SetMax(50);
    panel.SetPosition(30);
    panel.SetTransparentBackground(seethrough);
    panel.SetTransparentForeground(seethrough);
    panel.SetTransparentBackgroundHalftone(seethrough);
    panel.EndUpdate();
    panel.Loaded();
    panel.Paint(); // composes the layers; the picture is the composed image
    QPixmap sample = QPixmap::fromImage(WrapPixels(panel.ComposeLayer()).copy());
    sample.setDevicePixelRatio(panel.devicePixelRatioF());
    return sample;
}

} // namespace zimo
