// SPDX-License-Identifier: GPL-3.0-or-later
#include "monitor/commandline.h"

#include <gtest/gtest.h>

namespace zimo {
namespace {

// Checks how arguments become one action and what the usage text promises, by calling the two
// functions directly with plain strings. The table also fixes which option wins: --help beats
// --version and --autostart, yet an unknown option is refused even when --help stands before it.
// The toolkit's options are accepted with one or two dashes and take the next argument as their
// value, and only the display's value is kept.
TEST(CommandLine, EachOptionAndWhatIsRefused) {
    using A = CommandAction;
    const struct {
        std::vector<std::string> args;
        CommandAction action;
        std::string error;
        // Rows that leave this out expect no display at all, which is not equal to an empty
        // string.
        std::optional<std::string> display = std::nullopt;
    } cases[] = {
        {{}, A::Run, ""},
        {{"--help"}, A::Help, ""},
        {{"-h"}, A::Help, ""},
        {{"--version"}, A::Version, ""},
        {{"--version", "--help"}, A::Help, ""},
        {{"--autostart"}, A::AddAutostart, ""},
        {{"--no-autostart"}, A::RemoveAutostart, ""},
        {{"--autostart", "--help"}, A::Help, ""},
        {{"--autostart", "--no-autostart"},
         A::Refuse,
         "--autostart and --no-autostart exclude each other"},
        {{"--bogus"}, A::Refuse, "unknown option '--bogus'"},
        {{"--help", "-x"}, A::Refuse, "unknown option '-x'"},
        {{"--help="}, A::Refuse, "unknown option '--help='"},
        {{"profile"}, A::Refuse, "unexpected argument 'profile'"},
        {{""}, A::Refuse, "unexpected argument ''"},
        // Qt's own options, with their values, are the toolkit's.
        {{"-display", ":3"}, A::Run, "", ":3"},
        {{"--display", ":4", "-platform", "xcb"}, A::Run, "", ":4"},
        {{"-platform", "offscreen"}, A::Run, ""},
        {{"-platform", "xcb", "--version"}, A::Version, ""},
        {{"-display"}, A::Refuse, "option '-display' needs a value"},
        {{"--platform"}, A::Refuse, "option '--platform' needs a value"},
        {{"-display=:3"}, A::Refuse, "unknown option '-display=:3'"},
    };
    for (const auto& c : cases) {
        const CommandLine line = ParseCommandLine(c.args);
        // The brackets tell an empty list, shown as nothing, from one empty argument, shown as
        // "[]".
        std::string shown;
        for (const auto& a : c.args) {
            shown += "[" + a + "]";
        }
        EXPECT_EQ(line.action, c.action) << shown;
        EXPECT_EQ(line.error, c.error) << shown;
        EXPECT_EQ(line.display, c.display) << shown;
    }
}

TEST(CommandLine, TheUsageNamesEveryOptionAndTheManual) {
    const std::string usage = UsageText("zimo", "/usr/share/zimo/zimo.html");
    EXPECT_EQ(usage.rfind("Usage: zimo [OPTION]\n", 0), 0u) << usage;
    // "-h," keeps its comma because a bare "-h" would be found inside "--help". The last entry is
    // no option but the usage's wording for the ways to dial.
    for (const char* option : {"--autostart", "--no-autostart", "--help", "-h,", "--version",
                               "-display DISPLAY", "-platform NAME", "nm, pppd or sim"}) {
        EXPECT_NE(usage.find(option), std::string::npos) << option;
    }
    EXPECT_NE(usage.find("The manual: /usr/share/zimo/zimo.html"), std::string::npos) << usage;
}

} // namespace
} // namespace zimo
