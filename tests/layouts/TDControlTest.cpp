/*
 * Checks the base control: how it sends events to registered targets, its state flags, its touch
 * geometry and priority, and the rectangle union helper. A pair of target and action is registered
 * under a mask of event bits; a send takes its own mask apart and calls the pairs of each bit, and
 * the recorder writes each call down as a name and the bit's number, such as "first:32". The touch
 * tests place controls in a shown scene, where a catcher behind counts the touches that nothing in
 * front claimed.
 */
#include "engine/layouts/TDControl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/layouts/TDInvocation.h"
#include "engine/render/TDSprite.h"
#include "tests/layouts/ControlTestSupport.h"

namespace tide::test {
namespace {

using namespace extension;

// A bare control, as the button and the slider start.
TDControl* plainControl()
{
    // The reference from new goes to the autorelease pool, so tests don't release this control
    // themselves.
    TDControl* control = new TDControl();
    EXPECT_TRUE(control->init());
    control->autorelease();
    return control;
}

class TDControlTest : public ControlTest {};

TEST_F(TDControlTest, EventsAreSentBitByBitFromTheLowestThenInTheOrderTheirPairsWereAdded)
{
    TDControl* control = plainControl();
    // Added first, but for bit 32, so its call still comes after those for bit 1.
    control->addTargetWithActionForControlEvents(recorder, tdcontrol_selector(ControlRecorder::onSecond),
                                                 kTDControlEventTouchUpInside);
    control->addTargetWithActionForControlEvents(recorder, tdcontrol_selector(ControlRecorder::onFirst),
                                                 kTDControlEventTouchDown | kTDControlEventTouchUpInside);
    // The same pair twice is called twice.
    control->addTargetWithActionForControlEvents(recorder, tdcontrol_selector(ControlRecorder::onFirst),
                                                 kTDControlEventTouchDown);
    // Bit 1 is sent first and calls onFirst twice, once for each pair; bit 32 then calls onSecond
    // before onFirst, as they were added. The order in which the mask is written here has no
    // effect.
    control->sendActionsForControlEvents(kTDControlEventTouchUpInside | kTDControlEventTouchDown);
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"first:1", "first:1", "second:32", "first:32"}));
    EXPECT_EQ(recorder->senders, (std::vector<TDObject*>(4, control)));

    // Every one of the nine bits is sent, none beyond.
    recorder->calls.clear();
    // The mask 0xFFFF registers onSecond for more bits than there are events. Value changed is
    // 256, the ninth bit, and 0x200 is the tenth, so the send below makes one call and not two.
    control->addTargetWithActionForControlEvents(recorder, tdcontrol_selector(ControlRecorder::onSecond), 0xFFFF);
    control->sendActionsForControlEvents(kTDControlEventValueChanged | 0x200);
    EXPECT_EQ(recorder->calls, std::vector<std::string>{"second:256"});
}

