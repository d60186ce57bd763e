// SPDX-License-Identifier: GPL-3.0-or-later
#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <functional>
#include <memory>
#include <string>

#include "dialogs/_logform.h"
#include "dialogs/_versionform.h"
#include "dialogs/wizardform.h"
#include "tests/windows/windowfixture.h"

namespace zimo::test {
namespace {

// Two monitors of 1280 x 800 side by side and no window manager, so that a frame is its
// window: the dialogs of a strip on the right monitor open centred on that monitor.
class TwoMonitors : public WindowTest {};

TEST_F(TwoMonitors, TheDialogsOpenOnTheMonitorOfTheStrip) {
    ASSERT_EQ(QGuiApplication::screens().size(), 2)
        << "needs the two-monitor display (ZIMO_TEST_DISPLAY_TWOMONITORS)";
    QWidget strip(nullptr, Qt::Window | Qt::FramelessWindowHint);
    strip.setGeometry(1500, 300, 90, 230);
    strip.show();
    ASSERT_TRUE(Placed(strip, QRect(1500, 300, 90, 230)));
    const QRect right(1280, 0, 1280, 800);

    const struct {
        const char* name;
        std::function<std::unique_ptr<QDialog>()> make;
    } dialogs[] = {
        {"about box", [&] { return std::make_unique<Tversionform>(&strip); }},
        {"bill log viewer",
         [&] { return std::make_unique<Tlogform>(folder.path() + "log_bill", &strip); }},
        {"wizard",
         [&] {
             return std::make_unique<WizardForm>(
                 WizardDesign{"testwizardform", "Wizard", "Page: ", 400, 300}, folder.path(),
                 &strip);
         }},
    };
    for (const auto& d : dialogs) {
        SCOPED_TRACE(d.name);
        const std::unique_ptr<QDialog> dialog = d.make();
        dialog->show();
        ASSERT_TRUE(Shown(*dialog));
        const QSize size = dialog->size();
        const QRect centred(right.x() + (right.width() - size.width()) / 2,
                            right.y() + (right.height() - size.height()) / 2, size.width(),
                            size.height());
        EXPECT_TRUE(Placed(*dialog, centred));
        dialog->close();
    }
}

} // namespace
} // namespace zimo::test
