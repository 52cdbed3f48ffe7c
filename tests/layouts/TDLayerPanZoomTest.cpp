/*
 * Checks a layer that is panned with one finger and zoomed with two inside bounds it should cover,
 * and an action that removes its node. The fixture puts a 2000 x 1200 map in the scene; simulated
 * fingers then change its position and scale, which the bounds and the scale range limit. With a
 * rubber effect the layer may leave its bounds while touched, and lifting the fingers starts a
 * glide back that runs as time is stepped forward.
 */
#include "engine/layouts/TDLayerPanZoom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/core/TDActionInterval.h"
#include "engine/core/TDArray.h"
#include "engine/layouts/TDRemove.h"
#include "tests/layouts/WidgetTestSupport.h"

namespace tide {
namespace {

using extension::TDLayerPanZoom;

class PanZoomTest : public test::WidgetTest {
protected:
    // A 2000 x 1200 map placed by the anchor given, at the point given.
    TDLayerPanZoom* map(const TDPoint& anchor, const TDPoint& at)
    {
        TDLayerPanZoom* layer = TDLayerPanZoom::create();
        // The size has to be there before any bounds are set, because the covering scale is worked
        // out from it.
        layer->setContentSize(TDSize(2000, 1200));
        layer->setIgnoreAnchorPointForPosition(false);
        layer->setAnchorPoint(anchor);
        layer->setPosition(at);
        m_scene->addChild(layer);
        return layer;
    }
    // A centred map on the window's bounds that may shrink to 0.3, pinched to half its scale
    // around the window's centre; fingers 1 and 2 stay down.
    TDLayerPanZoom* pinchedToHalf(float rubberRatio)
    {
        TDLayerPanZoom* layer = map(TDPoint(0.5f, 0.5f), TDPoint(480, 320));
        layer->setPanBoundsRect(TDRect(0, 0, 960, 640));
        layer->setRubberEffectRatio(rubberRatio);
        // The default minimum 0.55 is above the covering scale of 0.533, so it must be lowered for
        // a pinch to get below covering.
        layer->setMinScale(0.3f);
        down(1, TDPoint(380, 320));
        down(2, TDPoint(580, 320));
        // The gap goes from 200 to 100 around x 480. The scale 0.55 would become 0.275, which is
        // raised to 0.3, or to 0.533 without a rubber effect.
        moveTwo(1, TDPoint(430, 320), 2, TDPoint(530, 320));
        return layer;
    }
    void frames(int count)
    {
        for (int i = 0; i < count; ++i) {
            // Thirty frames make a second, so ten frames are a third of one.
            step(1.0f / 30);
        }
    }
};

TEST_F(PanZoomTest, BoundsSetTheSmallestScaleThatCoversThemWithinTheRange)
{
    TDLayerPanZoom* layer = map(TDPoint(0, 0), TDPoint(0, 0));
    EXPECT_FLOAT_EQ(layer->getScale(), 1.0f);
    EXPECT_FLOAT_EQ(layer->getMinPossibleScale(), 0.55f) << "no bounds: the minimum scale";
    // 960 / 2000 = 0.48 and 640 / 1200 = 0.533, raised to the minimum scale 0.55.
    layer->setPanBoundsRect(TDRect(0, 0, 960, 640));
    EXPECT_FLOAT_EQ(layer->getScale(), 0.55f);
    EXPECT_NEAR(layer->getMinPossibleScale(), 640.0f / 1200, 1e-6);
    // A lower minimum permits smaller scales but does not shrink the layer by itself.
    layer->setMinScale(0.3f);
    EXPECT_FLOAT_EQ(layer->getScale(), 0.55f);
    // The maximum wins even though 0.5 is too small to cover the bounds.
    layer->setMaxScale(0.5f);
    EXPECT_FLOAT_EQ(layer->getScale(), 0.5f);
    layer->setScale(4.0f);
    EXPECT_FLOAT_EQ(layer->getScale(), 0.5f);

    // A layer of no size sets no lower limit instead of dividing by zero.
    TDLayerPanZoom* empty = map(TDPoint(0, 0), TDPoint(0, 0));
    empty->setContentSize(TDSize(0, 0));
    empty->setPanBoundsRect(TDRect(0, 0, 960, 640));
    EXPECT_FLOAT_EQ(empty->getScale(), 0.55f);
}

TEST_F(PanZoomTest, OneFingerPansTheLayerButNeverUncoversTheBounds)
{
    TDLayerPanZoom* layer = map(TDPoint(0, 0), TDPoint(0, 0));
    layer->setPanBoundsRect(TDRect(0, 0, 960, 640));  // 1100 x 660 at 0.55
    // The layer can move by 960 - 1100 = -140 across and 640 - 660 = -20 down before an edge comes
    // inside the bounds.
    down(1, TDPoint(500, 300));
    move(1, TDPoint(550, 300));
    EXPECT_FLOAT_EQ(layer->getPositionX(), 0) << "the left edge stops at the bounds' left edge";
    // Each move counts from the finger's last place: 550 to 450 gives -100, and the 50 that the
    // left edge held back is not owed.
    move(1, TDPoint(450, 280));
    EXPECT_TRUE(test::pointNear(layer->getPosition(), TDPoint(-100, -20)));
    // Another (-100, -80) would reach (-200, -100), so both axes stop at their limits.
    move(1, TDPoint(350, 200));
    EXPECT_TRUE(test::pointNear(layer->getPosition(), TDPoint(960 - 1100, 640 - 660)));
    EXPECT_EQ(
        layer->leftEdgeDistance() + layer->rightEdgeDistance() + layer->topEdgeDistance() + layer->bottomEdgeDistance(),
        0.0f);
    up(1, TDPoint(350, 200));
    EXPECT_EQ(layer->numberOfRunningActions(), 0u) << "covering the bounds, it needs no glide";
}

TEST_F(PanZoomTest, AFingerCountsAsADragOnlyPastTwentyPoints)
{
    for (float distance : {15.0f, 25.0f}) {
        SCOPED_TRACE(distance);
        TDLayerPanZoom* layer = map(TDPoint(0, 0), TDPoint(0, 0));
        down(1, TDPoint(500, 300));
        // Two equal moves: for 25 points each is 12.5, under the limit alone, so the distance must
        // add up over moves.
        move(1, TDPoint(500 + distance / 2, 300));
        move(1, TDPoint(500 + distance, 300));
        EXPECT_EQ(layer->isTouchMoved(), distance > 20);
        EXPECT_FLOAT_EQ(layer->getTouchDistance(), distance);
        up(1, TDPoint(500 + distance, 300));
        EXPECT_FLOAT_EQ(layer->getTouchDistance(), 0);
        // Leaves the next round's touches a single layer to reach.
        layer->removeFromParent();
    }
}

TEST_F(PanZoomTest, APinchZoomsAroundThePointBetweenTheFingers)
{
    TDLayerPanZoom* layer = map(TDPoint(0.5f, 0.5f), TDPoint(480, 320));
    layer->setPanBoundsRect(TDRect(0, 0, 960, 640));
    const TDPoint between(350, 320);
    // The layer's point under the middle of the fingers, which must still be there after the zoom.
    const TDPoint held = layer->convertToNodeSpace(between);
    down(1, TDPoint(300, 320));
    down(2, TDPoint(400, 320));
    // The gap doubles from 100 to 200 and its middle stays at x 350, so the scale goes from 0.55
    // to 1.1.
    moveTwo(1, TDPoint(250, 320), 2, TDPoint(450, 320));
    EXPECT_NEAR(layer->getScale(), 1.1f, 1e-5);
    const TDPoint now = layer->convertToWorldSpace(held);
    EXPECT_NEAR(now.x, between.x, 1e-2);
    EXPECT_NEAR(now.y, between.y, 1e-2);
    EXPECT_TRUE(layer->isTouchMoved());
    // An infinite distance is past any drag limit, so a pinch can't be taken for a tap.
    EXPECT_TRUE(std::isinf(layer->getTouchDistance()));
    // Both fingers sliding together pan the layer with them.
    const TDPoint before = layer->getPosition();
    moveTwo(1, TDPoint(230, 310), 2, TDPoint(430, 310));
    EXPECT_NEAR(layer->getPositionX(), before.x - 20, 1e-3);
    EXPECT_NEAR(layer->getPositionY(), before.y - 10, 1e-3);
}

TEST_F(PanZoomTest, APinchNeverShrinksTheLayerBelowCoveringItsBoundsWithoutARubberEffect)
{
    TDLayerPanZoom* layer = pinchedToHalf(0.0f);
    EXPECT_NEAR(layer->getScale(), 640.0f / 1200, 1e-5);
}

TEST_F(PanZoomTest, FingersThatWentDownOnOnePointZoomNothing)
{
    TDLayerPanZoom* layer = map(TDPoint(0.5f, 0.5f), TDPoint(480, 320));
    down(1, TDPoint(400, 300));
    down(2, TDPoint(400, 300));
    // The gap at the start was zero, so the ratio of new gap to old would divide by zero; the
    // scale has to stay at 1.
    moveTwo(1, TDPoint(350, 300), 2, TDPoint(450, 300));
    EXPECT_FLOAT_EQ(layer->getScale(), 1.0f);
    EXPECT_TRUE(std::isfinite(layer->getPositionX()));
    EXPECT_TRUE(std::isfinite(layer->getPositionY()));
}

TEST_F(PanZoomTest, WithARubberEffectThePanOvershootsDampedAndGlidesBackOnLift)
{
    TDLayerPanZoom* layer = map(TDPoint(0, 0), TDPoint(0, 0));
    layer->setPanBoundsRect(TDRect(0, 0, 960, 640));
    layer->setRubberEffectRatio(0.5f);
    down(1, TDPoint(500, 300));
    // The drag of 100 past the left edge is damped by the ratio 0.5 to 50.
    move(1, TDPoint(600, 300));
    EXPECT_NEAR(layer->getPositionX(), 50, 1e-3);
    EXPECT_FLOAT_EQ(layer->leftEdgeDistance(), 50);
    up(1, TDPoint(600, 300));
    EXPECT_FALSE(layer->isRubberEffectRecovering()) << "a glide at the right scale does not block the rubber";
    // The first step after an action starts only sets its clock going, so it is given no time.
    step(0);
    // A tenth of a second brings the glide halfway, from 50 to 25.
    step(0.1f);
    EXPECT_NEAR(layer->getPositionX(), 25, 0.5f) << "the glide is not damped by the rubber effect";
    frames(6);
    EXPECT_FLOAT_EQ(layer->getPositionX(), 0);
}

TEST_F(PanZoomTest, ALayerPinchedBelowCoveringItsBoundsGrowsBackOnLift)
{
    TDLayerPanZoom* layer = pinchedToHalf(0.5f);
    EXPECT_FLOAT_EQ(layer->getScale(), 0.3f);
    // The second finger is still down, and the touch goes on counting as moved.
    up(1, TDPoint(430, 320));
    EXPECT_TRUE(layer->isTouchMoved());
    up(2, TDPoint(530, 320));
    EXPECT_TRUE(layer->isRubberEffectRecovering());
    // Gives the growth and the glide a third of a second to finish.
    frames(10);
    EXPECT_NEAR(layer->getScale(), 640.0f / 1200, 1e-5);
    // Short of the bounds on all four sides: back to the window's centre.
    EXPECT_NEAR(layer->getPositionX(), 480, 1e-3);
    EXPECT_NEAR(layer->getPositionY(), 320, 1e-3);
    EXPECT_FALSE(layer->isRubberEffectRecovering());
}

TEST_F(PanZoomTest, ACancelledTouchLeavesTheLayerWhereItIs)
{
    TDLayerPanZoom* layer = map(TDPoint(0, 0), TDPoint(0, 0));
    layer->setPanBoundsRect(TDRect(0, 0, 960, 640));
    layer->setRubberEffectRatio(0.5f);
    down(1, TDPoint(500, 300));
    move(1, TDPoint(600, 300));
    cancel(1, TDPoint(600, 300));
    EXPECT_EQ(layer->getTouches()->count(), 0u);
    // Time for a glide to show itself, had the cancel started one as a lift does.
    frames(10);
    EXPECT_FLOAT_EQ(layer->getPositionX(), 50);
}

TEST_F(PanZoomTest, ARemoveAtTheEndOfASequenceTakesTheNodeOutWhenTheActionsBeforeItAreDone)
{
    TDNode* note = TDNode::create();
    m_scene->addChild(note);
    note->runAction(TDSequence::create(TDDelayTime::create(0.5f), extension::TDRemove::create(), nullptr));
    step(0);
    // 0.3 seconds is short of the delay of 0.5; the next step makes it 0.6 and the removal runs.
    step(0.3f);
    EXPECT_EQ(note->getParent(), m_scene);
    step(0.3f);
    EXPECT_EQ(note->getParent(), nullptr);
    EXPECT_EQ(note->numberOfRunningActions(), 0u);

    extension::TDRemove* remove = extension::TDRemove::create();
    // The copy comes with a reference owned by the caller, so the deleter releases it.
    std::unique_ptr<TDObject, void (*)(TDObject*)> copy(remove->copy(), [](TDObject* o) { o->release(); });
    EXPECT_NE(dynamic_cast<extension::TDRemove*>(copy.get()), nullptr);
    EXPECT_NE(dynamic_cast<extension::TDRemove*>(remove->reverse()), nullptr);
}

}  // namespace
}  // namespace tide
