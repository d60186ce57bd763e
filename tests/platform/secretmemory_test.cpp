// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/secretmemory.h"

#include <QString>
#include <algorithm>
#include <gtest/gtest.h>

namespace zimo {
namespace {

bool AllZero(const char* bytes, std::size_t size) {
    return std::all_of(bytes, bytes + size, [](char c) { return c == '\0'; });
}

// Also what a longer value left behind the end of a shorter one is wiped.
TEST(WipeTextTest, ZerosTheWholeBufferInPlaceAndEmptiesTheText) {
    for (const std::string before : {"short", "a password that needs a buffer of its own"}) {
        std::string text = before;
        text = "pw";
        const char* buffer = text.data();
        const std::size_t capacity = text.capacity();
        ASSERT_NE(std::string_view(buffer, capacity).find(before.substr(3)), std::string::npos)
            << "the old value's tail is there to be wiped";
        WipeText(text);
        EXPECT_TRUE(text.empty());
        EXPECT_EQ(text.data(), buffer);
        EXPECT_TRUE(AllZero(buffer, capacity)) << before;
    }
}

// A QString's copies share its characters: wiping one wipes what they all hold.
TEST(WipeTextTest, AQStringIsWipedWithTheCopiesThatShareIt) {
    QString secret = QString::fromStdString("a-password");
    const QString copy = secret; // as a message built to hand it on holds it
    WipeText(secret);
    EXPECT_TRUE(secret.isEmpty());
    ASSERT_EQ(copy.size(), 10);
    EXPECT_TRUE(std::all_of(copy.begin(), copy.end(), [](QChar c) { return c.isNull(); }));

    QString literal = QStringLiteral("not allocated");
    WipeText(literal); // nothing to wipe, and nothing that may be written
    EXPECT_TRUE(literal.isEmpty());
}

} // namespace
} // namespace zimo