TEST_F(TDControlTest, RemovingTakesThePairsThatMatchOrEmptiesTheList)
{
    TDControl* control = plainControl();
    ControlRecorder* other = new ControlRecorder();
    // Touch down is 1 and touch cancel is 128, so each pair added with this mask can be removed
    // from one event and stay under the other.
    const TDControlEvent both = kTDControlEventTouchDown | kTDControlEventTouchCancel;
    control->addTargetWithActionForControlEvents(recorder, tdcontrol_selector(ControlRecorder::onFirst), both);
    control->addTargetWithActionForControlEvents(recorder, tdcontrol_selector(ControlRecorder::onSecond), both);
    control->addTargetWithActionForControlEvents(other, tdcontrol_selector(ControlRecorder::onFirst), both);

    // Target, action and event must all match: the recorder's other action and the other target's
    // same action stay, and so does this pair under touch cancel.
    control->removeTargetWithActionForControlEvents(recorder, tdcontrol_selector(ControlRecorder::onFirst),
                                                    kTDControlEventTouchDown);
    control->sendActionsForControlEvents(kTDControlEventTouchDown);
    EXPECT_EQ(recorder->calls, std::vector<std::string>{"second:1"});
    EXPECT_EQ(other->calls, std::vector<std::string>{"first:1"});

    // A target alone takes all its pairs; an action alone those of every target.
    recorder->calls.clear();
    other->calls.clear();
    // A null action matches whatever the target registered, here both onFirst and onSecond under
    // touch cancel.
    control->removeTargetWithActionForControlEvents(recorder, nullptr, kTDControlEventTouchCancel);
    control->sendActionsForControlEvents(kTDControlEventTouchCancel);
    EXPECT_TRUE(recorder->calls.empty());
    EXPECT_EQ(other->calls, std::vector<std::string>{"first:128"});
    // A null target matches the action on whichever object it was registered with.
    control->removeTargetWithActionForControlEvents(nullptr, tdcontrol_selector(ControlRecorder::onFirst),
                                                    kTDControlEventTouchCancel);
    other->calls.clear();
    control->sendActionsForControlEvents(kTDControlEventTouchCancel);
    EXPECT_TRUE(other->calls.empty());

    // Neither empties each event named.
    control->addTargetWithActionForControlEvents(other, tdcontrol_selector(ControlRecorder::onFirst), both);
    // Touch down still holds pairs from the start of the test, so this clears older pairs as well
    // as the one just added.
    control->removeTargetWithActionForControlEvents(nullptr, nullptr, both);
    control->sendActionsForControlEvents(both);
    EXPECT_TRUE(recorder->calls.empty());
    EXPECT_TRUE(other->calls.empty());
    // This recorder was made with new here and has no fixture to release it.
    other->release();
}

TEST_F(TDControlTest, ATargetThatIsGoneIsNotCalled)
{
    TDControl* control = plainControl();
    ControlRecorder* gone = new ControlRecorder();
    control->addTargetWithActionForControlEvents(gone, tdcontrol_selector(ControlRecorder::onFirst),
                                                 kTDControlEventTouchDown);
    control->addTargetWithActionForControlEvents(recorder, tdcontrol_selector(ControlRecorder::onFirst),
                                                 kTDControlEventTouchDown);
    // Drops the test's reference while the pair is still registered. The send must pass over this
    // pair and go on to the next, which belongs to the live recorder.
    gone->release();
    control->sendActionsForControlEvents(kTDControlEventTouchDown);
    EXPECT_EQ(recorder->calls, std::vector<std::string>{"first:1"});

    // An invocation built without a target keeps its event, but invoking it calls nothing, so the
    // recorder's count stays at 1.
    TDInvocation* invocation =
        TDInvocation::create(nullptr, tdcontrol_selector(ControlRecorder::onFirst), kTDControlEventTouchDown);
    invocation->invoke(control);
    EXPECT_EQ(invocation->getControlEvent(), kTDControlEventTouchDown);
    EXPECT_EQ(recorder->calls.size(), 1u);
}

TEST_F(TDControlTest, APairIsFoundForAnyOfItsEventsUntilItIsRemoved)
{
    TDControl* control = plainControl();
    const SEL_TDControlHandler first = tdcontrol_selector(ControlRecorder::onFirst);
    const SEL_TDControlHandler second = tdcontrol_selector(ControlRecorder::onSecond);
    EXPECT_FALSE(control->hasTargetWithAction(recorder, first));
    // Registered under the last of the nine events, so the search has to go through them all to
    // find it.
    control->addTargetWithActionForControlEvents(recorder, first, kTDControlEventValueChanged);
    // Leaves behind a pair with onSecond whose target is gone. A search with a null target and
    // onSecond must not take that pair for a match.
    ControlRecorder* gone = new ControlRecorder();
    control->addTargetWithActionForControlEvents(gone, second, kTDControlEventTouchDown);
    gone->release();
    struct Case {
        const char* what;
        TDObject* target;
        SEL_TDControlHandler action;
        bool found;
    };
    // The text in each case is printed with a failure, which tells which of the four searches went
    // wrong.
    for (const Case& c :
         {Case{"the pair, on the last event", recorder, first, true},
          Case{"another action of the target", recorder, second, false}, Case{"another target", control, first, false},
          Case{"no target: not the pair whose target is gone", nullptr, second, false}}) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.found, control->hasTargetWithAction(c.target, c.action));
    }
    control->removeTargetWithActionForControlEvents(recorder, first, kTDControlEventValueChanged);
    EXPECT_FALSE(control->hasTargetWithAction(recorder, first));
}

