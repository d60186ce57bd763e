// SPDX-License-Identifier: GPL-3.0-or-later
// A Qt window that does nothing: the yardstick for what the monitor costs while it runs.
// With --tick, a timer fires 30 times a second and does nothing either: what the
// toolkit's event loop alone costs an animation of that rate. With --text, it shows one
// line of text and does nothing else: what drawing any text brings in (the font
// database, FreeType, HarfBuzz).
#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <cstring>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const bool tick = argc > 1 && std::strcmp(argv[1], "--tick") == 0;
    const bool text = argc > 1 && std::strcmp(argv[1], "--text") == 0;
    QLabel window(text ? QString::fromUtf8("受信 2,480B/sec") : QString());
    window.setWindowTitle(tick ? "Ticking Window" : text ? "Text Window" : "Idle Window");
    window.resize(373, 32);
    window.show();
    QTimer frame;
    int ticks = 0;
    QObject::connect(&frame, &QTimer::timeout, [&] { ++ticks; });
    if (tick) {
        frame.start(33);
    }
    return QApplication::exec() + (ticks < 0 ? 1 : 0);
}
