// The guide's overlay on a small fixture layout: one overlay over the running scene, what each
// step type shows, hides, moves and scales, which touches reach the game below, and how the
// rest of the game reaches it through the guide door.
#include "screens/city/NewbieGuideLayer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "data/GuideTables.h"
#include "engine/layouts/HGListGuideDoor.h"
#include "screens/city/NewbieGuide.h"
#include "foundation/Door.h"
#include "foundation/GuideDoor.h"
#include "shell/kit/AlertDialog.h"
#include "tests/screens/city/GuideTestSupport.h"
#include "tests/support/CatalogueStandIns.h"
#include "tests/support/LogCapture.h"

namespace guide_test {
namespace {

void expectAt(tide::TDNode* node, float x, float y)
{
    ASSERT_NE(nullptr, node);
    EXPECT_NEAR(x, node->getPosition().x, 0.5f);
    EXPECT_NEAR(y, node->getPosition().y, 0.5f);
}

TEST_F(GuideTest, OneOverlayLiesOverTheRunningSceneAndTheGameKnowsItIsUp)
{
    EXPECT_FALSE(NewbieGuideLayer::isShown() || isNewbieGuideShown() || door<GuideDoor>()->isShown());
    NewbieGuideLayer* guide = NewbieGuideLayer::sharedNewbieGuideLayer();
    ASSERT_NE(nullptr, guide);
    EXPECT_EQ(guide, NewbieGuideLayer::sharedNewbieGuideLayer());
    EXPECT_EQ(scene, guide->getParent());
    EXPECT_EQ(NewbieGuideLayer::kZOrder, guide->getZOrder());
    EXPECT_TRUE(NewbieGuideLayer::isShown() && isNewbieGuideShown() && door<GuideDoor>()->isShown());
    EXPECT_EQ(std::vector<std::string>{}, guide->unboundNames());
    // No skip is offered: its holder hides as the overlay loads.
    ASSERT_NE(nullptr, guide->getSkipButton());
    EXPECT_FALSE(guide->getSkipButton()->getParent()->isVisible());
    EXPECT_EQ(NewbieGuideLayer::kSkipButtonPriority, guide->getSkipButton()->getTouchPriority());
    // Before a step shows, nothing gets through.
    tapAt(480, 320);
    EXPECT_EQ(0, catcher->caught);

    guide->removeFromParentAndCleanup(true);
    frame();
    drainPool();
    EXPECT_FALSE(NewbieGuideLayer::isShown() || isNewbieGuideShown());
    tapAt(480, 320);
    EXPECT_EQ(1, catcher->caught);
}

TEST_F(GuideTest, WithoutItsLayoutEveryGuideOperationIsHarmless)
{
    std::remove((sandbox.bundlePath() + "res/tdb/99_gaoliang.tdbi").c_str());
    tide::test::LogCapture log;
    EXPECT_EQ(nullptr, NewbieGuideLayer::sharedNewbieGuideLayer());
    GuideDoor* guide = door<GuideDoor>();
    guide->armAndShow(kGuide);
    guide->showStep(kGuide);
    guide->continueGuide(kGuide, true);
    guide->setButtonsEnabled(false);
    bool ran = false;
    runAfterGuide(kGuide, [&ran] { ran = true; });
    EXPECT_TRUE(log.contains("the layout \"99_gaoliang\" did not load")) << log.text();
    EXPECT_TRUE(ran) << "work waiting for a step that cannot show goes ahead";
    EXPECT_TRUE(guide->isArmed(kGuide));
    EXPECT_FALSE(guide->isShown());
    EXPECT_EQ(1u, scene->getChildrenCount()) << "only the test's touch catcher";
    tapAt(480, 320);
    EXPECT_EQ(1, catcher->caught);
}

TEST_F(GuideTest, AMessageStepShowsItsLinesWithOnlyANextButtonAndHoldsEveryTouch)
{
    texts["@pop_text"] = "Ahoy{n}captain";
    NewbieGuideLayer* guide = showGuide();
    ASSERT_NE(nullptr, guide);
    auto* dialog = dynamic_cast<AlertDialog*>(guide->getChildByTag(AlertDialog::kTag));
    ASSERT_NE(nullptr, dialog) << "the message goes on the overlay";
    EXPECT_EQ("Ahoy\ncaptain", std::string(dialog->getMessageLabel()->getString()));
    EXPECT_EQ(kAlertDialogModeNext, dialog->getMode());
    EXPECT_FALSE(shown(dialog->getBackground()));
    EXPECT_TRUE(shown(dialog->getNextButtonNode()));
    EXPECT_FALSE(shown(dialog->getOkButtonNode()) || shown(dialog->getCloseButtonNode()));
    EXPECT_FALSE(shown(guide->getHighLightNode()) || shown(guide->getHighLightDragNode()));
    EXPECT_FALSE(shown(hint(1)) || shown(hint(2)));

    // Shown again, the step keeps one box, whose Next would otherwise report a step twice.
    guide->showStep(kGuide);
    int boxes = 0;
    for (tide::TDObject* child : *guide->getChildren()) {
        boxes += dynamic_cast<AlertDialog*>(child) != nullptr ? 1 : 0;
    }
    EXPECT_EQ(1, boxes);

    // Even without its box the step lets nothing through.
    guide->getChildByTag(AlertDialog::kTag)->removeFromParentAndCleanup(true);
    tapAt(480, 320);
    EXPECT_EQ(0, catcher->caught);
}

TEST_F(GuideTest, ATouchStepPlacesTheFrameTheTappingHandAndTheHint)
{
    texts["@touch_text"] = "Tap the tavern";
    setProgress(kGuideName, 1);
    NewbieGuideLayer* guide = showGuide();
    ASSERT_NE(nullptr, guide);
    tide::TDNode* highlight = guide->getHighLightNode();
    EXPECT_TRUE(shown(highlight));
    expectAt(highlight, 480, 320);
    EXPECT_FLOAT_EQ(1.25f, highlight->getScale());
    EXPECT_TRUE(shown(guide->getHighLightSprite()));
    EXPECT_TRUE(shown(hand(NewbieGuideLayer::kTappingHandTag)));
    EXPECT_FLOAT_EQ(30.0f, hand(NewbieGuideLayer::kTappingHandTag)->getRotation());
    EXPECT_FALSE(shown(hand(NewbieGuideLayer::kMovingHandTag)));
    EXPECT_FALSE(shown(guide->getHighLightDragNode()));
    EXPECT_TRUE(shown(hint(NewbieGuideLayer::kTouchHintTag)));
    EXPECT_FALSE(shown(hint(NewbieGuideLayer::kDragHintTag)));
    EXPECT_EQ("Tap the tavern", hintText(NewbieGuideLayer::kTouchHintTag));
    expectAt(nodeAtPath(hint(NewbieGuideLayer::kTouchHintTag), {0}), 300, 200);

    // A box of 10 or more: frame and hand hide, the scale stays the last step's.
    setProgress(kGuideName, 3);
    guide->showStep(kGuide);
    expectAt(highlight, 100, 100);
    EXPECT_FLOAT_EQ(1.25f, highlight->getScale());
    EXPECT_FALSE(shown(guide->getHighLightSprite()));
    EXPECT_FALSE(shown(hand(NewbieGuideLayer::kTappingHandTag)));
    EXPECT_EQ("@wide_text", hintText(NewbieGuideLayer::kTouchHintTag)) << "a key without text reads as the key here";
    // ... and its touch box is ten times the frame, 1000 x 500 around (100, 100).
    tapAt(590, 340);
    EXPECT_EQ(1, catcher->caught);
    tapAt(610, 100);
    EXPECT_EQ(1, catcher->caught);
}

TEST_F(GuideTest, ADragStepStrokesOneHandFromTheBoxTowardsItsTargetAndBack)
{
    texts["@drag_text"] = "Drag the hero";
    setProgress(kGuideName, 3);  // the wide touch step first hides the frame
    NewbieGuideLayer* guide = showGuide();
    ASSERT_NE(nullptr, guide);
    setProgress(kGuideName, 2);
    guide->showStep(kGuide);
    tide::TDNode* moving = hand(NewbieGuideLayer::kMovingHandTag);
    ASSERT_NE(nullptr, moving);
    expectAt(guide->getHighLightNode(), 300, 200);
    EXPECT_FLOAT_EQ(1.0f, guide->getHighLightNode()->getScale());
    EXPECT_TRUE(shown(guide->getHighLightDragNode()));
    expectAt(guide->getHighLightDragNode(), 500, 260);
    EXPECT_FLOAT_EQ(0.8f, guide->getHighLightDragNode()->getScale());
    EXPECT_FALSE(shown(guide->getHighLightSprite())) << "a drag step leaves the frame as it was";
    EXPECT_FALSE(shown(hand(NewbieGuideLayer::kTappingHandTag)));
    EXPECT_TRUE(shown(moving));
    EXPECT_FLOAT_EQ(-15.0f, moving->getRotation());
    EXPECT_TRUE(shown(hint(NewbieGuideLayer::kDragHintTag)));
    EXPECT_FALSE(shown(hint(NewbieGuideLayer::kTouchHintTag)));
    EXPECT_EQ("Drag the hero", hintText(NewbieGuideLayer::kDragHintTag));
    expectAt(nodeAtPath(hint(NewbieGuideLayer::kDragHintTag), {0}), 400, 500);

    // From its resting place (5, -5) by (500 - 300, 260 - 200) in a second, and back in one.
    frame(0.0f);  // the stroke's first tick
    frames(2, 0.5f);
    expectAt(moving, 205, 55);
    frames(2, 0.5f);
    expectAt(moving, 5, -5);

    // Shown again mid-stroke, the hand starts over with one stroke, not two on top.
    frame(0.5f);
    guide->showStep(kGuide);
    EXPECT_EQ(1u, moving->numberOfRunningActions());
    expectAt(moving, 5, -5);
    frame(0.0f);
    frame(0.5f);
    expectAt(moving, 105, 25);

    // A touch step after it puts the moving hand away.
    setProgress(kGuideName, 1);
    guide->showStep(kGuide);
    EXPECT_FALSE(shown(moving));
    EXPECT_FALSE(shown(guide->getHighLightDragNode()));
}

TEST_F(GuideTest, OnlyTouchesBeginningInsideTheHighlightedBoxReachTheGame)
{
    setProgress(kGuideName, 1);
    NewbieGuideLayer* guide = showGuide();
    ASSERT_NE(nullptr, guide);
    // Where a finger begins, in design points: the box's own answer (true: the touch is held).
    auto holds = [guide](float x, float y) {
        tide::TDTouch touch;
        touch.setTouchInfo(0, x, static_cast<float>(tide::test::HeadlessGL::kHeight) - y);
        return guide->tdTouchBegan(&touch, nullptr);
    };
    struct Case {
        double boxSize;
        float x;
        float y;
        bool held;
    };
    // The view's conversion to design points may land a hair inside a left or lower edge, so
    // those are tried a quarter point in.
    const Case cases[] = {
        // A 100 x 50 frame at 1.25 around (480, 320): 125 x 62 from (417, 289), edges included.
        {1.25, 542.0f, 351.0f, false},
        {1.25, 542.5f, 351.0f, true},
        {1.25, 542.0f, 351.5f, true},
        {1.25, 417.25f, 289.25f, false},
        {1.25, 416.5f, 300.0f, true},
        {1.25, 480.0f, 288.5f, true},
        // At 0.58 the width is 58 in single precision (57 in double): from x 451 to 509.
        {0.58, 508.75f, 320.0f, false},
        {0.58, 509.5f, 320.0f, true},
        {0.58, 451.25f, 320.0f, false},
    };
    JsonCore::Value& touch = GuideTable[kGuideName]["steps"]["2"]["touch"];
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.boxSize) + " at " + std::to_string(c.x) + "," + std::to_string(c.y));
        touch["box_size"] = JsonCore::Value(c.boxSize);
        EXPECT_EQ(c.held, holds(c.x, c.y));
    }
    touch["box_size"] = JsonCore::Value(1.25);
    // Through the touch dispatch: inside reaches the game, outside goes nowhere.
    tapAt(480, 320);
    EXPECT_EQ(1, catcher->caught);
    tapAt(700, 320);
    EXPECT_EQ(1, catcher->caught);

    // The progress is read again at every touch: a step confirmed elsewhere counts at once.
    for (const int progress : {0, 5, 1}) {
        SCOPED_TRACE(progress);
        setProgress(kGuideName, progress);
        const int before = catcher->caught;
        tapAt(480, 320);
        EXPECT_EQ(progress, guide->progress());
        EXPECT_EQ(progress == 1 ? before + 1 : before, catcher->caught);
    }
}

