// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "monitor/displaysession.h"
#include "monitor/startupnotices.h"

namespace zimo::test {
namespace {

// Checks the test for a Wayland session and the line that reports it at startup. A session counts
// only with a display name that is neither unset nor empty and with a type of exactly "wayland";
// one without the other is not enough.
TEST(DisplaySession, OnlyAWaylandSessionWithItsDisplayRunsThroughXWayland) {
    const struct {
        // Null stands for an unset variable, the way getenv reports one. The failure message
        // replaces it, because a null char pointer must not be streamed.
        const char* waylanddisplay;
        const char* sessiontype;
        bool wayland;
    } cases[] = {
        {"wayland-0", "wayland", true}, {"/run/user/1000/wayland-1", "wayland", true},
        {"wayland-0", "x11", false}, // a Wayland compositor nested in an X11 session
        {"wayland-0", nullptr, false},  {"", "wayland", false},
        {nullptr, "wayland", false},    {"wayland-0", "Wayland-ish", false},
        {nullptr, nullptr, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsWaylandSession(c.waylanddisplay, c.sessiontype), c.wayland)
            << (c.waylanddisplay ? c.waylanddisplay : "(unset)") << " / "
            << (c.sessiontype ? c.sessiontype : "(unset)");
    }
}

TEST(DisplaySession, TheStartupLineSaysWhenItRunsThroughXWayland) {
    // The flag only adds the last clause; the text before it stays the same.
    EXPECT_EQ(StartupLine("sim", "/home/taro/.config/zimo/", false),
              "Zimo dials through sim; its files are in /home/taro/.config/zimo/");
    EXPECT_EQ(StartupLine("sim", "/p/", true),
              "Zimo dials through sim; its files are in /p/; it runs through XWayland under the "
              "Wayland session");
}

} // namespace
} // namespace zimo::test
