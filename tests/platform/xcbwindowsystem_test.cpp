// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/xcbwindowsystem.h"

#include <gtest/gtest.h>

#include "tests/support/x11desktop.h"

namespace zimo {
namespace {

// The code under test talks through its own connection; the windows belong to another.
class XcbWindowSystemTest : public ::testing::Test {
protected:
    // The desktop member is already constructed when this runs, so its connection is only checked
    // here. A failed assertion keeps the test body from running, so no test meets a null windows
    // pointer.
    void SetUp() override {
        ZIMO_REQUIRE_DISPLAY();
        windows = XcbWindowSystem::Connect();
        ASSERT_TRUE(windows);
        ASSERT_TRUE(desktop.connected());
    }

    // Sets a property past the code under test, on the connection that owns the windows. With
    // format 8 the element count is the number of bytes.
    void SetRawProperty(WindowId window, xcb_atom_t property, xcb_atom_t type,
                        const std::string& value) {
        xcb_connection_t* c = desktop.windows().connection();
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window), property,
                            type, 8, static_cast<std::uint32_t>(value.size()), value.data());
        xcb_flush(c);
        // The server handles one connection's requests in order, so once this reply is here the
        // property is set. Without the wait, a read through the other connection could still find
        // the old value.
        free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr)); // a round trip
    }

    std::unique_ptr<XcbWindowSystem> windows;
    test::TestDesktop desktop;
};

TEST_F(XcbWindowSystemTest, TitleRoundTripsInUtf8AndIsBounded) {
    const WindowId window = desktop.windows().CreateHiddenWindow();
    EXPECT_EQ(windows->WindowText(window), "");
    ASSERT_TRUE(windows->SetWindowText(window, "{Zimo} - 接続 Boot up"));
    EXPECT_EQ(desktop.windows().WindowText(window), "{Zimo} - 接続 Boot up");

    // This alone does not tell whether the title is cut on setting or on reading. The raw
    // 1000-byte property below bypasses SetWindowText and so tests the reading side.
    ASSERT_TRUE(windows->SetWindowText(window, std::string(300, 'a')));
    EXPECT_EQ(windows->WindowText(window), std::string(255, 'a'));
    // A longer name set by someone else is read no further either.
    SetRawProperty(window, desktop.windows().Atom("_NET_WM_NAME"),
                   desktop.windows().Atom("UTF8_STRING"), std::string(1000, 'b'));
    EXPECT_EQ(windows->WindowText(window), std::string(255, 'b'));

    ASSERT_TRUE(windows->SetWindowText(window, ""));
    EXPECT_EQ(windows->WindowText(window), "");
}

TEST_F(XcbWindowSystemTest, OldStyleNameIsReadWhenThereIsNoUtf8Name) {
    const WindowId window = desktop.windows().CreateHiddenWindow();
    SetRawProperty(window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, "Iria old style");
    EXPECT_EQ(windows->WindowText(window), "Iria old style");
    // The old-style name stays in place, so this shows that the UTF-8 name wins when a window has
    // both.
    SetRawProperty(window, desktop.windows().Atom("_NET_WM_NAME"),
                   desktop.windows().Atom("UTF8_STRING"), "Iria new style");
    EXPECT_EQ(windows->WindowText(window), "Iria new style");
}

TEST_F(XcbWindowSystemTest, GoneOrInvalidWindowsExistNot) {
    const WindowId window = desktop.windows().CreateHiddenWindow();
    EXPECT_TRUE(windows->WindowExists(window));
    desktop.windows().DestroyWindow(window);
    // Besides a destroyed window and zero, these are ids that do not fit 32 bits unsigned: cut
    // down to an xcb_window_t, -1 would become 0xFFFFFFFF and 1 << 40 would become 0.
    for (const WindowId id : {window, WindowId{0}, WindowId{-1}, WindowId{1} << 40}) {
        EXPECT_FALSE(windows->WindowExists(id)) << id;
        EXPECT_FALSE(windows->SetWindowText(id, "x")) << id;
        EXPECT_FALSE(windows->PostMessage(id, 1693, 0, 0)) << id;
        EXPECT_EQ(windows->WindowText(id), "") << id;
    }
}

TEST_F(XcbWindowSystemTest, PostedMessageReachesTheWindowsOwnerWithAllThreeValues) {
    const WindowId window = desktop.windows().CreateHiddenWindow();
    // A negative last value shows that the sign survives the trip through the server.
    ASSERT_TRUE(windows->PostMessage(window, 1694, 11, -3));
    test::ExpectMessage(desktop.NextMessage(), window, 1694, 11, -3);
}

TEST_F(XcbWindowSystemTest, TopLevelWindowsRunFromTheTopWithOwnerAndVisibility) {
    const WindowId lower = desktop.MakeWindow("lower", {});
    const WindowId upper = desktop.MakeWindow("upper", {.owner = lower});
    const WindowId hidden = desktop.MakeWindow("hidden", {.visible = false});
    ASSERT_NE(lower, 0);
    ASSERT_NE(upper, 0);
    ASSERT_NE(hidden, 0);

    const auto all = windows->TopLevelWindows();
    // Looks windows up by id, not by index, because the screen may hold windows that are not the
    // test's own.
    auto find = [&](WindowId id) {
        return std::find_if(all.begin(), all.end(), [id](const auto& w) { return w.id == id; });
    };
    // The iterators are dereferenced below, so each window has to be found first.
    ASSERT_NE(find(lower), all.end());
    ASSERT_NE(find(upper), all.end());
    ASSERT_NE(find(hidden), all.end());
    // The list runs from the top down, so the earlier position is the higher window.
    EXPECT_LT(find(upper), find(lower)) << "the window mapped last is on top";
    EXPECT_EQ(find(upper)->owner, lower);
    // Zero stands for a window without an owner.
    EXPECT_EQ(find(lower)->owner, 0);
    EXPECT_TRUE(find(upper)->visible);
    EXPECT_FALSE(find(hidden)->visible);
}

} // namespace
} // namespace zimo
