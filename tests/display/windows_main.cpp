#include <cstdlib>
#include <gtest/gtest.h>

#include "display/application.h"
#include "display/fonts.h"

int main(int argc, char** argv) {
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
