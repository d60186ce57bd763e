// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/fileproblems.h"

#include <gtest/gtest.h>

namespace zimo {
namespace {

// Checks when FileProblems speaks up about a file and when it stays silent. Its two callbacks
// append to vectors here, one for messages to the user and one for trace lines, so each test can
// compare what was said with the calls it made. The silence is kept per path, and a successful
// write ends it.
class FileProblemsTest : public ::testing::Test {
protected:
    std::vector<std::string> told;
    std::vector<std::string> traced;
    // Declared after the vectors, because the callbacks reach them through this: members are built
    // in order and destroyed in reverse.
    FileProblems problems{[this](const std::string& m) { told.push_back(m); },
                          [this](const std::string& l) { traced.push_back(l); }};
};

TEST_F(FileProblemsTest, AFailingFileIsToldOnceUntilItWorksAgain) {
    EXPECT_FALSE(problems.Written("/p/a", WriteError("cannot write /p/a: No space")));
    EXPECT_FALSE(problems.Written("/p/a", WriteError("cannot write /p/a: No space")));
    EXPECT_FALSE(problems.Written("/p/b", WriteError("cannot write /p/b: No space")));
    ASSERT_EQ(told.size(), 2u);
    EXPECT_NE(told[0].find("cannot write /p/a: No space"), std::string::npos);
    // rfind with position 0 can match only at the start, so this checks the prefix of the message.
    EXPECT_EQ(told[0].rfind("このファイルを保存できませんでした。", 0), 0u) << told[0];
    // A WriteError without text means the write succeeded. That clears the path, so the next
    // failure is told again as the third message.
    EXPECT_TRUE(problems.Written("/p/a", WriteError()));
    EXPECT_FALSE(problems.Written("/p/a", WriteError("cannot write /p/a: No space")));
    EXPECT_EQ(told.size(), 3u);
    // Four failed writes leave three trace lines: the repeat for /p/a is left out of the trace
    // too.
    EXPECT_EQ(traced,
              (std::vector<std::string>{"{Zimo} - Save failed: cannot write /p/a: No space",
                                        "{Zimo} - Save failed: cannot write /p/b: No space",
                                        "{Zimo} - Save failed: cannot write /p/a: No space"}));
}

// Its saves are refused on purpose; the user has already heard why.
TEST_F(FileProblemsTest, AnUnreadableFileIsToldOnceAndItsRefusedSavesNotAtAll) {
    problems.Unreadable("/p/a", "cannot read /p/a: Input/output error");
    problems.Unreadable("/p/a", "cannot read /p/a: Input/output error");
    EXPECT_FALSE(problems.Written("/p/a", WriteError("not saved")));
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("cannot read /p/a: Input/output error"), std::string::npos);
    EXPECT_EQ(told[0].rfind("このファイルを読み込めませんでした。", 0), 0u) << told[0];
    EXPECT_EQ(traced, (std::vector<std::string>{
                          "{Zimo} - Unreadable file: cannot read /p/a: Input/output error"}));
}

TEST_F(FileProblemsTest, AnUntrustedFileIsToldOnce) {
    problems.Untrusted("/p/a may be written by other users");
    problems.Untrusted("/p/a may be written by other users");
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("/p/a may be written by other users"), std::string::npos);
    EXPECT_EQ(told[0].rfind("Zimoのこのファイルは他のユーザーが変更できるため", 0), 0u) << told[0];
    EXPECT_EQ(traced, (std::vector<std::string>{
                          "{Zimo} - Untrusted file: /p/a may be written by other users"}));
}

} // namespace
} // namespace zimo
