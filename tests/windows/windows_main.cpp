// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>

#include "bitmap/fonts.h"
#include "windows/application.h"

int main(int argc, char** argv) {
    // A run on another of the test desktops: ZIMO_TEST_DESKTOP names the variable that
    // names its display. Without that display the run fails.
    if (const char* which = std::getenv("ZIMO_TEST_DESKTOP")) {
        const char* display = std::getenv(which);
        if (display == nullptr) {
            std::fprintf(stderr,
                         "needs the X display named in %s (run the tests with "
                         "scripts/test.sh)\n",
                         which);
            return 1;
        }
        setenv("DISPLAY", display, 1);
    }
    // Without a display the X11 tests skip; offscreen still lets them list themselves.
    if (std::getenv("DISPLAY") == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    } else {
        setenv("QT_QPA_PLATFORM", "xcb", 1);
    }
    testing::InitGoogleTest(&argc, argv);
    zimo::tapplication app(argc, argv);
    app.SetTitle("Zimo");
    zimo::InstallFontSubstitutions();
    return RUN_ALL_TESTS();
}