TEST_F(TDControlTest, AnActionThatClosesTheControlsScreenLeavesTheRestOfTheSendIntact)
{
    TDNode* screen = TDNode::create();
    show(screen);
    TDControl* control = new TDControl();
    control->init();
    screen->addChild(control);
    control->release();  // the screen holds it alone
    // Both actions run the hook below, so this flag keeps the second call from removing the
    // control again.
    bool closed = false;
    recorder->then = [&](TDObject*, TDControlEvent) {
        if (!closed) {
            closed = true;
            // Takes away the screen's reference, the last one outside the send itself. The send
            // must keep the control and its list of pairs alive until the second action has been
            // called.
            screen->removeChild(control, true);
        }
    };
    control->addTargetWithActionForControlEvents(recorder, tdcontrol_selector(ControlRecorder::onFirst),
                                                 kTDControlEventTouchUpInside);
    control->addTargetWithActionForControlEvents(recorder, tdcontrol_selector(ControlRecorder::onSecond),
                                                 kTDControlEventTouchUpInside);
    // The control may be destroyed once this returns, so the checks below use the recorder and the
    // screen and leave the control pointer alone.
    control->sendActionsForControlEvents(kTDControlEventTouchUpInside);
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"first:32", "second:32"}));
    EXPECT_EQ(screen->getChildrenCount(), 0u);
}

TEST_F(TDControlTest, StatesFollowTheFlags)
{
    TDControl* control = plainControl();
    EXPECT_EQ(control->getState(), kTDControlStateNormal);
    EXPECT_TRUE(control->isEnabled());
    EXPECT_FALSE(control->isSelected());
    EXPECT_FALSE(control->isHighlighted());
    EXPECT_EQ(control->getTouchPriority(), 0);

    control->setHighlighted(true);
    // Disabling sets the state but leaves the highlighted flag as it was. Enabling then gives the
    // normal state, not a highlighted one, although the flag still reads true.
    control->setEnabled(false);
    EXPECT_EQ(control->getState(), kTDControlStateDisabled);
    control->setEnabled(true);
    EXPECT_EQ(control->getState(), kTDControlStateNormal);
    EXPECT_TRUE(control->isHighlighted());
    control->setSelected(true);
    EXPECT_TRUE(control->isSelected());
}

TEST_F(TDControlTest, VisibleParentsAreAskedUpToTheRoot)
{
    TDNode* grandparent = TDNode::create();
    TDNode* parent = TDNode::create();
    TDControl* control = plainControl();
    grandparent->addChild(parent);
    parent->addChild(control);
    // The control's own visibility is not part of the question, so hiding it changes nothing.
    control->setVisible(false);
    EXPECT_TRUE(control->hasVisibleParents());
    // The direct parent stays visible, so the answer turns false only if the search climbs past
    // it.
    grandparent->setVisible(false);
    EXPECT_FALSE(control->hasVisibleParents());
}

