// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/text.h"

#include <gtest/gtest.h>

namespace zimo {
namespace {

// Runs the text helpers over tables of inputs and expected results: digit grouping, field
// splitting, clock parts, cutting, strict integer parsing and saturating addition. The helpers
// share no state, so the tests can run in any order. Most of the cases sit at edges, such as empty
// text, a lone minus sign or the last number that fits. Failure messages carry the input, which
// tells the rows of a table apart.
TEST(GroupDigits, PutsCommasBetweenGroupsOfThreeFromTheRight) {
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"5", "5"},
        {"999", "999"},
        {"1000", "1,000"},
        {"100000", "100,000"},
        {"1234567", "1,234,567"},
        {"57600", "57,600"},
        {"-5", "-5"},
        {"-123", "-123"},
        {"-1234", "-1,234"},
        {"-123456", "-123,456"},
        {"-1234567", "-1,234,567"},
    };
    for (const auto& [in, out] : cases) {
        EXPECT_EQ(GroupDigits(in), out) << in;
    }
}

// Copies only the first count entries, because the array has a fixed size and what lies beyond the
// count is not part of the result. The count goes out separately so that a test can check it
// against the expected parts.
std::vector<std::string> Split(const std::string& s, char sep, int maximum, int& count) {
    FieldArray parts;
    count = SplitFields(s, sep, maximum, parts);
    return {parts.begin(), parts.begin() + count};
}

TEST(SplitFields, CountsPartsAndKeepsEmptyOnes) {
    struct Case {
        std::string in;
        int maximum;
        std::vector<std::string> parts;
    };
    // The maximum is the number of separators that are honoured, and -1 sets no such limit. With
    // 1, "x,y,z" gives "x" and "y"; the rest is dropped, not joined to the last part.
    const Case cases[] = {
        {"a", -1, {"a"}},
        {"", -1, {""}},
        {"a,,b", -1, {"a", "", "b"}},
        {"a,b,", -1, {"a", "b", ""}},
        {"x,y,z", 1, {"x", "y"}},
        {"x,y,z", 0, {"x"}},
    };
    for (const auto& c : cases) {
        int count = 0;
        EXPECT_EQ(Split(c.in, ',', c.maximum, count), c.parts) << c.in;
        EXPECT_EQ(count, static_cast<int>(c.parts.size())) << c.in;
    }
}

TEST(SplitFields, StopsAfterTwentyFourParts) {
    std::string line;
    for (int i = 0; i < 30; ++i) {
        line += (i ? "," : "") + std::to_string(i);
    }
    FieldArray parts;
    EXPECT_EQ(SplitFields(line, ',', -1, parts), 24);
    EXPECT_EQ(parts[22], "22");
    EXPECT_EQ(parts[23], "23"); // fields 24 to 29 are lost
}

TEST(SplitFields, LeavesPartsAfterTheLastUntouched) {
    FieldArray parts;
    // A caller that reuses an array must go by the returned count, since old text stays in the
    // later entries.
    parts[2] = "kept";
    EXPECT_EQ(SplitFields("a,b", ',', -1, parts), 2);
    EXPECT_EQ(parts[2], "kept");
}

TEST(FieldOf, PicksOneFieldOrEmpty) {
    EXPECT_EQ(FieldOf("x,y,z", 1), "y");
    EXPECT_EQ(FieldOf("x,y,z", 2), "z");
    EXPECT_EQ(FieldOf("x,y,z", 5), "");
    EXPECT_EQ(FieldOf("whole", 0), "whole");
    // The highest index a split can fill is 23, so 24 must give an empty text and not read past
    // the array.
    EXPECT_EQ(FieldOf("x,y", 24), "");
}

TEST(SecondsToClock, SplitsIntoPaddedParts) {
    struct Case {
        long long seconds;
        const char* h;
        const char* m;
        const char* s;
    };
    // 3725 is 1 * 3600 + 2 * 60 + 5, hence "1", "02", "05". Hours are neither padded nor turned
    // into days: 360000 seconds give "100".
    const Case cases[] = {{0, "0", "00", "00"},      {59, "0", "00", "59"},
                          {3600, "1", "00", "00"},   {3725, "1", "02", "05"},
                          {86399, "23", "59", "59"}, {360000, "100", "00", "00"}};
    for (const auto& c : cases) {
        const ClockText t = SecondsToClock(c.seconds);
        EXPECT_EQ(t.hours, c.h) << c.seconds;
        EXPECT_EQ(t.minutes, c.m) << c.seconds;
        EXPECT_EQ(t.seconds, c.s) << c.seconds;
    }
}

TEST(LeftRightText, CutOrKeepWhole) {
    EXPECT_EQ(LeftText("Iria 1.0", 4), "Iria");
    EXPECT_EQ(RightText("Iria 1.0", 3), "1.0");
    EXPECT_EQ(LeftText("abc", 0), "");
    EXPECT_EQ(RightText("abc", -1), "");
    EXPECT_EQ(LeftText("abc", 10), "abc");
    EXPECT_EQ(RightText("abc", 10), "abc");
}

TEST(ParseInt32, AcceptsOnlyMinusAndDigitsInRange) {
    const std::pair<const char*, bool> cases[] = {
        {"0", true},   {"-5", true},          {"2147483647", true}, {"-2147483648", true},
        {"", false},   {"-", false},          {"12ab", false},      {"+5", false},
        {" 5", false}, {"2147483648", false}, {"1.5", false},
    };
    for (const auto& [text, ok] : cases) {
        // 42 marks the variable as untouched: a refused text must leave the caller's value as it
        // was.
        int value = 42;
        EXPECT_EQ(ParseInt32(text, value), ok) << text;
        if (!ok) {
            EXPECT_EQ(value, 42) << text;
        }
    }
    int value = 0;
    ASSERT_TRUE(ParseInt32("-5", value));
    EXPECT_EQ(value, -5);
}

TEST(ParseInt64, AcceptsOnlyMinusAndDigitsInRange) {
    const std::pair<const char*, bool> cases[] = {
        {"0", true},
        {"2147483648", true},
        {"9223372036854775807", true},
        {"-9223372036854775808", true},
        {"9223372036854775808", false},
        {"-9223372036854775809", false},
        {"99999999999999999999", false},
        {"", false},
        {"-", false},
        {"12ab", false},
        {"+5", false},
        {" 5", false},
        {"5 ", false},
    };
    for (const auto& [text, ok] : cases) {
        std::int64_t value = 42;
        EXPECT_EQ(ParseInt64(text, value), ok) << text;
        if (!ok) {
            EXPECT_EQ(value, 42) << text;
        }
    }
    std::int64_t value = 0;
    ASSERT_TRUE(ParseInt64("-3000000000", value));
    // This lies below the 32-bit range, so a result cut to an int on the way would show.
    EXPECT_EQ(value, -3000000000);
}

TEST(SaturatingAdd, HoldsAtTheLimits) {
    // The sum passes the 32-bit limit and must not be held there; only the 64-bit limits count.
    EXPECT_EQ(SaturatingAdd(2147483647, 1), 2147483648);
    EXPECT_EQ(SaturatingAdd(INT64_MAX - 1, 5), INT64_MAX);
    EXPECT_EQ(SaturatingAdd(INT64_MIN + 1, -5), INT64_MIN);
    // A value at the limit is an ordinary number and comes down again when a negative one is
    // added.
    EXPECT_EQ(SaturatingAdd(INT64_MAX, -5), INT64_MAX - 5);
}

} // namespace
} // namespace zimo
