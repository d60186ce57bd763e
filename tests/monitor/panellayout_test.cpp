// SPDX-License-Identifier: GPL-3.0-or-later
#include "monitor/panellayout.h"

#include <gtest/gtest.h>

#include "monitor/paneltext.h"

namespace zimo {
namespace {

TEST(LayoutPanels, SharesTheClientAreaEqually) {
    const auto side = LayoutPanels(5, {373, 32}, false);
    ASSERT_EQ(side.size(), 5u);
    // Across 373 pixels, a margin of 4 at each end and four gaps of 5 leave 345, so each panel is
    // 69 wide and starts 74 after the last.
    const int lefts[] = {4, 78, 152, 226, 300};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(side[i], (PanelRect{lefts[i], 1, 69, 30})) << i;
    }
    const auto stacked = LayoutPanels(5, {78, 160}, true);
    // Stacked, the margins are 1 and the gaps 2: 160 - 2 - 8 = 150, or 30 a panel.
    const int tops[] = {1, 33, 65, 97, 129};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(stacked[i], (PanelRect{4, tops[i], 70, 30})) << i;
    }
    EXPECT_TRUE(LayoutPanels(0, {373, 32}, false).empty());
}

TEST(DefaultClientSize, OnePixelWiderThanTheFirstStart) {
    // Seven panels take 7 * 74 + 4 = 522; the first start adds 3 instead, 5 * 74 + 3 = 373.
    EXPECT_EQ(DefaultClientSize(7, false), (ClientSize{522, 32}));
    EXPECT_EQ(DefaultClientSize(7, true), (ClientSize{78, 224}));
    EXPECT_EQ(FirstStartClientSize(5, false), (ClientSize{373, 32}));
    EXPECT_EQ(FirstStartClientSize(5, true), (ClientSize{77, 160}));
}

TEST(PanelText, ClockMoneyAndTitles) {
    EXPECT_EQ(ClockValue(3725, true), "1:02:05");
    EXPECT_EQ(ClockValue(3726, false), "1 02 06");
    // Hours run on past 24 and past two digits.
    EXPECT_EQ(ClockValue(360000, true), "100:00:00");
    EXPECT_EQ(MoneyValue(12345), "12,345Yen");
    EXPECT_EQ(MoneyValue(0), "0Yen");
    // The minus sign does not count as a digit when the comma is placed.
    EXPECT_EQ(MoneyValue(-123), "-123Yen");
    EXPECT_EQ(MoneyValue(-1234), "-1,234Yen");
    ActiveTariff t;
    t.telfixedchargetype = 1;
    EXPECT_EQ(CurrentTelTitle(t, LateNight), "No Charge");
    // The fixed type stays 1 here, so the special type takes precedence.
    t.telspecialchargetype = 1;
    EXPECT_EQ(CurrentTelTitle(t, WeekdayDaytime), "Time Plus");
    t.telspecialchargetype = 2;
    EXPECT_EQ(CurrentTelTitle(t, Evening), "Area Plus");
    t = {};
    EXPECT_EQ(CurrentTelTitle(t, LateNight), "Cur.Tel");
}

} // namespace
} // namespace zimo
