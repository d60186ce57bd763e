// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/windowseeker.h"

#include <gtest/gtest.h>

#include "tests/support/x11desktop.h"

namespace zimo {
namespace {

// Real windows with the titles, owners and visibility of each case, made on a
// connection of the test's; the seeker looks at them through its own.
class WindowSeekerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ZIMO_REQUIRE_DISPLAY();
        ASSERT_TRUE(desktop.connected());
        windows = XcbWindowSystem::Connect();
        ASSERT_TRUE(windows);
    }
    // Runs after every test, also one that failed half-way or started no seeker, so that no peer
    // seeker outlives the window connection it was given.
    void TearDown() override { StopPeerDesktopSeeker(); }

    WindowId Make(const std::string& title, test::TestDesktop::Options options = {}) {
        const WindowId window = desktop.MakeWindow(title, options);
        EXPECT_NE(window, 0) << title;
        return window;
    }

    test::TestDesktop desktop;
    std::unique_ptr<XcbWindowSystem> windows;
};

// The second argument of Find picks the mode: 0 looks anywhere in the title, 1 at its start and 2
// at its end. The third is the length of title to compare in modes 1 and 2.
TEST_F(WindowSeekerTest, ModesMatchTheStartTheEndOrAnyPartOfTheTitleExactly) {
    const WindowId iria = Make("Iria 1.0 - ダウンロード");
    Make("iria lower case");
    twindowseeker seeker(*windows);
    EXPECT_EQ(seeker.Find("Iria", 1, 4), iria);
    // The lower-case window may well match here, so the check is only that the other one does not.
    EXPECT_NE(seeker.Find("iria", 1, 4), iria) << "case-sensitive";
    // The length counts UTF-8 bytes, not characters: six katakana of three bytes each make 18.
    EXPECT_EQ(seeker.Find("ダウンロード", 2, 18), iria);
    EXPECT_EQ(seeker.Find("1.0", 0), iria);
    // n at least the title's length compares the whole title.
    EXPECT_EQ(seeker.Find("Iria 1.0 - ダウンロード", 1, 1000), iria);
    // The length covers the whole title again, and "Iria 1.0" is only its beginning, so nothing
    // matches.
    EXPECT_EQ(seeker.Find("Iria 1.0", 2, 1000), -1);
}

TEST_F(WindowSeekerTest, OtherModesAndMissingTitlesGiveMinusOne) {
    Make("Iria 1.0");
    twindowseeker seeker(*windows);
    // "Iria" would match this window in mode 1, so the -1 comes from the unknown mode alone.
    EXPECT_EQ(seeker.Find("Iria", 3, 4), -1);
    EXPECT_EQ(seeker.Find("Iria", -1, 4), -1);
    EXPECT_EQ(seeker.Find("No such window title", 0), -1);
}

TEST_F(WindowSeekerTest, TheTopmostMatchingWindowIsFound) {
    Make("Iria below");
    // The window made later lies above the earlier one, and both titles begin with "Iria".
    const WindowId upper = Make("Iria above");
    twindowseeker seeker(*windows);
    EXPECT_EQ(seeker.Find("Iria", 1, 4), upper);
}

TEST_F(WindowSeekerTest, FiltersDecideWhichWindowsQualify) {
    const WindowId owner = Make("seeker owner");
    const WindowId hiddenOwner = Make("seeker hidden owner");
    Make("ownerless hidden", {.visible = false});
    Make("owned visible", {.owner = owner});
    Make("owned hidden", {.owner = hiddenOwner, .visible = false});
    // The filters widen each other: a window qualifies if it has no owner while the first is on,
    // or is visible while the second is on. With both off there is no filtering, so even the owned
    // hidden window is found.
    const struct {
        bool ownerless;
        bool visible;
        bool ownerlessHidden;
        bool ownedVisible;
        bool ownedHidden;
    } cases[] = {
        {true, true, true, true, false},
        {true, false, true, false, false},
        {false, true, false, true, false},
        {false, false, true, true, true},
    };
    for (const auto& c : cases) {
        twindowseeker seeker(*windows);
        // Both filters are set after the seeker is made, because making one turns them on again.
        seeker.setacceptownerless(c.ownerless);
        seeker.setacceptvisible(c.visible);
        const auto label = testing::Message() << c.ownerless << c.visible;
        EXPECT_EQ(seeker.Find("ownerless hidden", 0) != -1, c.ownerlessHidden) << label;
        EXPECT_EQ(seeker.Find("owned visible", 0) != -1, c.ownedVisible) << label;
        EXPECT_EQ(seeker.Find("owned hidden", 0) != -1, c.ownedHidden) << label;
    }
}

TEST_F(WindowSeekerTest, FiltersAreSharedByEverySeekerAndANewSeekerTurnsThemOn) {
    Make("ownerless hidden", {.visible = false});
    twindowseeker first(*windows);
    // Both seekers exist before the filter is changed; one made afterwards would undo the change.
    twindowseeker second(*windows);
    first.setacceptownerless(false);
    EXPECT_FALSE(second.acceptownerless());
    EXPECT_EQ(second.Find("ownerless hidden", 0), -1);

    // Making the third seeker is the step under test: it resets the filters for the first two as
    // well.
    twindowseeker third(*windows);
    EXPECT_TRUE(first.acceptownerless());
    EXPECT_TRUE(first.acceptvisible());
    EXPECT_NE(second.Find("ownerless hidden", 0), -1);
}

TEST_F(WindowSeekerTest, PeerDesktopIsFoundByTitleAnywhere) {
    EXPECT_FALSE(PeerDesktopPresent()) << "no seeker yet";
    StartPeerDesktopSeeker(*windows);
    EXPECT_FALSE(PeerDesktopPresent());
    // The name stands in the middle of the title, so a match at the start only would miss it.
    Make("Desktop - Bramwick Lattice 2.1");
    EXPECT_TRUE(PeerDesktopPresent());
    StopPeerDesktopSeeker();
    EXPECT_FALSE(PeerDesktopPresent());
}

} // namespace
} // namespace zimo
