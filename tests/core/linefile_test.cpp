#include "core/linefile.h"

#include <gtest/gtest.h>

namespace zimo {
namespace {

TEST(SplitLines, BreaksAtEveryKindOfLineEnd) {
    using namespace std::string_literals;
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
        EXPECT_EQ(SplitLines(text), lines);
    }
}

TEST(JoinLines, EndsEveryLineWithCrLf) {
    EXPECT_EQ(JoinLines({"a", "", "b"}), "a\r\n\r\nb\r\n");
    EXPECT_EQ(JoinLines({}), "");
}

} // namespace
} // namespace zimo
