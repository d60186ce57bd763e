// SPDX-License-Identifier: GPL-3.0-or-later
// A Qt window that repaints two panel-sized widgets 30 times a second with a plain fill:
// what the toolkit and the X server cost for the monitor's animation before any drawing.
#include <QApplication>
#include <QPainter>
#include <QTimer>
#include <QWidget>

namespace {

class Patch final : public QWidget {
public:
    using QWidget::QWidget;
    int shade = 0;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(rect(), QColor(shade % 256, 96, 160));
    }
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle("Repaint Window");
    window.resize(521, 32);
    Patch send(&window);
    Patch receive(&window);
    send.setGeometry(300, 1, 69, 30);
    receive.setGeometry(374, 1, 69, 30);
    for (Patch* p : {&send, &receive}) {
        p->setAttribute(Qt::WA_OpaquePaintEvent);
    }
    window.show();
    QTimer frame;
    QObject::connect(&frame, &QTimer::timeout, [&] {
        for (Patch* p : {&send, &receive}) {
            ++p->shade;
            p->update();
        }
    });
    frame.start(33);
    return QApplication::exec();
}
