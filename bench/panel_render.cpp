// SPDX-License-Identifier: GPL-3.0-or-later
// Renders the main window's seven panels with their starting texts and colours on a
// made-up wallpaper, in colour and in palette mode, to PNG files for looking at:
//   zimo_panel_render [folder]   (default /tmp)

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QImage>

#include "bitmap/fonts.h"
#include "bitmap/screenbitmap.h"
#include "panels/backgroundowner.h"
#include "panels/mainpanels.h"
#include "panels/rassizepanel.h"
#include "testsupport/scenecounters.h"
#include "testsupport/tempfolder.h"

namespace zimo {
namespace {

// An evening sky over rolling hills.
QImage Wallpaper(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // The ridge of the hills in this column. With h = 480 it swings at most 58 around
            // 297.6, so it stays above zero and the division below holds.
            const double hill = h * 0.62 + 40 * std::sin(x / 70.0) + 18 * std::sin(x / 23.0 + 1);
            if (y < hill) {
                // Runs from 0 at the top to just under 1 at the ridge, taking the sky from (60,
                // 90, 170) to nearly (230, 170, 130).
                const double t = static_cast<double>(y) / hill;
                image.setPixel(x, y,
                               qRgb(static_cast<int>(60 + 170 * t), static_cast<int>(90 + 80 * t),
                                    static_cast<int>(170 - 40 * t)));
            } else {
                // Stays within -30 and 30, so red keeps to 20..80 and green to 80..140, inside a
                // byte.
                const int shade = static_cast<int>(30 * std::sin(x / 9.0) * std::sin(y / 7.0));
                image.setPixel(x, y, qRgb(50 + shade, 110 + shade, 45));
            }
        }
    }
    return image;
}

class Owner : public QWidget, public tbackgroundowner {
public:
    const tbitmapex* BackgroundCapture() const override { return &capture; }
    tbitmapex capture;
};

// Builds a fresh set of panels for one colour depth, plays 20 seconds of traffic through the two
// rate panels, then lays the composed panels over the wallpaper. The position needs room for the
// margins cut at the end: at (300, 150) the result covers x 260 to 428 and y 120 to 417, inside
// 640 x 480.
QImage Render(const QImage& wallpaper, QPoint at, int depth) {
    test::TempFolder folder;
    Owner owner;
    owner.setGeometry(at.x(), at.y(), 89, 238);
    // Cut at the owner's own position, so that what the panels take as background matches the
    // pixels around them in the finished picture.
    AssignFromScreenBitmap(owner.capture, wallpaper.copy(at.x(), at.y(), 89, 238));
    test::SceneCounters counters;
    // Declared after the owner, so the panels are destroyed while it still exists.
    std::vector<std::unique_ptr<tgaugepanel>> panels;
    for (const tpaneldesign& design : MainWindowPanels()) {
        auto p = CreateMainWindowPanel(design, &owner, {folder.path(), depth, {}});
        p->SetVisible(true); // the rate panels show while a connection is up
        p->Loaded();
        panels.push_back(std::move(p));
    }
    // A connection a little while up: times running, data flowing.
    panels[0]->SetValue("0:12:34");
    panels[0]->SetPosition(31);
    panels[1]->SetValue("0:12:02");
    panels[1]->SetPosition(12);
    panels[2]->SetValue("14:05:51");
    panels[2]->SetPosition(17);
    panels[3]->SetValue("13:40:09");
    panels[3]->SetPosition(9);
    panels[6]->SetTitle("Connected");
    panels[6]->SetValue("57,600bps");
    panels[6]->SetMax(1);
    panels[6]->SetPosition(1);
    // The casts are unchecked: places 4 and 5 of MainWindowPanels() must be the rate panels, and
    // the texts set above depend on the same order.
    auto& receive = static_cast<trassizepanel&>(*panels[4]);
    auto& send = static_cast<trassizepanel&>(*panels[5]);
    RateMeter receivemeter(counters, TrafficDirection::Receive);
    RateMeter sendmeter(counters, TrafficDirection::Send);
    receivemeter.Start();
    sendmeter.Start();
    // Simulated time: nothing waits, and 30 ticks stand for a second, which makes 600 animation
    // steps for each rate panel.
    for (int second = 0; second < 20; ++second) {
        // Adds 4200, 5100 and 6000 bytes in turn. The counters rise before the meters are polled,
        // so a sample includes its own second's bytes.
        counters.received += 4200 + 900 * (second % 3);
        counters.sent += second < 19 ? 700 : 0; // the send side just went quiet
        for (int tick = 0; tick < 30; ++tick) {
            receive.setstepdivisor(30);
            send.setstepdivisor(30);
            // The time passed in is the same for all 30 ticks of a second; the panel gets a
            // reading just when Poll reports one, and animates regardless.
            if (receivemeter.Poll(second + 1)) {
                receive.SetReading(receivemeter.Reading());
            }
            receive.Animate();
            if (sendmeter.Poll(second + 1)) {
                send.SetReading(sendmeter.Reading());
            }
            send.Animate();
        }
    }
    QImage window = wallpaper.copy(at.x(), at.y(), 89, 238).convertToFormat(QImage::Format_RGB32);
    for (auto& p : panels) {
        p->Paint();
        QImage piece;
        AssignToScreenBitmap(p->ComposeLayer(), piece);
        for (int y = 0; y < piece.height(); ++y) {
            for (int x = 0; x < piece.width(); ++x) {
                // A panel's position is relative to the owner, and so is this cut-out, so no
                // offset of the wallpaper enters here.
                window.setPixel(p->x() + x, p->y() + y, piece.pixel(x, y));
            }
        }
    }
    QImage scene = wallpaper.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < window.height(); ++y) {
        for (int x = 0; x < window.width(); ++x) {
            scene.setPixel(at.x() + x, at.y() + y, window.pixel(x, y));
        }
    }
    return scene.copy(at.x() - 40, at.y() - 30, 89 + 80, 238 + 60);
}

} // namespace
} // namespace zimo

int main(int argc, char** argv) {
    // The last argument 0 lets a platform already set in the environment win. It has to come
    // before QApplication, which reads it.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    zimo::InstallFontSubstitutions();
    const std::string folder = argc > 1 ? argv[1] : "/tmp";
    const QImage wallpaper = zimo::Wallpaper(640, 480);
    for (auto [depth, name] : {std::pair{24, "colour"}, {8, "palette"}}) {
        const QImage scene = zimo::Render(wallpaper, QPoint(300, 150), depth);
        const std::string base = folder + "/zimo_panels_" + name;
        scene.save(QString::fromStdString(base + ".png"));
        // Fast transformation repeats pixels without smoothing, so a pixel becomes a sharp 3 x 3
        // block and 169 x 298 grows to 507 x 894.
        scene.scaled(scene.size() * 3, Qt::IgnoreAspectRatio, Qt::FastTransformation)
            .save(QString::fromStdString(base + "_x3.png"));
    }
    return 0;
}
