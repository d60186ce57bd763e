#include "dialogs/panelsample.h"

#include <QImage>
#include <QTemporaryDir>
#include <QWidget>

#include "display/backgroundowner.h"
#include "display/gaugepanel.h"
#include "display/mainpanels.h"
#include "display/screenbitmap.h"

namespace zimo {

namespace {

constexpr int kWidth = 73;
constexpr int kHeight = 30;

// A piece of a desktop: sky over a hill, so the see-through sample shows what it lets in.
QImage Wallpaper() {
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const bool hill = y > 18 - x / 8;
            image.setPixel(x, y, hill ? qRgb(60 + x, 130, 50) : qRgb(70 + y * 4, 110 + y * 3, 200));
        }
    }
    return image;
}

class SampleOwner final : public QWidget, public tbackgroundowner {
public:
    SampleOwner() {
        resize(kWidth, kHeight);
        AssignFromScreenBitmap(capture_, Wallpaper());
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
    return QPixmap::fromImage(WrapPixels(panel.ComposeLayer()).copy());
}

} // namespace zimo
