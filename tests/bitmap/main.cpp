// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdlib>

#include <QApplication>
#include <gtest/gtest.h>

#include "bitmap/fonts.h"

int main(int argc, char** argv) {
    // Nothing here needs X11; the offscreen platform also lets the tests list themselves.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    zimo::InstallFontSubstitutions();
    return RUN_ALL_TESTS();
}
