// A Qt window that does nothing: the yardstick for what the monitor costs while it runs.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle("Idle Window");
    window.resize(373, 32);
    window.show();
    return QApplication::exec();
}
