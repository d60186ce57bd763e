// SPDX-License-Identifier: GPL-3.0-or-later
#include <fstream>

#include <gtest/gtest.h>

#include "core/profiler.h"
#include "panels/gaugepanel.h"
#include "tests/panels/panelfixture.h"

namespace zimo {
namespace {

// Checks that a panel with hibernation keeps its properties in a profile beyond its own life.
// Design values are set first, then Loaded reads the profile, and the destructor writes it again,
// so hibernation has to be switched on before Loaded. The tests either write a profile and then
// load a panel, or destroy a panel and then read the profile; both sides meet in the profile named
// after the panel, in one temporary folder per test.
class HibernationTest : public testing::Test {
protected:
    void WriteProfile(const std::vector<std::pair<std::string, std::string>>& keys) {
        tprofiler profile("profile_gauge", folder.path());
        for (const auto& [key, value] : keys) {
            profile.writestring(key, value);
        }
    }
    std::unique_ptr<tgaugepanel> Load(bool designInterlace = false, bool designGauge = true) {
        auto panel = std::make_unique<tgaugepanel>(&owner, "gauge", test::Setup(folder));
        panel->SetHibernation(true);
        panel->SetInterlace(designInterlace);
        panel->SetGaugeVisible(designGauge);
        panel->SetTitleColor(8388608);
        panel->SetTitleFont({"Arial", 8, {}});
        panel->Loaded();
        return panel;
    }

    test::TempFolder folder;
    test::SeeThroughOwner owner;
};

TEST_F(HibernationTest, MissingKeysGiveTheirDefaults) {
    auto panel = Load(/*designInterlace=*/true, /*designGauge=*/false);
    // A missing switch falls back to a fixed default and not to the design, hence the design
    // values opposite to it; a missing colour or font keeps what was set before Loaded.
    EXPECT_FALSE(panel->Interlace()) << "not the design value";
    EXPECT_TRUE(panel->GaugeVisible()) << "not the design value";
    EXPECT_TRUE(panel->Gradating());
    EXPECT_EQ(panel->TitleColor(), 8388608) << "the current value";
    EXPECT_EQ(panel->TitleFont(), (tfont{"Arial", 8, {}}));
    EXPECT_TRUE(panel->TransparentBackgroundHalftone());
}

// The pixel size is worked out from the point size: a huge one overflowed it.
TEST_F(HibernationTest, FontSizesAreKeptWithinWhatAFontCanBe) {
    WriteProfile({{"valuefontsize", "2147483647"}, {"titlefontsize", "-5"}});
    auto panel = Load();
    EXPECT_EQ(panel->ValueFont().size, kMaxFontSize);
    EXPECT_EQ(panel->TitleFont().size, 1);
}

TEST_F(HibernationTest, StoredValuesAreAppliedAndBadNumbersIgnored) {
    // A font style is stored as a number: 17 = 16 + 1 turns on the first two flags, while 2
    // matches no flag and leaves the style empty. 12x is not a whole number, so the gauge colour
    // keeps 16764074.
    WriteProfile({{"interlace", "1"},
                  {"visible", "0"},
                  {"titlecolor", "255"},
                  {"titlefontname", "Liberation Serif"},
                  {"titlefontsize", "11"},
                  {"titlefontstyle", "17"},
                  {"valuefontstyle", "2"},
                  {"gaugecolor", "12x"},
                  {"transparentforeground", "7"}});
    auto panel = Load();
    EXPECT_TRUE(panel->Interlace());
    EXPECT_FALSE(panel->Visible());
    EXPECT_EQ(panel->BackgroundLayer().GetWidth(), 1) << "hidden: no layers";
    EXPECT_EQ(panel->TitleColor(), 255);
    EXPECT_EQ(panel->TitleFont(), (tfont{"Liberation Serif", 11, {true, true, false, false}}));
    EXPECT_EQ(panel->ValueFont().style, tfontstyle{});
    EXPECT_EQ(panel->GaugeColor(), 16764074);
    EXPECT_TRUE(panel->TransparentForeground()) << "any non-zero value is true";
}

TEST_F(HibernationTest, WrittenOnDestructionInTheirOrder) {
    {
        // The inner block ends the panel's life, as the profile is written by the destructor; it
        // can be read only after that.
        auto panel = Load();
        panel->SetGaugeColor(11075536);
        // The third flag is stored as 256, one hex digit above the 16 of the second.
        panel->SetTitleFont({"Arial", 9, {false, false, true, false}});
    }
    tprofiler profile("profile_gauge", folder.path());
    // The profile lists the most recent write first.
    const std::vector<std::string> expected{"gaugerightcolor,0",
                                            "gaugeleftcolor,0",
                                            "gaugecolor,11075536",
                                            "transparentforeground,1",
                                            "gaugevisible,1",
                                            "valuefontstyle,0",
                                            "valuefontsize,8",
                                            "valuefontname,Arial",
                                            "valuecolor,0",
                                            "titlefontstyle,256",
                                            "titlefontsize,9",
                                            "titlefontname,Arial",
                                            "titlecolor,8388608",
                                            "visible,1",
                                            "titlevisible,1",
                                            "gradating,1",
                                            "gradatingblightness,12",
                                            "transparentbackground,1",
                                            "transparentbackgroundhalftone,1",
                                            "interlace,0"};
    // Read from bottom to top the list is the order of writing, from interlace to gaugerightcolor.
    // Comparing whole lines also catches an extra or missing key.
    EXPECT_EQ(profile.lines(), expected);
}

TEST_F(HibernationTest, WithoutHibernationNothingIsWritten) {
    {
        tgaugepanel panel(&owner, "gauge", test::Setup(folder));
        panel.Loaded();
        // A changed property alone must not create an entry.
        panel.SetInterlace(true);
    }
    tprofiler profile("profile_gauge", folder.path());
    EXPECT_TRUE(profile.lines().empty());
}

// A subclass that highlights its title the way the rate panels do.
class Highlighting : public tgaugepanel {
public:
    using tgaugepanel::tgaugepanel;
    // Changes the displayed colour without going through the setter, so the assigned colour stays
    // as it was.
    void Highlight(tcolor c) { titlecolor_ = c; }
};

TEST_F(HibernationTest, TheAssignedTitleColourIsStoredEvenWhenEqual) {
    {
        Highlighting panel(&owner, "gauge", test::Setup(folder));
        panel.SetHibernation(true);
        panel.SetTitleColor(5);
        panel.Loaded();
        panel.Highlight(9);
        panel.SetTitleColor(9); // equal to the displayed colour: no repaint, still recorded
    }
    tprofiler profile("profile_gauge", folder.path());
    // A setter that returned early on an equal colour would leave 5 here, and a missing key would
    // give -1.
    EXPECT_EQ(profile.readinteger("titlecolor", -1), 9);
}

} // namespace
} // namespace zimo
