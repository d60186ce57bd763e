// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/takensections.h"

#include <gtest/gtest.h>
#include <vector>

#include "platform/sharedsection.h"
#include "tests/support/otheruser.h"

namespace zimo {
namespace {

// Checks that a section name held by another user is reported once, while a free name or the
// process's own is not reported. Two callbacks collect what the checker says: one the message for
// the user, the other the trace line. Sections are made as another user through a test helper,
// then Check is called and both lists are compared. TearDown removes both names, whichever of them
// a test has used.
class TakenSectionsTest : public ::testing::Test {
protected:
    void TearDown() override {
        for (const std::string& name : {taken, other}) {
            SharedSection::Remove(name);
        }
    }
    // The process id keeps test runs that go on at the same time from meeting in one name.
    std::string taken = "/zimo-test-" + std::to_string(getpid()) + "-taken";
    std::string other = "/zimo-test-" + std::to_string(getpid()) + "-other";
    std::vector<std::string> told;
    std::vector<std::string> traced;
    // Declared after the two lists its callbacks fill, so it is built after them and destroyed
    // before them.
    TakenSections sections{[this](const std::string& m) { told.push_back(m); },
                           [this](const std::string& l) { traced.push_back(l); }};
};

TEST_F(TakenSectionsTest, EachTakenNameIsToldOnceWithItsHolder) {
    ASSERT_TRUE(test::MakeSectionAs(test::kNobody, taken));
    ASSERT_TRUE(test::MakeSectionAs(test::kNobody, other));
    EXPECT_TRUE(sections.Check(taken));
    EXPECT_TRUE(sections.Check(taken)) << "still taken, but told already";
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find(taken), std::string::npos) << told[0];
    EXPECT_NE(told[0].find("「nobody」"), std::string::npos) << told[0];
    ASSERT_EQ(traced.size(), 1u);
    EXPECT_EQ(traced[0], "{Zimo} - Shared section taken: the name " + taken +
                             " is held by another user, nobody");
    EXPECT_TRUE(sections.Check(other));
    EXPECT_EQ(told.size(), 2u);
}

TEST_F(TakenSectionsTest, AFreeOrOwnNameIsNotTold) {
    EXPECT_FALSE(sections.Check(taken));
    const auto own = SharedSection::Create(taken);
    ASSERT_TRUE(own);
    // The section is still held by own here, so the name exists but belongs to this user.
    EXPECT_FALSE(sections.Check(taken));
    EXPECT_TRUE(told.empty());
    EXPECT_TRUE(traced.empty());
}

} // namespace
} // namespace zimo
