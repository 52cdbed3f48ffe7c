/*
 * Checks scroll views at two levels: layout records compiled and read back into a view, and views
 * built in code that are driven by simulated touches, stepped time and pixels read after a draw.
 * The loader tests share one embedded container written before each test. The touch tests chain a
 * view from makeView, a drag that leaves its finger down, a lift at the remembered point, and then
 * frames stepped by hand, so that a glide can be followed position by position. Offsets run
 * negative: content wider than the window scrolls from window minus content up to 0.
 */
#include "engine/layouts/TDScrollView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/TDArray.h"
#include "engine/core/TDLayer.h"
#include "tests/layouts/LayoutTestSupport.h"
#include "tests/layouts/WidgetTestSupport.h"
#include "tests/support/FileSandbox.h"

namespace tide {
namespace {

using extension::TDScrollView;

constexpr tdColor4B kRed = {255, 0, 0, 255};
constexpr tdColor4B kBlack = {0, 0, 0, 255};

// ---- the loader, on layouts made by the layout writer ----

class ScrollViewLoaderTest : public test::LayoutTest {
protected:
    // The base set-up runs first, then the strip is written to the bundle path under the same
    // "tdb/" that rootPath names, so a record can refer to it simply as "strip". Its tag 3 and
    // width of 1200 let a test tell it from a container the view makes itself.
    void SetUp() override
    {
        LayoutTest::SetUp();
        rootPath = "tdb/";
        sandbox.write(sandbox.bundlePath() + "tdb/strip.tdbi",
                      test::compiledLayout(test::layoutSource(
                          R"({"root": {"class": "TDLayer", "properties": {"contentSize": [1200, 300], "tag": 3}}})")));
    }
    TDScrollView* readView(const char* viewSource)
    {
        // The record is wrapped as the only child of a plain node, so the view read is the root's
        // child 0. A record that yields another class comes back as null through the dynamic_cast.
        const std::string source = std::string(R"({"root": {"class": "TDNode", "children": [)") + viewSource + "]}}";
        TDNode* root = read(test::layoutSource(source));
        // ADD_FAILURE records the problem but does not stop the test, so null is returned and
        // callers have to assert on it before using the view.
        if (root == nullptr || root->getChildrenCount() != 1) {
            ADD_FAILURE() << "no scroll view read";
            return nullptr;
        }
        return dynamic_cast<TDScrollView*>(static_cast<TDNode*>(root->getChildren()->objectAtIndex(0)));
    }

    test::FileSandbox sandbox;
};

TEST_F(ScrollViewLoaderTest, EveryPropertyOfAScrollViewRecordReachesTheView)
{
    TDScrollView* view = readView(R"({"class": "TDScrollView",
        "properties": {"contentSize": [400, 300], "clipsToBounds": false, "bounces": false,
                       "container": "strip", "scale": 2, "direction": 0},
        "children": [{"class": "TDNode", "properties": {"tag": 7}}]})");
    ASSERT_NE(view, nullptr);
    // The stored size is the window; the scrolled area is the embedded container's.
    EXPECT_TRUE(view->getViewSize().equals(TDSize(400, 300)));
    EXPECT_TRUE(view->getContentSize().equals(TDSize(1200, 300)));
    EXPECT_FALSE(view->isClippingToBounds());
    EXPECT_FALSE(view->isBounceable());
    EXPECT_FLOAT_EQ(view->getScaleX(), 2.0f);
    EXPECT_FLOAT_EQ(view->getScaleY(), 2.0f);
    // The record stores the direction as a number; 0 is horizontal.
    EXPECT_EQ(view->getDirection(), extension::kTDScrollViewDirectionHorizontal);