TEST_F(TDControlTest, TouchesAreInsideTheBoundingBoxInTheParentsSpace)
{
    TDNode* parent = TDNode::create();
    parent->setPosition(TDPoint(100, 100));
    parent->setScale(2);
    TDControl* control = plainControl();
    // Without this the position would ignore the anchor point set below.
    control->setIgnoreAnchorPointForPosition(false);
    control->setContentSize(TDSize(40, 20));
    control->setAnchorPoint(TDPoint(0, 0));
    control->setPosition(TDPoint(10, 10));
    parent->addChild(control);
    show(parent);

    TDTouch* touch = new TDTouch();
    // The parent doubles: the control covers (120, 120) to (200, 160) on the screen.
    const struct {
        float x, y;
        bool inside;
    } cases[] = {{121, 121, true}, {199, 159, true}, {119, 130, false}, {150, 161, false}, {201, 130, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        // Touches measure y down from the top of the window and the cases measure it up from the
        // bottom, hence the subtraction.
        touch->setTouchInfo(1, c.x, static_cast<float>(HeadlessGL::kHeight) - c.y);
        EXPECT_EQ(control->isTouchInside(touch), c.inside);
    }
    // Screen (140, 130) less the parent's (100, 100), halved by its scale, is (20, 15) in the
    // parent; less the control's (10, 10) that leaves (10, 5).
    touch->setTouchInfo(1, 140, static_cast<float>(HeadlessGL::kHeight) - 130);
    const TDPoint location = control->getTouchLocation(touch);
    EXPECT_NEAR(location.x, 10, 1e-3);
    EXPECT_NEAR(location.y, 5, 1e-3);
    touch->release();
}

TEST_F(TDControlTest, AControlTakesTouchesAtItsPriorityAndSwallowsThem)
{
    TDControl* control = plainControl();
    control->setTouchEnabled(true);
    // Set before the control is shown; the handler found in the dispatcher afterwards must carry
    // this priority.
    control->setTouchPriority(-5);
    show(control);
    TDTouchHandler* handler = m_director->getTouchDispatcher()->findHandler(control);
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(handler->getPriority(), -5);
    began(480, 320);
    ended(480, 320);
    // The bare control claims every touch, as a layer does: the layer behind sees none.
    EXPECT_EQ(catcher->began, 0);
}

TEST_F(TDControlTest, OpacityModifiesColoursOfEveryTintedChild)
{
    TDControl* control = plainControl();
    TDSprite* sprite = TDSprite::create();
    // A plain node has no tint to pass the setting on to, and the walk over the children must get
    // past it.
    TDNode* plain = TDNode::create();
    control->addChild(sprite);
    control->addChild(plain);
    control->setOpacityModifyRGB(false);
    EXPECT_FALSE(control->isOpacityModifyRGB());
    EXPECT_FALSE(sprite->isOpacityModifyRGB());
    control->setOpacityModifyRGB(true);
    EXPECT_TRUE(sprite->isOpacityModifyRGB());
}

TEST(RectUnionTest, TheUnionHoldsBothRectangles)
{
    const struct {
        TDRect a, b, expected;
    } cases[] = {
        {TDRect(0, 0, 10, 10), TDRect(5, 5, 10, 10), TDRect(0, 0, 15, 15)},
        {TDRect(-5, 2, 4, 4), TDRect(10, -3, 2, 2), TDRect(-5, -3, 17, 9)},
        {TDRect(1, 1, 8, 8), TDRect(2, 2, 2, 2), TDRect(1, 1, 8, 8)},
        // A missing node counts as the empty rectangle at the origin.
        {TDRect(0, 0, 0, 0), TDRect(10, 10, 5, 5), TDRect(0, 0, 15, 15)},
    };
    for (const auto& c : cases) {
        // The union runs from the smaller origins to the larger far edges. In the second case x
        // goes from -5 to 12 and y from -3 to 6, which makes the size 17 x 9.
        const TDRect made = rectUnion(c.a, c.b);
        EXPECT_TRUE(made.equals(c.expected))
            << made.origin.x << "," << made.origin.y << " " << made.size.width << "x" << made.size.height;
    }
}

}  // namespace
}  // namespace tide::test
