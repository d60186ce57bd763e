// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "bitmap/graphicops.h"
#include "panels/shownpicture.h"

namespace zimo {
namespace {

// Checks that a tshownpicture reports the smallest rectangle around the pixels that differ from
// the picture last given to Remember, and the whole picture when nothing is remembered or the size
// is another. Each case alters single pixels of a fresh one-colour picture.
tbitmapex Picture(int w = 73, int h = 30) {
    tbitmapex b;
    SetSize(b, w, h);
    FillRect(b, 0, 0, w, h, MakeColor(10, 20, 30));
    return b;
}

TEST(ShownPicture, SendsOnlyTheRectangleOfWhatChanged) {
    tshownpicture shown;
    tbitmapex picture = Picture();
    EXPECT_EQ(shown.Changed(picture), QRect(0, 0, 73, 30)) << "nothing known: all of it";
    shown.Remember(picture);
    EXPECT_TRUE(shown.Changed(picture).isEmpty());

    struct Case {
        const char* name;
        std::vector<QPoint> changed;
        QRect expected;
    };
    const Case cases[] = {
        {"one pixel", {{5, 7}}, QRect(5, 7, 1, 1)},
        {"two corners", {{5, 7}, {60, 20}}, QRect(QPoint(5, 7), QPoint(60, 20))},
        {"the picture's corners", {{0, 0}, {72, 29}}, QRect(0, 0, 73, 30)},
        {"a blue byte only", {{40, 3}}, QRect(40, 3, 1, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tbitmapex next = Picture();
        for (const QPoint p : c.changed) {
            next.SetPixel(p.x(), p.y(), MakeColor(10, 20, 31));
        }
        // Changed must not remember what it is given. If it did, the second case would compare
        // with the first one's picture, where (5, 7) is already altered, and report only (60, 20).
        EXPECT_EQ(shown.Changed(next), c.expected);
    }
    shown.Forget();
    EXPECT_EQ(shown.Changed(picture), QRect(0, 0, 73, 30));
    shown.Remember(picture);
    EXPECT_EQ(shown.Changed(Picture(70, 30)), QRect(0, 0, 70, 30)) << "another size";
}

} // namespace
} // namespace zimo
