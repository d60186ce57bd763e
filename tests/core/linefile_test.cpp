// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/linefile.h"

#include <gtest/gtest.h>

namespace zimo {
namespace {

using namespace std::string_literals;

// Pins down two ways of cutting text into lines and the joining that puts them back together. Here
// CR LF counts as one break, but LF CR as two, so "a\n\rb" has an empty line in the middle. A line
// end at the very end of the text adds no empty line after it.
TEST(SplitProfileLines, BreaksAtEveryKindOfLineEndAndStopsAtAZeroByte) {
    const std::pair<std::string, Lines> cases[] = {
        {"", {}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\nb", {"a", "b"}},
        {"a\rb\r", {"a", "b"}},
        {"a\r\n\r\nb", {"a", "", "b"}},
        {"a\n\rb", {"a", "", "b"}},
        {"a\r\nb\0c\r\nd"s, {"a", "b"}}, // a zero byte ends the text
    };
    for (const auto& [text, lines] : cases) {
        EXPECT_EQ(SplitProfileLines(text), lines);
    }
}

// A CR without an LF right after it stays in its line, so "a\r\r\nb" gives "a\r" and "b". A zero
// byte is kept like any other.
TEST(SplitLines, BreaksAtLfAndCrLfOnly) {
    const std::pair<std::string, Lines> cases[] = {
        {"", {}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\nb", {"a", "b"}},
        {"a\rb\r", {"a\rb\r"}},
        {"a\r\r\nb", {"a\r", "b"}},
        {"a\r\n\r\nb", {"a", "", "b"}},
        {"a\n\rb", {"a", "\rb"}},
        {"a\r\nb\0c\r\nd"s, {"a", "b\0c"s, "d"}},
    };
    for (const auto& [text, lines] : cases) {
        EXPECT_EQ(SplitLines(text), lines);
    }
}

// A file of CR LF lines read whole is written back byte for byte, whatever its lines hold.
TEST(SplitLines, JoinedAgainGivesBackEveryByte) {
    // Each text ends in CR LF because JoinLines puts one after the last line as well.
    const std::string texts[] = {
        "a\r\nb\0c\r\n\0\r\n"s,
        "a\rb\r\n\r\r\n\r\n"s,
        "a\r\n" + std::string(1 << 20, 'x') + "\r\nb\r\n",
    };
    for (const auto& text : texts) {
        EXPECT_EQ(JoinLines(SplitLines(text)), text);
    }
}

TEST(JoinLines, EndsEveryLineWithCrLf) {
    EXPECT_EQ(JoinLines({"a", "", "b"}), "a\r\n\r\nb\r\n");
    EXPECT_EQ(JoinLines({}), "");
}

} // namespace
} // namespace zimo
