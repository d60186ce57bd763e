// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/tracechannel.h"

#include <gtest/gtest.h>

#include "core/peerprotocol.h"
#include "core/publishedwindow.h"
#include "tests/support/x11desktop.h"

namespace zimo {
namespace {

// A stand-in viewer made of real windows on a connection of the test's: its window and
// twelve slots, published in the viewer's sections. It takes nothing by itself, so the
// test decides when a slot is emptied.
class TraceChannelTest : public ::testing::Test {
protected:
    void SetUp() override {
        ZIMO_REQUIRE_DISPLAY();
        ASSERT_TRUE(viewer.connected());
        sender = XcbWindowSystem::Connect();
        ASSERT_TRUE(sender);
        AttachTraceChannel(sender.get());
    }
    void TearDown() override {
        AttachTraceChannel(nullptr);
        SharedSection::Remove(ViewerWindowSection());
        SharedSection::Remove(ViewerSlotsSection());
    }

    void PublishViewer() {
        viewerWindow = viewer.windows().CreateHiddenWindow();
        std::string handles;
        for (int i = 0; i < kTraceSlots; ++i) {
            slots[i] = viewer.windows().CreateHiddenWindow();
            handles += (i == 0 ? "" : ",") + std::to_string(slots[i]);
        }
        PublishSections(std::to_string(viewerWindow), handles);
    }
    void PublishSections(const std::string& window, const std::string& slotHandles) {
        windowSection = SharedSection::Create(ViewerWindowSection());
        slotsSection = SharedSection::Create(ViewerSlotsSection());
        windowSection->SetText(window);
        slotsSection->SetText(slotHandles);
    }
    std::string Slot(int i) { return viewer.windows().WindowText(slots[i]); }

    // The messages that arrive before one the test posts itself through the sender's
    // connection: the server keeps one client's requests in order, so whatever the
    // channel posted comes first.
    std::vector<PostedMessage> MessagesSoFar() {
        sender->PostMessage(viewerWindow, 0, 0, 0);
        std::vector<PostedMessage> messages;
        while (auto message = viewer.NextMessage()) {
            if (message->number == 0) {
                break;
            }
            messages.push_back(*message);
        }
        return messages;
    }

    test::TestDesktop viewer;
    std::unique_ptr<XcbWindowSystem> sender;
    WindowId viewerWindow = 0;
    std::array<WindowId, kTraceSlots> slots{};
    std::unique_ptr<SharedSection> windowSection;
    std::unique_ptr<SharedSection> slotsSection;
};

TEST_F(TraceChannelTest, FirstLineTakesSlotZeroAndASecondOneSlotOne) {
    PublishViewer();
    RefreshTraceChannel();
    EXPECT_EQ(CurrentTraceChannel().viewer, viewerWindow);
    EXPECT_EQ(CurrentTraceChannel().slotWindows, slots);

    SendTrace("{Zimo} - Boot up");
    SendTrace("{Ras Controler} - Request Connection");
    EXPECT_EQ(Slot(0), "{Zimo} - Boot up");
    EXPECT_EQ(Slot(1), "{Ras Controler} - Request Connection");
    const auto messages = MessagesSoFar();
    ASSERT_EQ(messages.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        test::ExpectMessage(messages[i], viewerWindow, 1693, i, 0);
    }

    // Once the viewer has emptied slot 0, the next line goes there again.
    viewer.windows().SetWindowText(slots[0], "");
    SendTrace("{Zimo} - Terminated");
    EXPECT_EQ(Slot(0), "{Zimo} - Terminated");
    ASSERT_EQ(MessagesSoFar().size(), 1u);
}

TEST_F(TraceChannelTest, WithTwelveBusySlotsTheThirteenthLineIsDropped) {
    PublishViewer();
    RefreshTraceChannel();
    for (int i = 0; i <= kTraceSlots; ++i) {
        SendTrace("{Zimo} - line " + std::to_string(i));
    }
    const auto messages = MessagesSoFar();
    ASSERT_EQ(messages.size(), static_cast<std::size_t>(kTraceSlots));
    for (int i = 0; i < kTraceSlots; ++i) {
        EXPECT_EQ(messages[i].wParam, i);
        EXPECT_EQ(Slot(i), "{Zimo} - line " + std::to_string(i)) << "no slot is overwritten";
    }
}

TEST_F(TraceChannelTest, WithoutARunningViewerNothingIsWritten) {
    // No sections at all: the handles stay 0 and the line goes nowhere.
    RefreshTraceChannel();
    EXPECT_EQ(CurrentTraceChannel().viewer, 0);
    SendTrace("{Zimo} - Boot up");

    // A viewer that has ended leaves its sections naming windows that are gone.
    PublishViewer();
    RefreshTraceChannel();
    viewer.windows().DestroyWindow(viewerWindow);
    SendTrace("{Zimo} - Boot up");
    EXPECT_EQ(Slot(0), "");
}

TEST_F(TraceChannelTest, TextsThatAreNoNumberGiveMinusOne) {
    PublishSections("abc", "12,x,,7, 5");
    RefreshTraceChannel();
    const TraceChannelState state = CurrentTraceChannel();
    EXPECT_EQ(state.viewer, -1);
    const std::array<WindowId, kTraceSlots> expected{12, -1, -1, 7, -1, -1, -1, -1, -1, -1, -1, -1};
    EXPECT_EQ(state.slotWindows, expected);
    SendTrace("{Zimo} - Boot up"); // -1 names no window: nothing happens
}

TEST_F(TraceChannelTest, MissingSectionsLeaveTheHandlesAsTheyWere) {
    PublishSections("4711", "1,2,3");
    RefreshTraceChannel();
    SharedSection::Remove(ViewerWindowSection());
    SharedSection::Remove(ViewerSlotsSection());
    windowSection.reset();
    slotsSection.reset();
    RefreshTraceChannel();
    EXPECT_EQ(CurrentTraceChannel().viewer, 4711);
    EXPECT_EQ(CurrentTraceChannel().slotWindows[2], 3);
}

TEST_F(TraceChannelTest, SlotThatNamesNoWindowIsPassedOver) {
    PublishViewer();
    viewer.windows().DestroyWindow(slots[0]);
    RefreshTraceChannel();
    SendTrace("{Zimo} - Boot up");
    EXPECT_EQ(Slot(1), "{Zimo} - Boot up");
    const auto messages = MessagesSoFar();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].wParam, 1);
}

} // namespace
} // namespace zimo
