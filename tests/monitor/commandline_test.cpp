#include "monitor/commandline.h"

#include <gtest/gtest.h>

namespace zimo {
namespace {

TEST(CommandLine, EachOptionAndWhatIsRefused) {
    using A = CommandAction;
    const struct {
        std::vector<std::string> args;
        CommandAction action;
        std::string error;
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
    };
    for (const auto& c : cases) {
        const CommandLine line = ParseCommandLine(c.args);
        std::string shown;
        for (const auto& a : c.args) {
            shown += "[" + a + "]";
        }
        EXPECT_EQ(line.action, c.action) << shown;
        EXPECT_EQ(line.error, c.error) << shown;
    }
}

TEST(CommandLine, TheUsageNamesEveryOptionAndTheManual) {
    const std::string usage = UsageText("zimo", "/usr/share/zimo/zimo.html");
    EXPECT_EQ(usage.rfind("Usage: zimo [OPTION]\n", 0), 0u) << usage;
    for (const char* option : {"--autostart", "--no-autostart", "--help", "-h,", "--version"}) {
        EXPECT_NE(usage.find(option), std::string::npos) << option;
    }
    EXPECT_NE(usage.find("The manual: /usr/share/zimo/zimo.html"), std::string::npos) << usage;
}

} // namespace
} // namespace zimo