    TDNode* container = view->getContainer();
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(container->getTag(), 3);
    EXPECT_EQ(container->getParent(), view);
    EXPECT_EQ(view->getChildrenCount(), 1u) << "the container replaced the view's own";
    EXPECT_TRUE(container->getAnchorPoint().equals(TDPoint(0, 0)));
    EXPECT_FALSE(container->isIgnoreAnchorPointForPosition());
    // The record's children go into the container.
    EXPECT_NE(container->getChildByTag(7), nullptr);
    // Insets: 20 % of the view beyond the container's range.
    EXPECT_TRUE(view->getMaxInset().equals(TDPoint(80, 60)));
    // The lower limit is window minus container: 400 - 1200 = -800 across and 300 - 300 = 0
    // upwards. The 20 % insets of 80 and 60 widen that to -880 and -60.
    EXPECT_TRUE(view->getMinInset().equals(TDPoint(400 - 1200 - 80, -60)));
}

TEST_F(ScrollViewLoaderTest, ARecordWithoutPropertiesIsADefaultViewAndAMissingContainerChangesNothing)
{
    TDScrollView* plain = readView(R"({"class": "TDScrollView"})");
    ASSERT_NE(plain, nullptr);
    EXPECT_TRUE(plain->getViewSize().equals(TDSize(200, 200)));
    EXPECT_TRUE(plain->isClippingToBounds());
    EXPECT_TRUE(plain->isBounceable());
    EXPECT_EQ(plain->getDirection(), extension::kTDScrollViewDirectionBoth);
    EXPECT_NE(plain->getContainer(), nullptr);
    EXPECT_FLOAT_EQ(plain->getZoomScale(), 1.0f);
}

// ---- touches, time and pixels ----

class ScrollViewTest : public test::WidgetTest {
protected:
    // A 400 x 300 window at (100, 100) over a content of the size given.
    TDScrollView* makeView(int direction, const TDSize& content)
    {
        // The view is returned without a reference for the caller; the scene it was added to holds
        // it. A test that makes several views removes each one before the next, since they all sit
        // at the same place.
        TDScrollView* view = TDScrollView::create();
        view->setViewSize(TDSize(400, 300));
        view->setContentSize(content);
        view->setDirection(direction);
        view->setPosition(TDPoint(100, 100));
        m_scene->addChild(view);
        return view;
    }
    // A drag from the point by the offsets given, past the start threshold first (10 points
    // along the first offset's direction, which does not move the container).
    void drag(const TDPoint& from, const std::vector<TDPoint>& steps)
    {
        // Steps are offsets from the previous point, not positions. The finger is still down on
        // return, so a test that wants a glide has to lift it itself, normally at m_last.
        down(1, from);
        TDPoint at = from;
        for (const TDPoint& step : steps) {
            at = at + step;
            move(1, at);
        }
        m_last = at;
    }
    // Steps the given number of frames at 1/30 second each and notes the container's x after each
    // one, so entry 0 is the position after the first frame.
    std::vector<float> glideXs(TDScrollView* view, int frames)
    {
        std::vector<float> xs;
        for (int i = 0; i < frames; ++i) {
            step(1.0f / 30);
            xs.push_back(view->getContainer()->getPositionX());
        }
        return xs;
    }

