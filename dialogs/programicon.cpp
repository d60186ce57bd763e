#include "dialogs/programicon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace zimo {

void DrawProgramIcon(QPainter& p, int size) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing, size > 16);
    const double s = size / 32.0;
    p.scale(s, s);
    // Rounded body in the gauge panels' blue.
    QLinearGradient body(0, 0, 0, 32);
    body.setColorAt(0, QColor(70, 130, 210));
    body.setColorAt(1, QColor(20, 50, 120));
    p.setPen(QPen(QColor(10, 25, 70), 1.2));
    p.setBrush(body);
    p.drawRoundedRect(QRectF(1, 1, 30, 30), 6, 6);
    // The dial: an arc of ticks and a needle pointing up and to the right.
    p.setPen(QPen(QColor(235, 240, 255), 2.2, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(6, 6, 20, 20), 20 * 16, 140 * 16);
    p.setPen(QPen(QColor(255, 200, 60), 2.4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(16, 17), QPointF(22.5, 9.5));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 200, 60));
    p.drawEllipse(QPointF(16, 17), 2.2, 2.2);
    // The bar gauge beneath, two thirds full with a slanted edge.
    p.setBrush(QColor(10, 25, 70));
    p.drawRect(QRectF(5, 22, 22, 5));
    QPainterPath bar;
    bar.moveTo(5, 22);
    bar.lineTo(20, 22);
    bar.lineTo(18, 27);
    bar.lineTo(5, 27);
    bar.closeSubpath();
    p.setBrush(QColor(120, 230, 140));
    p.drawPath(bar);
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

QIcon ProgramIcon() {
    QIcon icon = ProgramSmallIcon();
    for (const int size : {48, 64, 128}) {
        icon.addPixmap(ProgramIconImage(size));
    }
    return icon;
}

} // namespace zimo
