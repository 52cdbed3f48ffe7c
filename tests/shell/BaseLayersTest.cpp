/*
 * Checks how the base layers for pop-ups, pages and draggable maps take touches, and how a
 * draggable layer is kept over its bounds. Layers join the real dispatcher when they are added to
 * the scene, and simulated touches then travel through it, with a probe layer in front of or
 * behind the screen under test to record what reaches it. The drag tests compare positions after a
 * finger movement or a direct request. Since a layer keeps its handler while it is on the scene,
 * the looping tests remove their layers before the next case.
 */
#include "shell/kit/BaseLayers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/TDTouchDispatcher.h"
#include "engine/core/TDTouchHandler.h"
#include "shell/kit/DemoScreens.h"
#include "shell/kit/ScreenRegistration.h"
#include "shell/kit/ScreenStack.h"
#include "tests/shell/ScreenTestSupport.h"

namespace {

using tide::TDPoint;
using tide::TDRect;

// A screen of the table's row that notes the touches offered to it and claims them.
class TouchProbe : public ScreenLayer {
public:
    static TouchProbe* create(TouchRegistration registration)
    {
        auto* probe = new TouchProbe();
        probe->init();
        // It must be set before the probe is added to a scene, because that is when a layer's
        // handler is registered. Until then the default of priority 0, swallowing, stands.
        probe->m_registration = registration;
        probe->autorelease();
        return probe;
    }
    bool tdTouchBegan(tide::TDTouch* touch, tide::TDEvent* event) override
    {
        ++began;
        // Claiming the touch does not by itself keep it from later handlers; the swallow flag of
        // the registration decides that.
        return true;
    }
    int began = 0;

protected:
    std::optional<TouchRegistration> touchRegistration() const override { return m_registration; }

private:
    TouchRegistration m_registration{0, true};
};

class BaseLayersTest : public tide::test::ScreenTest {
protected:
    tide::TDTargetedTouchHandler* handlerOf(tide::TDTouchDelegate* layer)
    {
        // The result is null when the layer has no handler and also when its handler is not a
        // targeted one, so a non-null result proves both points.
        return dynamic_cast<tide::TDTargetedTouchHandler*>(director->getTouchDispatcher()->findHandler(layer));
    }
};

TEST_F(BaseLayersTest, EachBaseTakesItsStackRowWhileOnTheSceneOnly)
{
    struct Case {
        const char* name;
        ScreenLayer* layer;
        bool swallows;
    };
    const Case cases[] = {
        {"pop-up", PopBaseLayer::create(), true},
        {"page", SecondZOrderBaseLayer::create(), true},
        {"drag", DragLayer::create(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Creating a layer is not enough to register it; the handler must appear with addChild and
        // be gone again after the removal.
        EXPECT_EQ(nullptr, handlerOf(c.layer));
        scene->addChild(c.layer);
        tide::TDTargetedTouchHandler* handler = handlerOf(c.layer);
        ASSERT_NE(nullptr, handler);
        EXPECT_EQ(c.swallows ? ScreenStack::screenRow(0) : ScreenStack::listRow(0), handler->getPriority())
            << "the only screen open; one that only looks, ahead of its own buttons";
        EXPECT_EQ(c.swallows, handler->isSwallowsTouches());
        // Removal empties the stack again, so the next layer is also the only open screen and is
        // measured against row 0.
        c.layer->removeFromParentAndCleanup(true);
        EXPECT_EQ(nullptr, handlerOf(c.layer));
    }
}

TEST_F(BaseLayersTest, APopUpClosesAtATapAnywhereUnlessAnEarlierHandlerSwallowedIt)
{
    struct Case {
        const char* name;
        bool withEarlierHandler;
        bool earlierSwallows;
        bool staysOpen;
    };
    const Case cases[] = {
        {"a tap on its own panel", false, false, false},
        {"a tap a swallowing screen took first", true, true, true},
        {"a tap a screen only looked at first", true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DemoPopupLayer* popup = openScreen<DemoPopupLayer>(scene);
        ASSERT_NE(nullptr, popup);
        TouchProbe* earlier = nullptr;
        if (c.withEarlierHandler) {
            // Both probes claim the touch and differ only in swallowing, so the flag alone
            // explains why the pop-up stays open in one case and closes in the other.
            earlier = TouchProbe::create({TouchPriority::kLowestScreen, c.earlierSwallows});
            scene->addChild(earlier);
        }
        frame();

        tap(480, 320);  // the middle of the window, on the pop-up's panel

        EXPECT_EQ(c.staysOpen, popup->getParent() != nullptr);
        if (earlier != nullptr) {
            // The pop-up swallows what it takes, so a count of 1 also shows that the probe was
            // asked before it.
            EXPECT_EQ(1, earlier->began);
            earlier->removeFromParentAndCleanup(true);
        }
        // In the swallowed case the pop-up is still open and would otherwise meet the next case's
        // tap.
        popup->removeFromParentAndCleanup(true);
    }
}

TEST_F(BaseLayersTest, APageSwallowsEveryTapAndStaysOpen)
{
    DemoPageLayer* page = openScreen<DemoPageLayer>(scene);
    ASSERT_NE(nullptr, page);
    // A screen put under the page by its z-order lies under it on the stack, however late.
    TouchProbe* behind = TouchProbe::create(TouchPriority::kLooksAtTouches);
    scene->addChild(behind, -1);

    // The two taps lie near opposite corners of the 960 x 640 window, so a page that took touches
    // only around its middle would let one through to the probe.
    tap(100, 100);
    tap(900, 600);

    EXPECT_EQ(scene, page->getParent());
    EXPECT_EQ(0, behind->began);
}

TEST_F(BaseLayersTest, ADragBecomesAMoveOnlyBeyondTwentyPointsAndTheMapFollowsTheFinger)
{
    struct Case {
        float distance;
        bool moved;
    };
    // The limit itself still counts as a tap: 20.0 is no move and 20.1 is one.
    for (const Case& c : {Case{20.0f, false}, Case{20.1f, true}, Case{5.0f, false}}) {
        SCOPED_TRACE(c.distance);
        auto* map = dynamic_cast<DemoMapLayer*>(ScreenCatalogue::shared().find("DemoMapLayer")->openFixture(scene));
        ASSERT_NE(nullptr, map);
        // This start lies well inside the allowed range, so the clamping does not shorten any of
        // the drags.
        map->setClampedPosition(TDPoint(-400, -300));

        touchBegin(500, 300);
        touchMove(500 - c.distance, 300);
        EXPECT_EQ(c.moved, map->isMoved());
        touchEnd(500 - c.distance, 300);
        // The flag outlasts the lifting of the finger, so a tap can still be told from a drag
        // afterwards; the next touch clears it.
        EXPECT_EQ(c.moved, map->isMoved());
        // The map follows the finger below the limit too: a drag of 5 ends at -405 although it
        // still counts as a tap.
        EXPECT_NEAR(-400 - c.distance, map->getPosition().x, 1e-3);
        EXPECT_NEAR(-300, map->getPosition().y, 1e-3);

        // A new touch starts again as a tap.
        touchBegin(500, 300);
        EXPECT_FALSE(map->isMoved());
        touchEnd(500, 300);
        map->removeFromParentAndCleanup(true);
    }
}

TEST_F(BaseLayersTest, ADragLayerAlwaysCoversItsBoundsAndASmallOneSticksToTheirRightAndTop)
{
    auto* map = dynamic_cast<DemoMapLayer*>(ScreenCatalogue::shared().find("DemoMapLayer")->openFixture(scene));
    ASSERT_NE(nullptr, map);  // 1920 x 1280, dragged within the 960 x 640 window
    struct Case {
        const char* name;
        TDRect bounds;
        TDPoint wanted;
        TDPoint position;
    };
    // On each axis the position may run from the bounds' start plus their size minus the layer's
    // size, up to the bounds' start. For x in the plain window that is 0 + 960 - 1920 = -960 up to
    // 0, so -2000 becomes -960 and 100 becomes 0. For the layer smaller than its bounds the lower
    // limit, 4000 - 1920 = 2080, lies above the upper one, and the lower limit wins, which puts
    // the layer at the right and top.
    const Case cases[] = {
        {"inside", TDRect(0, 0, 960, 640), TDPoint(-300, -200), TDPoint(-300, -200)},
        {"pulled off the bottom left", TDRect(0, 0, 960, 640), TDPoint(100, 50), TDPoint(0, 0)},
        {"pulled off the top right", TDRect(0, 0, 960, 640), TDPoint(-2000, -2000), TDPoint(-960, -640)},
        {"bounds off the origin", TDRect(100, 40, 960, 640), TDPoint(120, 60), TDPoint(100, 40)},
        {"smaller than its bounds", TDRect(0, 0, 4000, 3000), TDPoint(0, 0), TDPoint(2080, 1720)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Bounds come first because they may already move the layer; the wanted position is then
        // clamped against the new ones.
        map->setDragBounds(c.bounds);
        map->setClampedPosition(c.wanted);
        EXPECT_EQ(c.position.x, map->getPosition().x);
        EXPECT_EQ(c.position.y, map->getPosition().y);
    }
}

TEST_F(BaseLayersTest, ADragLayerPlacedByItsCornerCoversItsBoundsToo)
{
    // A plain layer ignores its anchor point (the middle) for its position: its corner is
    // what the position places.
    DragLayer* layer = DragLayer::create();
    layer->setContentSize(tide::TDSize(1920, 1280));
    ASSERT_TRUE(layer->isIgnoreAnchorPointForPosition());
    layer->setDragBounds(TDRect(0, 0, 960, 640));

    layer->setClampedPosition(TDPoint(100, 50));
    EXPECT_EQ(0, layer->getPosition().x);
    EXPECT_EQ(0, layer->getPosition().y);
    // Inside the corner's range of -960 to 0 and -640 to 0, so it stays. If the anchor were
    // counted, the range would be 0 to 960 and 0 to 640, and this position would be pushed to 0,
    // 0.
    layer->setClampedPosition(TDPoint(-900, -600));
    EXPECT_EQ(-900, layer->getPosition().x);
    EXPECT_EQ(-600, layer->getPosition().y);
}

TEST_F(BaseLayersTest, SettingBoundsMovesTheLayerAtOnce)
{
    DragLayer* layer = DragLayer::create();
    layer->setContentSize(tide::TDSize(1920, 1280));
    // A plain setPosition does not clamp, which leaves the layer outside the range until the
    // bounds are set. The content size has to be known by then, as the limits are worked out from
    // it.
    layer->setPosition(TDPoint(500, 500));
    layer->setDragBounds(TDRect(0, 0, 960, 640));
    EXPECT_EQ(0, layer->getPosition().x);
    EXPECT_EQ(0, layer->getPosition().y);
}

}  // namespace