    // Where the last drag left its finger, in the same coordinates as the touches. Lifting there
    // adds no travel of its own.
    TDPoint m_last;
};

TEST_F(ScrollViewTest, ADragStartsPastAThresholdWithoutAJumpAndFollowsTheFingerAlongItsAxis)
{
    TDScrollView* view = makeView(extension::kTDScrollViewDirectionHorizontal, TDSize(2000, 300));
    // 163 dots per inch at one pixel a point: the threshold is about 7.1 points.
    drag(TDPoint(300, 250), {TDPoint(5, 0)});
    EXPECT_FALSE(view->isTouchMoved());
    // This move is only 5 points long, yet it starts the drag: the distance counts from where the
    // finger went down, 310 - 300 = 10, which is past the threshold.
    move(1, TDPoint(310, 250));
    EXPECT_TRUE(view->isTouchMoved());
    EXPECT_FLOAT_EQ(view->getContainer()->getPositionX(), 0.0f) << "the move that starts the drag does not jump";
    // Vertical travel is ignored by a horizontal view.
    move(1, TDPoint(290, 270));
    // From 310 to 290 is -20 across; the 20 points of upward travel are dropped.
    EXPECT_TRUE(test::pointNear(view->getContainer()->getPosition(), TDPoint(-20, 0)));
    // Outside the window the finger moves nothing.
    move(1, TDPoint(50, 270));
    EXPECT_TRUE(test::pointNear(view->getContainer()->getPosition(), TDPoint(-20, 0)));
    // Back inside, it moves by the travel since the last point, outside or not.
    move(1, TDPoint(200, 270));
    // From 50 to 200 is 150, and -20 + 150 = 130. That is past the limit of 0, which a drag on a
    // bouncing view may cross.
    EXPECT_TRUE(test::pointNear(view->getContainer()->getPosition(), TDPoint(130, 0)));
    up(1, TDPoint(200, 270));
}

TEST_F(ScrollViewTest, AVerticalViewFollowsAFingerMovingDownAsWellAsUp)
{
    for (float direction : {-1.0f, 1.0f}) {
        SCOPED_TRACE(direction < 0 ? "down" : "up");
        TDScrollView* view = makeView(extension::kTDScrollViewDirectionVertical, TDSize(400, 1000));
        // The vertical range is 300 - 1000 = -700 to 0, so -350 is its middle and neither
        // direction meets a limit.
        view->setContentOffset(TDPoint(0, -350));
        drag(TDPoint(300, 250), {TDPoint(0, 10 * direction), TDPoint(0, 20 * direction)});
        EXPECT_TRUE(view->isTouchMoved());
        // Only the second step counts; the first 10 points are spent on the threshold.
        EXPECT_NEAR(view->getContainer()->getPositionY(), -350 + 20 * direction, 1e-3);
        up(1, m_last);
        view->removeFromParent();
    }
}

TEST_F(ScrollViewTest, AFlickSlowsByFivePercentAFrameAndStopsWhenTheStepIsAPointOrLess)
{
    TDScrollView* view = makeView(extension::kTDScrollViewDirectionHorizontal, TDSize(2000, 300));
    // The last step of the drag, -20 points, becomes the speed of the glide per frame.
    drag(TDPoint(400, 250), {TDPoint(-10, 0), TDPoint(-20, 0)});
    up(1, m_last);
    // Read after the finger is lifted, so the steps measured below belong to the glide alone and
    // not to the drag.
    float previous = view->getContainer()->getPositionX();
    const std::vector<float> xs = glideXs(view, 80);
    std::vector<float> steps;
    for (float x : xs) {
        // Frames without movement are left out, so the number of steps is the length of the glide.
        // Running 80 frames leaves enough of them after the end to show that it really stopped.
        if (x != previous) {
            steps.push_back(previous - x);
        }
        previous = x;
    }
    // 20 x 0.95^58 = 1.02 is the last step taken: after it, 0.97 is left and the glide ends.
    ASSERT_EQ(steps.size(), 59u);
    // The first glide step is not slowed yet; step k is 20 x 0.95^k, counted from 0, which makes
    // the 59th step the one with exponent 58.
    EXPECT_NEAR(steps.front(), 20.0f, 1e-3);
    EXPECT_NEAR(steps.back(), 20.0f * std::pow(0.95f, 58), 1e-3);
    EXPECT_FALSE(view->isDragging());
}

TEST_F(ScrollViewTest, ABouncingViewPassesItsLimitWhileGlidingAndSpringsBackWhileAStiffOneNeverDoes)
{
    for (bool bounces : {true, false}) {
        SCOPED_TRACE(bounces ? "bounces" : "stiff");
        TDScrollView* view = makeView(extension::kTDScrollViewDirectionHorizontal, TDSize(2000, 300));
        view->setBounceable(bounces);
        drag(TDPoint(300, 250), {TDPoint(10, 0), TDPoint(30, 0)});
        // The view starts at offset 0, its right-hand limit, so dragging to the right goes out of
        // range at once. The bouncing view follows by 30 points, the stiff one stays put.
        EXPECT_NEAR(view->getContainer()->getPositionX(), bounces ? 30.0f : 0.0f, 1e-3);
        up(1, m_last);
        float furthest = 0;
        for (float x : glideXs(view, 30)) {
            furthest = std::max(furthest, x);
        }
        if (bounces) {
            // Beyond the range by at most 20 % of the window (80) and one step of the glide.
            EXPECT_GT(furthest, 60.0f);
            // The drag ends at 30 and a first glide step of 30 gives 60, so passing 60 needs at
            // least one more step. A step begun just short of 80 cannot end beyond 110.
            EXPECT_LT(furthest, 80.0f + 30.0f);
        } else {
            EXPECT_FLOAT_EQ(furthest, 0.0f);
        }
        // The 30 frames make one second, in which the glide and the spring back must both have
        // finished.
        EXPECT_FLOAT_EQ(view->getContainer()->getPositionX(), 0.0f) << "back at the limit";
        view->removeFromParent();
    }
}

TEST_F(ScrollViewTest, AStiffStripGlidesOnAlthoughItHasNoRoomAcross)
{
    // The container is as high as the window, so its vertical range is a single point.
    TDScrollView* view = makeView(extension::kTDScrollViewDirectionHorizontal, TDSize(2000, 300));
    view->setBounceable(false);
    drag(TDPoint(400, 250), {TDPoint(-10, 0), TDPoint(-20, 0)});
    up(1, m_last);
    glideXs(view, 10);
    // Ten steps of 20 x 0.95^k add up to about 160, which with the drag's 20 puts x near -180. A
    // glide ended by the single-point vertical range would stop far short of -100.
    EXPECT_LT(view->getContainer()->getPositionX(), -100.0f);
}

TEST_F(ScrollViewTest, TwoFingersZoomAroundTheirMidpointWithinTheScaleRange)
{
    TDScrollView* view = makeView(extension::kTDScrollViewDirectionBoth, TDSize(1000, 1000));
    view->setMaxScale(2.0f);
    view->setMinScale(0.5f);
    down(1, TDPoint(200, 200));
    down(2, TDPoint(300, 200));
    EXPECT_FALSE(view->isDragging());
    const TDPoint midpoint(250, 200);
    // The container's own point under the midpoint before the zoom; afterwards it is converted
    // back to see whether it still lies there.
    const TDPoint held = view->getContainer()->convertToNodeSpace(midpoint);
    // Both fingers move in one call, keeping their midpoint at 250. Their distance grows from 100
    // to 150, hence a zoom of 1.5.
    moveTwo(1, TDPoint(175, 200), 2, TDPoint(325, 200));
    EXPECT_NEAR(view->getZoomScale(), 1.5f, 1e-4);
    const TDPoint now = view->getContainer()->convertToWorldSpace(held);
    EXPECT_NEAR(now.x, midpoint.x, 1e-3);
    EXPECT_NEAR(now.y, midpoint.y, 1e-3);
    moveTwo(1, TDPoint(100, 200), 2, TDPoint(400, 200));
    // The distance is now 300, three times the first one, which would be a zoom of 3 without the
    // maximum.
    EXPECT_FLOAT_EQ(view->getZoomScale(), 2.0f) << "held at the maximum";
    up(1, TDPoint(100, 200));
    up(2, TDPoint(400, 200));
    EXPECT_EQ(view->getTouchCount(), 0u);
}

TEST_F(ScrollViewTest, TwoFingersThatWentDownOnOnePointZoomNothing)
{
    TDScrollView* view = makeView(extension::kTDScrollViewDirectionBoth, TDSize(1000, 1000));
    view->setMaxScale(2.0f);
    down(1, TDPoint(200, 200));
    // The starting distance is zero, so a zoom taken as a ratio of distances would divide by it.
    // The scale has to stay at 1 and the position finite.
    down(2, TDPoint(200, 200));
    moveTwo(1, TDPoint(150, 200), 2, TDPoint(250, 200));
    EXPECT_FLOAT_EQ(view->getZoomScale(), 1.0f);
    EXPECT_TRUE(std::isfinite(view->getContainer()->getPositionX()));
}

TEST_F(ScrollViewTest, AThirdFingerJoinsWithoutEffectAndAFourthOrOneOutsideIsRefused)
{
    TDScrollView* view = makeView(extension::kTDScrollViewDirectionBoth, TDSize(1000, 1000));
    down(1, TDPoint(20, 20));
    EXPECT_EQ(view->getTouchCount(), 0u) << "outside the window";
    for (int finger = 1; finger <= 4; ++finger) {
        // Fingers 2 to 5 go down at x = 170, 190, 210 and 230, all inside the window, so only the
        // limit of three can turn the last one away.
        down(finger + 1, TDPoint(150 + 20 * finger, 200));
    }
    EXPECT_EQ(view->getTouchCount(), 3u);
    EXPECT_FLOAT_EQ(view->getZoomScale(), 1.0f);
}

TEST_F(ScrollViewTest, ATouchThatEndsWhileTheViewIsHiddenIsLetGo)
{
    TDScrollView* view = makeView(extension::kTDScrollViewDirectionHorizontal, TDSize(2000, 300));
    drag(TDPoint(300, 250), {TDPoint(-10, 0)});
    view->setVisible(false);
    up(1, m_last);
    EXPECT_EQ(view->getTouchCount(), 0u);
    EXPECT_FALSE(view->isDragging());
    view->setVisible(true);
    // Had the hidden view kept the first touch, this finger would count as a second one and the
    // container would not follow it.
    drag(TDPoint(300, 250), {TDPoint(-10, 0), TDPoint(-30, 0)});
    EXPECT_NEAR(view->getContainer()->getPositionX(), -30.0f, 1e-3) << "the next drag is a drag, not a pinch";
    up(1, m_last);
}

TEST_F(ScrollViewTest, TurningTouchOffDropsTheTouchesAndTheDrag)
{
    TDScrollView* view = makeView(extension::kTDScrollViewDirectionHorizontal, TDSize(2000, 300));
    drag(TDPoint(300, 250), {TDPoint(-10, 0)});
    ASSERT_TRUE(view->isDragging());
    // No lift is sent here: the finger is still down, and switching touch off must clear the state
    // by itself.
    view->setTouchEnabled(false);
    EXPECT_EQ(view->getTouchCount(), 0u);
    EXPECT_FALSE(view->isDragging());
    EXPECT_FALSE(view->isTouchMoved());
}

TEST_F(ScrollViewTest, AnAnimatedOffsetGlidesThereInItsDuration)
{
    TDScrollView* view = makeView(extension::kTDScrollViewDirectionBoth, TDSize(2000, 2000));
    view->setContentOffset(TDPoint(-100, -50), true);
    step(0.0f);
    step(0.075f);
    // Half the way after 0.075 seconds means a duration of 0.15. The next step brings the total to
    // 0.175, past the end, and the offset must land exactly on its target without overshooting.
    EXPECT_NEAR(view->getContentOffset().x, -50.0f, 1.0f);
    step(0.1f);
    EXPECT_TRUE(view->getContentOffset().equals(TDPoint(-100, -50)));
}

// A red layer filling the container of a clipped view.
TDScrollView* redView(const TDSize& window)
{
    TDScrollView* view = TDScrollView::create();
    view->setViewSize(window);
    // The layer reaches well beyond the window, so whatever is missing from the picture was cut by
    // clipping and not by the layer's own edge.
    view->addChild(TDLayerColor::create(kRed));
    return view;
}

TEST_F(ScrollViewTest, AViewInsideAClippedViewDrawsOnlyWhereBothWindowsOverlap)
{
    TDScrollView* outer = TDScrollView::create();
    outer->setViewSize(TDSize(200, 200));
    outer->setPosition(TDPoint(100, 100));
    m_scene->addChild(outer);
    TDScrollView* inner = redView(TDSize(200, 200));
    // The position is relative to the outer container, so the inner window covers 150 to 350 on
    // the screen. The outer one covers 100 to 300, and they share 150 to 300.
    inner->setPosition(TDPoint(50, 50));
    outer->addChild(inner);
    drawFrame();
    EXPECT_EQ(pixel(200, 200), kRed) << "in both windows";
    EXPECT_EQ(pixel(120, 120), kBlack) << "in the outer window only";
    EXPECT_EQ(pixel(320, 200), kBlack) << "in the inner window only";
    EXPECT_EQ(pixel(50, 50), kBlack);
    // The last pixel inside the shared area, just before the outer window ends at 300.
    EXPECT_EQ(pixel(299, 299), kRed);

    // Apart, nothing of the inner view shows; and the clip is off again after the frame.
    inner->setPosition(TDPoint(300, 300));
    // The inner window now covers 400 to 600 and shares nothing with the outer one. An empty
    // overlap has to hide everything, not count as no clip at all.
    drawFrame();
    EXPECT_EQ(pixel(450, 450), kBlack);
    EXPECT_EQ(pixel(150, 150), kBlack);
    // A scissor test left on would also cut whatever is drawn after the views.
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));

    // Without clipping the inner view paints its whole container.
    inner->setClippingToBounds(false);
    // Both must be switched off, since the outer window alone would still cut the inner view.
    outer->setClippingToBounds(false);
    drawFrame();
    // Far outside both windows, so red here can only come from the unclipped layer.
    EXPECT_EQ(pixel(900, 600), kRed);
}

}  // namespace
}  // namespace tide
