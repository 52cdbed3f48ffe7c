// One pop-up over a screen of the headless scene, from written layouts: opened with the screen
// as owner, closed through "out" while the closing count keeps buttons waiting, closed at once
// without "out", and a screen that goes while its pop-up runs "out".
#include "shell/kit/PopupSlot.h"

#include <gtest/gtest.h>

#include "engine/layouts/TDBAnimationManager.h"
#include "tests/shell/KitTestSupport.h"
#include "tests/support/LogCapture.h"

using tide::TDNode;

namespace {

// The lengths decide how far the tests step time: 0.6 s runs past the 0.5 s "in", 0.3 s past the
// 0.25 s "out". The root's tag 40 lets a test look for the pop-up among the screen's children
// after it has gone.
const char kResultPopup[] = R"({"sequences": [
    {"name": "in", "duration": 0.5, "sounds": [{"time": 0, "file": "popup_in.mp3"}]},
    {"name": "out", "duration": 0.25, "sounds": [{"time": 0, "file": "popup_out.mp3"}]}],
  "root": {"class": "TDLayer", "properties": {"tag": 40}}})";

class PopupSlotTest : public tide::test::KitTest {
protected:
    void SetUp() override
    {
        KitTest::SetUp();
        writeLayout("result_popup", kResultPopup);
        writeLayout("plain_popup", R"({"root": {"class": "TDLayer"}})");
        slot = PopupSlot::attach(screen);
        ASSERT_NE(nullptr, slot);
        slot->setOnClosed([this] { ++closed; });
    }

    PopupSlot* slot = nullptr;
    int closed = 0;
};

TEST_F(PopupSlotTest, APopupClosesThroughOutAndButtonsWaitMeanwhile)
{
    TDNode* popup = slot->open("result_popup", 100);
    ASSERT_NE(nullptr, popup);
    EXPECT_EQ(screen, popup->getParent());
    EXPECT_EQ(100, popup->getZOrder());
    ASSERT_NE(nullptr, slot->timelines());
    slot->timelines()->runAnimationsForSequenceNamed("in");
    frame(0.6f);

    EXPECT_TRUE(slot->close());
    EXPECT_TRUE(slot->isClosing());
    EXPECT_TRUE(slot->isOpen()) << "on the screen until its out has run";
    EXPECT_FALSE(slot->close()) << "a second tap does not close again";
    tide::test::LogCapture log;
    EXPECT_EQ(nullptr, slot->open("plain_popup"));
    EXPECT_TRUE(log.contains("pop-up: one is closing; 'plain_popup' is not opened")) << log.text();
    frame();
    // This step alone is longer than the 0.25 s "out", so the close has to be finished after it.
    frame(0.3f);
    EXPECT_FALSE(slot->isClosing());
    EXPECT_FALSE(slot->isOpen());
    EXPECT_EQ(nullptr, screen->getChildByTag(40));
    EXPECT_EQ(1, closed);
    // One entry for "out" also shows that the refused second close() did not start the sequence
    // again.
    EXPECT_EQ((std::vector<std::string>{"popup_in.mp3", "popup_out.mp3"}), audio.played);
    EXPECT_FALSE(slot->close()) << "nothing left to close";
}

TEST_F(PopupSlotTest, WithoutOutAPopupClosesAtOnceAndANewOneReplacesTheOld)
{
    TDNode* first = slot->open("result_popup");
    TDNode* second = slot->open("plain_popup");
    ASSERT_NE(nullptr, second);
    EXPECT_EQ(nullptr, first->getParent()) << "one pop-up at a time";
    EXPECT_EQ(second, slot->popup());
    EXPECT_TRUE(slot->close());
    EXPECT_FALSE(slot->isOpen());
    EXPECT_FALSE(slot->isClosing());
    // Two pop-ups have gone by now, yet the callback ran once: the replacement and the close
    // together give a single count.
    EXPECT_EQ(1, closed);
    EXPECT_EQ(nullptr, slot->open("missing_popup"));
    EXPECT_FALSE(slot->isOpen());
}

TEST_F(PopupSlotTest, AScreenThatGoesWhileItsPopupRunsOutIsNotCalled)
{
    slot->open("result_popup");
    slot->close();
    // Weak references are taken before the removal because the raw pointers must not be read once
    // the pool is drained.
    tide::TDWeakRef watchedScreen(screen);
    tide::TDWeakRef watchedSlot(slot);
    screen->removeFromParentAndCleanup(true);
    drainPool();
    EXPECT_TRUE(watchedScreen.expired());
    EXPECT_TRUE(watchedSlot.expired()) << "no timeline keeps the slot alive";
    // Three steps of 0.3 s make 0.9 s, well past the 0.25 s "out", so a callback left behind by
    // the closing pop-up would have counted by now.
    frames(3, 0.3f);
    EXPECT_EQ(0, closed);
    EXPECT_EQ(nullptr, PopupSlot::attach(nullptr));
}

}  // namespace
