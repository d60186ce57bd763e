// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/programicon.h"

#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <array>

namespace zimo {

namespace {

const QColor kBodyTop(70, 130, 210); // the gauge panels' blue, lighter at the top
const QColor kBodyBottom(20, 50, 120);
const QColor kOutline(10, 25, 70); // also the bar gauge's empty part
const QColor kDial(235, 240, 255);
const QColor kNeedle(255, 200, 60);
const QColor kBar(120, 230, 140);

// The smallest sizes drawn pixel by pixel, as a vector drawing scaled down to them blurs:
// o outline, b body, w dial, y needle and hub, g bar gauge, d its empty part, . nothing.
// clang-format off
constexpr const char* kIcon16[] = {
    "..oooooooooooo..",
    ".obbbbbbbbbbbbo.",
    "obbbbbbbbbbbbbbo",
    "obbbbbwwwwbbbbbo",
    "obbbwwbbbbwwbbbo",
    "obbwbbbbbbbbwbbo",
    "obwbbbbbbbbybwbo",
    "obwbbbbbbbyybwbo",
    "obbbbbbbbyybbbbo",
    "obbbbbbyyybbbbbo",
    "obbbbbbyybbbbbbo",
    "obbbbbbbbbbbbbbo",
    "obggggggggddddbo",
    "obggggggggddddbo",
    ".obbbbbbbbbbbbo.",
    "..oooooooooooo..",
};
constexpr const char* kIcon22[] = {
    "...oooooooooooooooo...",
    ".oobbbbbbbbbbbbbbbboo.",
    ".obbbbbbbbbbbbbbbbbbo.",
    "obbbbbbbbbbbbbbbbbbbbo",
    "obbbbbbbwwwwwwbbbbbbbo",
    "obbbbbwwwwwwwwwwbbbbbo",
    "obbbbwwwbbbbbbwwwbbbbo",
    "obbbwwbbbbbbbbbbwwbbbo",
    "obbwwbbbbbbbbbyybwwbbo",
    "obbwwbbbbbbbbyybbwwbbo",
    "obbbbbbbbbbbyybbbbbbbo",
    "obbbbbbbbbbyybbbbbbbbo",
    "obbbbbbbbyyyybbbbbbbbo",
    "obbbbbbbbyyyybbbbbbbbo",
    "obbbbbbbbbyybbbbbbbbbo",
    "obbbbbbbbbbbbbbbbbbbbo",
    "obbggggggggggddddddbbo",
    "obbggggggggggddddddbbo",
    "obbggggggggggddddddbbo",
    ".obbbbbbbbbbbbbbbbbbo.",
    ".oobbbbbbbbbbbbbbbboo.",
    "...oooooooooooooooo...",
};
// clang-format on

QColor BodyColor(int row, int size) {
    const double t = size > 1 ? static_cast<double>(row) / (size - 1) : 0;
    const auto mix = [t](int top, int bottom) {
        return static_cast<int>(top + (bottom - top) * t);
    };
    return QColor(mix(kBodyTop.red(), kBodyBottom.red()),
                  mix(kBodyTop.green(), kBodyBottom.green()),
                  mix(kBodyTop.blue(), kBodyBottom.blue()));
}

void DrawPixels(QPainter& p, const char* const* rows, int size) {
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            QColor color;
            switch (rows[y][x]) {
            case 'o':
            case 'd':
                color = kOutline;
                break;
            case 'b':
                color = BodyColor(y, size);
                break;
            case 'w':
                color = kDial;
                break;
            case 'y':
                color = kNeedle;
                break;
            case 'g':
                color = kBar;
                break;
            default:
                continue;
            }
            p.fillRect(x, y, 1, 1, color);
        }
    }
}

void DrawScaled(QPainter& p, int size) {
    p.setRenderHint(QPainter::Antialiasing);
    const double s = size / 32.0;
    p.scale(s, s);
    // Rounded body in the gauge panels' blue.
    QLinearGradient body(0, 0, 0, 32);
    body.setColorAt(0, kBodyTop);
    body.setColorAt(1, kBodyBottom);
    p.setPen(QPen(kOutline, 1.2));
    p.setBrush(body);
    p.drawRoundedRect(QRectF(1, 1, 30, 30), 6, 6);
    // The dial: an arc of ticks and a needle pointing up and to the right.
    p.setPen(QPen(kDial, 2.2, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(6, 6, 20, 20), 20 * 16, 140 * 16);
    p.setPen(QPen(kNeedle, 2.4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(16, 17), QPointF(22.5, 9.5));
    p.setPen(Qt::NoPen);
    p.setBrush(kNeedle);
    p.drawEllipse(QPointF(16, 17), 2.2, 2.2);
    // The bar gauge beneath, two thirds full with a slanted edge.
    p.setBrush(kOutline);
    p.drawRect(QRectF(5, 22, 22, 5));
    QPainterPath bar;
    bar.moveTo(5, 22);
    bar.lineTo(20, 22);
    bar.lineTo(18, 27);
    bar.lineTo(5, 27);
    bar.closeSubpath();
    p.setBrush(kBar);
    p.drawPath(bar);
}

} // namespace

void DrawProgramIcon(QPainter& p, int size) {
    p.save();
    if (size == 16) {
        DrawPixels(p, kIcon16, size);
    } else if (size == 22) {
        DrawPixels(p, kIcon22, size);
    } else {
        DrawScaled(p, size);
    }
    p.restore();
}

QPixmap ProgramIconImage(int size) {
    QPixmap image(size, size);
    image.fill(Qt::transparent);
    QPainter p(&image);
    DrawProgramIcon(p, size);
    return image;
}

QIcon ProgramSmallIcon() {
    QIcon icon;
    for (const int size : {16, 32}) {
        icon.addPixmap(ProgramIconImage(size));
    }
    return icon;
}

namespace {

constexpr std::array kProgramIconSizes{16, 32, 48, 64, 128};

// The icon with every size drawn.
QIcon DrawnProgramIcon() {
    QIcon icon;
    for (const int size : kProgramIconSizes) {
        icon.addPixmap(ProgramIconImage(size));
    }
    return icon;
}

// Draws the icon on the first question that needs its pictures, and answers every
// question as the drawn icon does.
class ProgramIconEngine final : public QIconEngine {
public:
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        Drawn().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return Drawn().actualSize(size, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return Drawn().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override {
        return Drawn().pixmap(size / scale, scale, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        if (mode != QIcon::Normal || state != QIcon::Off) {
            return Drawn().availableSizes(mode, state);
        }
        QList<QSize> sizes;
        for (const int size : kProgramIconSizes) {
            sizes.append(QSize(size, size));
        }
        return sizes;
    }
    QIconEngine* clone() const override { return new ProgramIconEngine(*this); }

private:
    const QIcon& Drawn() {
        if (drawn_.isNull()) {
            drawn_ = DrawnProgramIcon();
        }
        return drawn_;
    }

    QIcon drawn_;
};

} // namespace

QIcon ProgramIcon() {
    return QIcon(new ProgramIconEngine);
}

} // namespace zimo
