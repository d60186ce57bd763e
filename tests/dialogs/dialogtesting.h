// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QApplication>
#include <QLineEdit>
#include <QRect>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

#include "widgets/dialogframe.h"

namespace zimo::test {

// Answers each modal window of type T (for which wanted holds) as a user does: once it is
// up and has the focus, so that the window manager gives the focus back when it goes. It
// polls on its own, since the code under test waits in the window's loop. The answer
// must close the window.
template <class T> class Answerer {
public:
    explicit Answerer(std::function<void(T&)> answer, std::function<bool(T&)> wanted = {})
        : answer_(std::move(answer)), wanted_(std::move(wanted)) {
        QObject::connect(&poll_, &QTimer::timeout, [this] { Look(); });
        poll_.start(10);
    }
    int answered() const { return answered_; }

private:
    void Look() {
        if (busy_) { // the answer runs loops of its own
            return;
        }
        auto* window = dynamic_cast<T*>(QApplication::activeModalWidget());
        if (window == nullptr || !window->isVisible() || !window->isActiveWindow() ||
            (wanted_ && !wanted_(*window))) {
            return;
        }
        ++answered_;
        busy_ = true;
        answer_(*window);
        busy_ = false;
        if (window->isVisible()) {
            ADD_FAILURE() << "the answer left " << window->windowTitle().toStdString() << " open";
            window->close();
        }
    }

    std::function<void(T&)> answer_;
    std::function<bool(T&)> wanted_;
    QTimer poll_;
    int answered_ = 0;
    bool busy_ = false;
};

// Every control lies inside area, is not cut below its size (an edit may be narrower than
// its hint), and overlaps no other.
inline void ExpectUncutAndApart(const QWidget& window, const QRect& area,
                                const std::vector<QWidget*>& controls) {
    std::vector<std::pair<QRect, std::string>> placed;
    for (QWidget* control : controls) {
        const QRect rect(control->mapTo(&window, QPoint(0, 0)), control->size());
        const std::string name = control->objectName().toStdString() + " " +
                                 control->property("text").toString().toStdString();
        EXPECT_TRUE(area.contains(rect)) << name;
        if (qobject_cast<QLineEdit*>(control) == nullptr) {
            EXPECT_GE(control->width(), control->sizeHint().width()) << name;
        }
        EXPECT_GE(control->height(), control->minimumSizeHint().height()) << name;
        for (const auto& [other, othername] : placed) {
            EXPECT_FALSE(rect.intersects(other)) << name << " / " << othername;
        }
        placed.emplace_back(rect, name);
    }
}

// Framed by the window manager, and its frame centred on the primary screen, where a
// dialog without another screen's owner goes.
inline bool FramedAndCentred(QWidget& dialog) {
    const QRect frame = dialog.windowHandle()->frameGeometry();
    const QPoint centre = QApplication::primaryScreen()->geometry().center();
    return Framed(dialog) && frame.topLeft() == dialog.frameGeometry().topLeft() &&
           std::abs(frame.center().x() - centre.x()) <= 1 &&
           std::abs(frame.center().y() - centre.y()) <= 1;
}

} // namespace zimo::test
