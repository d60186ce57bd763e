// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/application.h"

#include "windows/toolkittranslation.h"

namespace zimo {

// Passes application state changes and exceptions that escape event handlers on to replaceable
// callbacks, each looked up when it is needed, so they can be set after construction.
tapplication::tapplication(int& argc, char** argv) : QApplication(argc, argv) {
    InstallToolkitTranslation(toolkittexts_);
    connect(this, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) {
                // Hidden and suspended count as deactivation too, so ondeactivate can run twice in
                // a row.
                const auto& handler = state == Qt::ApplicationActive ? onactivate : ondeactivate;
                if (handler) {
                    handler();
                }
            });
}

tapplication* tapplication::Instance() {
    return dynamic_cast<tapplication*>(QCoreApplication::instance());
}

bool tapplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        if (!onexception) {
            throw;
        }
        // Called inside the catch block, so the callback can rethrow and catch the exception
        // itself to learn its type.
        onexception(receiver);
        return true;
    }
}

std::string ComponentName(const QObject* object) {
    for (const QObject* o = object; o != nullptr; o = o->parent()) {
        if (!o->objectName().isEmpty()) {
            return o->objectName().toStdString();
        }
    }
    // Null skips the loop and gives an empty string.
    return object != nullptr ? object->metaObject()->className() : "";
}

} // namespace zimo