TEST_F(GuideTest, TheGuideDoorLeadsEveryScreenToTheOverlay)
{
    setProgress(kGuideName, 1);
    armAndShowGuideIfUnfinished(kGuide);
    NewbieGuideLayer* guide = overlay();
    ASSERT_NE(nullptr, guide);
    EXPECT_TRUE(isGuideArmed(kGuide));
    EXPECT_EQ(kGuide, guide->guideKind());
    EXPECT_EQ(kGuideName, guide->guideName());
    EXPECT_EQ(1, guide->progress());
    EXPECT_TRUE(shown(guide->getHighLightNode()));

    // Another kind not armed shows nothing; a finished one makes no overlay of its own.
    showGuideStepIfArmed(kOtherGuide);
    EXPECT_EQ(kGuide, guide->guideKind());

    door<GuideDoor>()->setButtonsEnabled(false);
    EXPECT_FALSE(shown(guide->getHighLightNode()) || shown(guide->getArrowDirectionNode()));
    door<GuideDoor>()->setButtonsEnabled(true);
    EXPECT_TRUE(shown(guide->getHighLightNode()) && shown(guide->getArrowDirectionNode()));

    door<GuideDoor>()->runAfterStep([] {});
    EXPECT_TRUE(guide->hasStepCallback());
    EXPECT_FALSE(guide->isVisible()) << "hidden while the step's work waits for the server";

    door<GuideDoor>()->disarmAll();
    EXPECT_FALSE(door<GuideDoor>()->isArmed(kGuide));
    guide->removeFromParentAndCleanup(true);
    frame();
    drainPool();
    setProgress(kOtherGuideName, 1);
    door<GuideDoor>()->showStep(kOtherGuide);
    door<GuideDoor>()->continueGuide(kOtherGuide, true);
    EXPECT_EQ(nullptr, overlay());
}

TEST_F(GuideTest, AConversationThatDoesNotOpenLeavesTheGuideHoldingEveryTouch)
{
    tide::test::CatalogueStandIns standIns;
    standIns.withdraw("MissionDialogLayer");
    setProgress(kGuideName, 4);
    tide::test::LogCapture log;
    NewbieGuideLayer* guide = showGuide();
    ASSERT_NE(nullptr, guide);
    EXPECT_TRUE(log.contains("the conversation \"talk_1\" did not open")) << log.text();
    EXPECT_FALSE(shown(guide->getHighLightNode()) || shown(hint(1)) || shown(hint(2)));
    tapAt(480, 320);
    EXPECT_EQ(0, catcher->caught);
}

}  // namespace
}  // namespace guide_test
