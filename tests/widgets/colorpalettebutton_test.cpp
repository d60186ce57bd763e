// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "tests/support/qtwait.h"
#include "widgets/colorpalettebutton.h"

namespace zimo {
namespace {

using test::WaitFor;

// Checks the colour swatch at two levels: its drawing routine pixel by pixel, and the live
// widget's focus, repainting, mouse and key handling. The drawing tests turn an image into rows of
// letters that can be compared with a pattern. The widget tests then use the same drawing as their
// reference for what the widget shows. Their fixture counts callbacks and paint events, and waits
// for the window to be active and painted before a test begins.
constexpr tcolor kColor = MakeColor(0x12, 0x34, 0x56); // red and blue differ: byte order shows

QImage Draw(int w, int h, tcolor color, bool enabled, bool focused) {
    QImage image(w, h, QImage::Format_RGB32);
    // Magenta is no colour the swatch uses here, so a pixel it fails to paint comes out as '?' in
    // Letters.
    image.fill(QColor(0xFF, 0x00, 0xFF));
    QPainter painter(&image);
    DrawColorSwatch(painter, w, h, color, enabled, focused);
    return image;
}

// One letter a pixel: K black, G grey, W white, S silver, C kColor, ? anything else.
std::vector<std::string> Letters(const QImage& image) {
    std::vector<std::string> rows;
    for (int y = 0; y < image.height(); ++y) {
        std::string row;
        for (int x = 0; x < image.width(); ++x) {
            // The alpha byte is masked off, leaving red, green and blue to compare.
            switch (image.pixel(x, y) & 0xFFFFFF) {
            case 0x000000:
                row += 'K';
                break;
            case 0x808080:
                row += 'G';
                break;
            case 0xFFFFFF:
                row += 'W';
                break;
            case 0xC0C0C0:
                row += 'S';
                break;
            // kColor as Qt orders it, with red 12 in the high byte. Were red and blue swapped, the
            // pixel would be 0x563412 and read '?'.
            case 0x123456:
                row += 'C';
                break;
            default:
                row += '?';
            }
        }
        rows.push_back(row);
    }
    return rows;
}

TEST(ColorSwatchDrawing, IsExactToThePixel) {
    struct Case {
        int w, h;
        bool enabled, focused;
        std::vector<std::string> expected;
    };
    // An enabled swatch with focus has a black frame. Otherwise the top and left edges are grey
    // and the right and bottom ones white. White wins the top right corner and grey the bottom
    // left, as 5x4 shows, while at 1x1 only white remains. A disabled swatch is drawn the same
    // with or without focus. Sizes of 2 and below leave no room for the fill.
    const Case cases[] = {
        {4, 3, true, true, {"KKKK", "KCCK", "KKKK"}},
        {5, 4, true, false, {"GGGGW", "GCCCW", "GCCCW", "GWWWW"}},
        {5, 4, false, false, {"GGGGW", "GSSSW", "GSSSW", "GWWWW"}},
        {5, 4, false, true, {"GGGGW", "GSSSW", "GSSSW", "GWWWW"}},
        {3, 5, true, false, {"GGW", "GCW", "GCW", "GCW", "GWW"}},
        {2, 2, true, false, {"GW", "GW"}},
        {2, 2, true, true, {"KK", "KK"}},
        {1, 1, true, false, {"W"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Letters(Draw(c.w, c.h, kColor, c.enabled, c.focused)), c.expected)
            << c.w << "x" << c.h << " enabled " << c.enabled << " focused " << c.focused;
    }
}

TEST(ColorSwatchDrawing, DisabledIsSilverWhateverTheColour) {
    // Black, a mixed colour and white must all give the same picture, so none of the colour shows
    // through when disabled.
    for (const tcolor color : {tcolor{0}, kColor, MakeColor(255, 255, 255)}) {
        EXPECT_EQ(Letters(Draw(4, 4, color, false, false)),
                  (std::vector<std::string>{"GGGW", "GSSW", "GSSW", "GWWW"}))
            << color;
    }
}

// A window holding the swatch and a second focusable widget; it records the keys that
// come through to it.
class Owner : public QWidget {
public:
    std::vector<int> keys;

protected:
    // Qt passes a key that a child ignores on to its parent, so a key recorded here is one the
    // swatch did not keep.
    void keyPressEvent(QKeyEvent* event) override { keys.push_back(event->key()); }
};

class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        // Only counts; returning false lets the event go on to the widget, which still paints
        // itself.
        paints += event->type() == QEvent::Paint ? 1 : 0;
        return false;
    }
};

class ColorSwatchTest : public testing::Test {
protected:
    void SetUp() override {
        owner.resize(100, 60);
        // A plain QWidget takes no focus by default, and the tests need somewhere to move the
        // focus to.
        other.setFocusPolicy(Qt::StrongFocus);
        // Starts at x = 50, clear of the 20 pixel wide swatch, so a repaint of this widget does
        // not cover the swatch.
        other.setGeometry(50, 0, 20, 20);
        swatch.installEventFilter(&swatchPaints);
        other.installEventFilter(&otherPaints);
        swatch.OnClick = [this] { ++clicks; };
        swatch.OnDblClick = [this] { ++dblclicks; };
        swatch.OnEnter = [this] { ++enters; };
        swatch.OnExit = [this] { ++exits; };
        swatch.OnKeyDown = [this](QKeyEvent& event) { keydowns.push_back(event.key()); };
        owner.show();
        owner.activateWindow();
        // Focus is given only in an active window. The first paint is awaited too, so that it
        // cannot be counted later as a repaint caused by a test.
        ASSERT_TRUE(WaitFor([this] { return owner.isActiveWindow() && swatchPaints.paints > 0; }));
    }

