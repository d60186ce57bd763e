// SPDX-License-Identifier: GPL-3.0-or-later
#include "tariff/scrambler.h"

#include <algorithm>
#include <gtest/gtest.h>

#include "tariff/serviceelement.h"

namespace zimo {
namespace {

// Pins the stored form of a service line: four copies of its bytes, reordered by a run of
// exchanges that UnscrambleLine undoes. Fixed strings hold the format in place, and round trips
// check the way back. UnscrambleLine hands back the first quarter even of a damaged line, while
// tunscrambler::WholeLine answers nullopt for one.
TEST(ScrambleLine, EmptyAndOneByteLines) {
    EXPECT_EQ(ScrambleLine(""), "");
    EXPECT_EQ(UnscrambleLine(""), "");
    EXPECT_EQ(ScrambleLine("x"), "xxxx");
}

// Files written with these exchanges must stay readable by every later version.
TEST(ScrambleLine, KnownStoredForms) {
    EXPECT_EQ(ScrambleLine("ab"), "bbbaaaab");
    EXPECT_EQ(ScrambleLine("zimo,user"), "omreiouozurmso,rzezi,use,iesus,zrmmi");
    EXPECT_EQ(UnscrambleLine("omreiouozurmso,rzezi,use,iesus,zrmmi"), "zimo,user");
}

TEST(ScrambleLine, RoundTripsAndStoresOnlyFourCopiesOfTheLine) {
    const std::string lines[] = {
        NewServiceTemplate,
        "My ISP,taro,pa,ss,0312345678,10,180,10,180,10,240,1,2000,3600,10,180,0,0",
        "\x83\x65\x83\x58\x83\x67,\x82\xa0", // Shift-JIS bytes
        std::string(100, 'q') + "\xff",
    };
    for (const auto& line : lines) {
        const std::string stored = ScrambleLine(line);
        EXPECT_EQ(UnscrambleLine(stored), line);
        ASSERT_EQ(stored.size(), 4 * line.size());
        std::string sortedStored = stored;
        std::string sortedCopies = line + line + line + line;
        std::sort(sortedStored.begin(), sortedStored.end());
        std::sort(sortedCopies.begin(), sortedCopies.end());
        EXPECT_EQ(sortedStored, sortedCopies);
        // The sorted comparison above would also pass for a ScrambleLine that merely repeated the
        // line; this one would not.
        EXPECT_NE(stored, line + line + line + line);
    }
}

TEST(ScrambleLine, TheExchangeCountDoesNotWrapForHugeLines) {
    // The count is 256 for each byte of the size passed, plus one: 400 * 256 + 1 = 102401. For
    // 2^26 bytes that is 2^34 + 1, which a 32-bit count would wrap to 1.
    EXPECT_EQ(ScrambleExchangeCount(400), 102401u);
    EXPECT_EQ(ScrambleExchangeCount(std::size_t{4} << 24), (std::uint64_t{1} << 34) + 1);
}

TEST(UnscrambleLine, DamagedLineGivesItsFirstQuarter) {
    // The length is divided by four and rounded down: 10 / 4 gives 2 bytes and 3 / 4 gives none.
    EXPECT_EQ(UnscrambleLine("0123456789").size(), 2u);
    EXPECT_EQ(UnscrambleLine("abc"), "");
}

// Lines of one length share their exchanges; no line takes another's bytes or verdict.
TEST(Unscrambler, TakesEachLineAsItsOwnWhateverCameBefore) {
    std::string damaged = ScrambleLine("user,zimo");
    // Picks a byte that differs from the one in place, so the line is damaged whatever
    // ScrambleLine put there.
    damaged[3] = damaged[3] == 'x' ? 'y' : 'x';
    const struct {
        std::string stored;
        std::optional<std::string> line;
    } cases[] = {
        {ScrambleLine("zimo,user"), "zimo,user"},
        {ScrambleLine("user,zimo"), "user,zimo"},
        {damaged, std::nullopt},
        {ScrambleLine("ab"), "ab"},
        {"omreiouozurmso,rzezi,use,iesus,zrmmi", "zimo,user"},
        {"abc", std::nullopt},
        {"", ""},
        {ScrambleLine("zimo,user"), "zimo,user"},
    };
    // One unscrambler takes the cases in order: three of 36 stored bytes, one of 8, then 36 again,
    // so whatever it keeps from one length must not be applied to another.
    tunscrambler unscrambler;
    for (const auto& c : cases) {
        EXPECT_EQ(unscrambler.WholeLine(c.stored), c.line) << c.stored;
    }
}

// The stored form holds four copies of the line: the three not returned are not left
// behind the end of the one that is.
TEST(ScramblerTest, TheUnscrambledLineHoldsOneCopyOfItself) {
    const std::string line = "Simulated 56K,taro,a-secret-password,,10,180,10,180,10,240,0,0";
    const std::string back = UnscrambleLine(ScrambleLine(line));
    ASSERT_EQ(back, line);
    const std::string_view buffer(back.data(), back.capacity());
    // The entry name with its comma takes 14 bytes and "taro," takes 5, so the password begins at
    // 19; a search from 20 can find only a second copy.
    EXPECT_EQ(buffer.find("a-secret-password", 0), 19u);
    EXPECT_EQ(buffer.find("a-secret-password", 20), std::string_view::npos);
}

} // namespace
} // namespace zimo
