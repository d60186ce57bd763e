// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QApplication>
#include <QTranslator>
#include <functional>
#include <string>

namespace zimo {

// The program's application object: its title, the toolkit's own texts in Japanese, and
// the three application-wide notifications that the framework window constructed last
// attaches to.
class tapplication : public QApplication {
public:
    tapplication(int& argc, char** argv);

    // The running tapplication; nullptr when the QApplication is another.
    static tapplication* Instance();

    const std::string& Title() const { return title_; }
    void SetTitle(const std::string& title) { title_ = title; }

    std::function<void()> onactivate;
    std::function<void()> ondeactivate;
    // reporter: the object whose event handler let the exception escape.
    std::function<void(QObject* reporter)> onexception;
    // Whose notifications these are, so that a window detaches only its own.
    const void* notificationowner = nullptr;

    bool notify(QObject* receiver, QEvent* event) override;

private:
    std::string title_;
    QTranslator toolkittexts_;
};

// The component name shown for an object: its own name or that of the nearest named
// parent; the class name for an object without a named parent.
std::string ComponentName(const QObject* object);

} // namespace zimo