    void Focus() {
        swatch.setFocus();
        ASSERT_TRUE(WaitFor([this] { return swatch.hasFocus(); }));
    }

    // Delivered at once to whichever widget has the focus, so a test must call Focus first. Qt
    // offers the key to the parents if that widget ignores it.
    void Key(int key) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(QApplication::focusWidget(), &press);
    }

    void Mouse(QEvent::Type type, Qt::MouseButton button) {
        const QPointF at(5, 5);
        QMouseEvent event(type, at, swatch.mapToGlobal(at), button, button, Qt::NoModifier);
        QApplication::sendEvent(&swatch, &event);
    }

    // Converted to the format Draw uses, so that comparing the two images compares their pixels.
    QImage Shown() { return swatch.grab().toImage().convertToFormat(QImage::Format_RGB32); }

    // The owner is declared first and so destroyed last. The swatch and the other widget have by
    // then left its list of children, and it does not try to delete them.
    Owner owner;
    tcolorpalettebutton swatch{&owner};
    QWidget other{&owner};
    PaintCounter swatchPaints, otherPaints;
    int clicks = 0, dblclicks = 0, enters = 0, exits = 0;
    std::vector<int> keydowns;
};

TEST_F(ColorSwatchTest, StartsAsABlackSwatchOutOfTheTabOrder) {
    EXPECT_EQ(swatch.size(), QSize(20, 20));
    EXPECT_EQ(swatch.Color(), 0);
    EXPECT_FALSE(swatch.TabStop());
    EXPECT_EQ(swatch.focusPolicy(), Qt::ClickFocus);
    // Being a tab stop changes the focus policy from click only to click and Tab; a click gives
    // the focus either way.
    swatch.SetTabStop(true);
    EXPECT_TRUE(swatch.TabStop());
    EXPECT_EQ(swatch.focusPolicy(), Qt::StrongFocus);
}

TEST_F(ColorSwatchTest, ShowsItsFocusAndEnabledState) {
    swatch.SetColor(kColor);
    EXPECT_EQ(Shown(), Draw(20, 20, kColor, true, false));
    Focus();
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(Shown(), Draw(20, 20, kColor, true, true));
    other.setFocus();
    ASSERT_TRUE(WaitFor([this] { return other.hasFocus(); }));
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(Shown(), Draw(20, 20, kColor, true, false));
    swatch.setEnabled(false);
    EXPECT_EQ(Shown(), Draw(20, 20, kColor, false, false));
}

TEST_F(ColorSwatchTest, OnlyANewColourRepaints) {
    // The count is reset so that only a paint caused by the new colour can end the wait.
    swatchPaints.paints = 0;
    swatch.SetColor(kColor);
    ASSERT_TRUE(WaitFor([this] { return swatchPaints.paints > 0; }));
    EXPECT_EQ(swatch.Color(), kColor);

    swatchPaints.paints = 0;
    otherPaints.paints = 0;
    swatch.SetColor(kColor);
    // The window's next paint would include the swatch had it been marked dirty.
    other.update();
    ASSERT_TRUE(WaitFor([this] { return otherPaints.paints > 0; }));
    EXPECT_EQ(swatchPaints.paints, 0);
}

TEST_F(ColorSwatchTest, ClickRaisesOnClickAndTakesTheFocus) {
    Mouse(QEvent::MouseButtonPress, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    // The test never asks for the focus itself; it can come only from the mouse press.
    EXPECT_TRUE(WaitFor([this] { return swatch.hasFocus(); }));
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(dblclicks, 0);
}

TEST_F(ColorSwatchTest, SpaceActsAsADoubleClick) {
    Focus();
    // A double click is sent on its own first, so the count of 2 after the space shows that the
    // key added exactly one.
    Mouse(QEvent::MouseButtonDblClick, Qt::LeftButton);
    EXPECT_EQ(dblclicks, 1);
    Key(Qt::Key_Space);
    // OnKeyDown hears the space as well, although the swatch then keeps it from the owner.
    EXPECT_EQ(keydowns, std::vector<int>{Qt::Key_Space});
    EXPECT_EQ(dblclicks, 2);
    EXPECT_TRUE(owner.keys.empty()) << "space is the swatch's own";

    Key(Qt::Key_Escape);
    EXPECT_EQ(dblclicks, 2);
    EXPECT_EQ(keydowns.back(), Qt::Key_Escape);
    EXPECT_EQ(owner.keys, std::vector<int>{Qt::Key_Escape}) << "other keys reach the owner";
}

} // namespace
} // namespace zimo
