// SPDX-License-Identifier: GPL-3.0-or-later
// Renders the program's icon for the desktop's icon theme at build time:
// zimo-iconrender FOLDER NAME SIZE... writes FOLDER/SIZExSIZE/apps/NAME.png for each size
// and FOLDER/scalable/apps/NAME.svg.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgGenerator>
#include <cstdio>

#include "dialogs/programicon.h"

namespace {

bool WritePicture(const QString& folder, const QString& name, int size) {
    const QString dir = QString("%1/%2x%2/apps").arg(folder).arg(size);
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        zimo::DrawProgramIcon(p, size);
    }
    return QDir().mkpath(dir) && image.save(dir + "/" + name + ".png");
}

// The generator writes the painter's font into every group, and without an application
// object that font has no size: font-size="-1", which every renderer warns about. The icon
// draws no text, so the font goes.
bool DropFontAttributes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    QString text = QString::fromUtf8(file.readAll());
    file.close();
    text.remove(QRegularExpression(R"(\s*font-(family|size|weight|style)="[^"]*")"));
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(text.toUtf8()) == text.toUtf8().size();
}

bool WriteScalable(const QString& folder, const QString& name) {
    const QString dir = folder + "/scalable/apps";
    if (!QDir().mkpath(dir)) {
        return false;
    }
    const QString path = dir + "/" + name + ".svg";
    QSvgGenerator svg;
    svg.setFileName(path);
    svg.setSize(QSize(32, 32));
    svg.setViewBox(QRect(0, 0, 32, 32));
    svg.setTitle("Zimo");
    QPainter p;
    if (!p.begin(&svg)) {
        return false;
    }
    zimo::DrawProgramIcon(p, 32);
    return p.end() && DropFontAttributes(path);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s FOLDER NAME SIZE...\n", argv[0]);
        return 2;
    }
    // Pictures and vector output only: no window system, so no application object.
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QString name = QString::fromLocal8Bit(argv[2]);
    for (int i = 3; i < argc; ++i) {
        bool number = false;
        const int size = QString::fromLocal8Bit(argv[i]).toInt(&number);
        if (!number || size < 1) {
            std::fprintf(stderr, "%s: not a size: %s\n", argv[0], argv[i]);
            return 2;
        }
        if (!WritePicture(folder, name, size)) {
            std::fprintf(stderr, "%s: cannot write the %d pixel icon in %s\n", argv[0], size,
                         argv[1]);
            return 1;
        }
    }
    if (!WriteScalable(folder, name)) {
        std::fprintf(stderr, "%s: cannot write the scalable icon in %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
