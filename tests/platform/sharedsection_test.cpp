// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sharedsection.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/otheruser.h"

namespace zimo {
namespace {

// Names of this test process only, so parallel runs never meet.
class SharedSectionTest : public ::testing::Test {
protected:
    std::string name = "/zimo-test-" + std::to_string(getpid()) + "-section";
    void TearDown() override { SharedSection::Remove(name); }

    // An object made behind our helpers' back, as a foreign or broken program might.
    void MakeRawObject(const std::string& bytes, off_t size) {
        const int fd = shm_open(name.c_str(), O_RDWR | O_CREAT, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(ftruncate(fd, size), 0);
        ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        close(fd);
    }
};

TEST_F(SharedSectionTest, CreatedOwnerOnlyAndReadBackByAnotherOpen) {
    const auto created = SharedSection::Create(name);
    ASSERT_TRUE(created);
    created->SetText("6291462");
    struct stat st {};
    ASSERT_EQ(stat(("/dev/shm" + name).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_size, 256);
    EXPECT_EQ(ReadSectionText(name), "6291462");

    // Both map the same memory: a change shows at once, and a shorter text leaves no
    // rest of the longer one behind.
    const auto opened = SharedSection::Open(name);
    ASSERT_TRUE(opened);
    created->SetText("12");
    EXPECT_EQ(opened->Text(), "12");
}

TEST_F(SharedSectionTest, TextsAreBoundedTo255Bytes) {
    const auto section = SharedSection::Create(name);
    ASSERT_TRUE(section);
    section->SetText(std::string(400, 'x'));
    EXPECT_EQ(section->Text(), std::string(255, 'x'));

    // A full object without any zero byte still reads as 255 bytes.
    SharedSection::Remove(name);
    MakeRawObject(std::string(256, 'y'), 256);
    EXPECT_EQ(ReadSectionText(name), std::string(255, 'y'));
}

TEST_F(SharedSectionTest, ShortOrEmptyObjectsAreReadWithinTheirSize) {
    MakeRawObject("123", 3);
    EXPECT_EQ(ReadSectionText(name), "123");
    SharedSection::Remove(name);
    MakeRawObject("", 0);
    EXPECT_EQ(ReadSectionText(name), std::nullopt);
}

TEST_F(SharedSectionTest, MissingSectionIsNothing) {
    EXPECT_EQ(SharedSection::Open(name), nullptr);
    EXPECT_EQ(ReadSectionText(name), std::nullopt);
}

TEST_F(SharedSectionTest, CreateTakesOverAStaleSectionOfTheOwnUser) {
    MakeRawObject("4711", 256);
    const auto section = SharedSection::Create(name);
    ASSERT_TRUE(section);
    EXPECT_EQ(section->Text(), "");
    struct stat st {};
    ASSERT_EQ(stat(("/dev/shm" + name).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// Our programs of one user meet under these names; another user's cannot collide.
TEST(UserSectionName, EndsWithTheNumericUserId) {
    EXPECT_EQ(UserSectionName("/ZimoHWnd"), "/ZimoHWnd." + std::to_string(getuid()));
}

TEST_F(SharedSectionTest, SectionOfAnotherUserCountsAsMissing) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "only root can give a section to another user";
    }
    MakeRawObject("4711", 256);
    ASSERT_EQ(chown(("/dev/shm" + name).c_str(), 65534, 65534), 0);
    EXPECT_EQ(SharedSection::Open(name), nullptr);
    EXPECT_EQ(ReadSectionText(name), std::nullopt);
    EXPECT_EQ(SharedSection::Create(name), nullptr);
}

// Someone else's name, however it shows itself to us: a section we may open (as root we
// may open any), one we may not, and a link. Each names its holder and none is used.
TEST_F(SharedSectionTest, ANameAnotherUserHoldsTellsWhoHoldsIt) {
    ASSERT_TRUE(test::MakeSectionAs(test::kNobody, name));
    EXPECT_EQ(SectionHeldByOtherUser(name), "nobody");
    EXPECT_EQ(SharedSection::Create(name), nullptr);
    const int strangerSees = test::RunAsUser(test::kStranger, [&] {
        return SectionHeldByOtherUser(name) == std::optional<std::string>("nobody") ? 0 : 1;
    });
    EXPECT_EQ(strangerSees, 0) << "a section that user may not even open";
    SharedSection::Remove(name);

    const std::string target = "/dev/shm" + name + "-target";
    ASSERT_EQ(test::RunAsUser(test::kNobody,
                              [&] { return symlink(target.c_str(), ("/dev/shm" + name).c_str()); }),
              0);
    EXPECT_EQ(SectionHeldByOtherUser(name), "nobody");
    EXPECT_EQ(SharedSection::Create(name), nullptr);
    EXPECT_EQ(access(target.c_str(), F_OK), -1) << "the link was followed";
}

TEST_F(SharedSectionTest, AFreeNameOrOneOfOurOwnHasNoOtherHolder) {
    EXPECT_EQ(SectionHeldByOtherUser(name), std::nullopt);
    const auto own = SharedSection::Create(name);
    ASSERT_TRUE(own);
    EXPECT_EQ(SectionHeldByOtherUser(name), std::nullopt);
}

} // namespace
} // namespace zimo
