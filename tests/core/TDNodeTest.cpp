/*
 * Checks the scene graph node: its transform, its children, its life cycle, its scheduled work and
 * the opacity and colour it passes down. Most cases build a small tree, call onEnter, visit or the
 * scheduler by hand and compare the result with a matrix, a counter or the global log. Running
 * state links the parts: it decides whether an added child enters at once and whether its
 * schedules advance. Nodes from create() belong to the autorelease pool, whereas those made with
 * new are released by the test when it needs to control their end.
 */
#include "engine/core/TDNode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/TDArray.h"
#include "engine/core/TDCamera.h"
#include "engine/core/TDDirector.h"
#include "engine/core/TDMatrix.h"
#include "engine/core/TDNodeRGBA.h"
#include "engine/core/TDPoolManager.h"
#include "engine/core/TDScheduler.h"
#include "tests/support/LogCapture.h"
#include "tests/support/PooledTest.h"

namespace tide {
namespace {

// Shared by all logging nodes so that the order of calls between them can be compared; the fixture
// empties it before each test.
std::vector<std::string> g_log;

// Logs its draws, life-cycle calls and timer firings under its name.
class LoggingNode : public TDNode {
public:
    // The pool owns the returned node, so a caller that wants to keep it longer has to retain it.
    static LoggingNode* create(const std::string& name)
    {
        LoggingNode* node = new LoggingNode();
        node->m_name = name;
        node->autorelease();
        return node;
    }
    void draw() override { g_log.push_back(m_name); }
    void onEnter() override
    {
        g_log.push_back(m_name + ".enter");
        TDNode::onEnter();
    }
    void onEnterTransitionDidFinish() override
    {
        g_log.push_back(m_name + ".finish");
        TDNode::onEnterTransitionDidFinish();
    }
    void onExit() override
    {
        g_log.push_back(m_name + ".exit");
        TDNode::onExit();
    }
    // Reached through a scheduled selector, whereas update() is driven by
    // scheduleUpdateWithPriority. Separate counters keep the two kinds of schedule apart.
    void tick(float /*dt*/) { ++ticks; }
    void update(float /*dt*/) override { ++updates; }

    std::string m_name;
    int ticks = 0;
    int updates = 0;
};

class NodeTest : public test::PooledTest {
protected:
    void SetUp() override
    {
        test::PooledTest::SetUp();
        g_log.clear();
    }
    void TearDown() override
    {
        // The matrix stacks are global; freeing them keeps matrices from one test out of the next.
        matrixStackFreeAll();
        test::PooledTest::TearDown();
    }
    // Advances the director's scheduler by hand, so timers depend on the given dt and not on real
    // time.
    void step(float dt) { TDDirector::sharedDirector()->getScheduler()->update(dt); }
};

TEST_F(NodeTest, ANewNodeHasTheDefaults)
{
    TDNode* node = TDNode::create();
    EXPECT_FLOAT_EQ(node->getScaleX(), 1);
    EXPECT_FLOAT_EQ(node->getScaleY(), 1);
    EXPECT_EQ(node->getTag(), kNodeTagInvalid);
    EXPECT_TRUE(node->isVisible());
    // A childless node has no array at all, so callers have to allow for null here.
    EXPECT_EQ(node->getChildren(), nullptr);
    EXPECT_EQ(node->getChildrenCount(), 0u);
    EXPECT_FALSE(node->isRunning());
    EXPECT_EQ(node->getScheduler(), TDDirector::sharedDirector()->getScheduler());
}

TEST_F(NodeTest, TheAnchorPointInPointsFollowsAnchorAndSize)
{
    TDNode* node = TDNode::create();
    node->setContentSize(TDSize(100, 40));
    node->setAnchorPoint(TDPoint(0.5f, 0.5f));
    EXPECT_TRUE(node->getAnchorPointInPoints().equals(TDPoint(50, 20)));
    // The anchor itself stays at (0.5, 0.5), but its position in points has to be worked out
    // again: half of 200 x 10 is (100, 5).
    node->setContentSize(TDSize(200, 10));
    EXPECT_TRUE(node->getAnchorPointInPoints().equals(TDPoint(100, 5)));
}

TEST_F(NodeTest, TheTransformPlacesTheAnchorRotatesClockwiseAndSkews)
{
    struct Case {
        const char* name;
        bool ignoreAnchor;
        float scaleX, scaleY;
        float rotationX, rotationY;
        float skewX, skewY;
        TDAffineTransform expected;
    };
    // The anchor in points is (50, 20) and has to land on the position (10, 20). So tx = 10 - (50a
    // + 20c) and ty = 20 - (50b + 20d). Rotated by 90, with b = -1 and c = 1, that gives tx = 10 -
    // 20 = -10 and ty = 20 + 50 = 70. Rotation on x alone changes c and d, the image of the y
    // axis, and leaves a and b as they were. When the anchor is ignored, the translation is the
    // plain position.
    const Case cases[] = {
        {"anchored", false, 1, 1, 0, 0, 0, 0, {1, 0, 0, 1, -40, 0}},
        {"ignoring the anchor", true, 1, 1, 0, 0, 0, 0, {1, 0, 0, 1, 10, 20}},
        {"rotated 90", false, 1, 1, 90, 90, 0, 0, {0, -1, 1, 0, -10, 70}},
        {"rotated 90 on x only", false, 1, 1, 90, 0, 0, 0, {1, 0, 1, 0, -60, 20}},
        {"scaled 2 by 3", false, 2, 3, 0, 0, 0, 0, {2, 0, 0, 3, -90, -40}},
        {"skewed 45", false, 1, 1, 0, 0, 45, 0, {1, 0, 1, 1, -60, 0}},
        {"skewed 45 on y", false, 1, 1, 0, 0, 0, 45, {1, 1, 0, 1, -40, -50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new node per case keeps settings from leaking into the next one.
        TDNode* node = TDNode::create();
        node->setPosition(TDPoint(10, 20));
        node->setAnchorPoint(TDPoint(0.5f, 0.5f));
        node->setContentSize(TDSize(100, 40));
        node->setIgnoreAnchorPointForPosition(c.ignoreAnchor);
        node->setScaleX(c.scaleX);
        node->setScaleY(c.scaleY);
        node->setRotationX(c.rotationX);
        node->setRotationY(c.rotationY);
        node->setSkewX(c.skewX);
        node->setSkewY(c.skewY);
        const TDAffineTransform t = node->nodeToParentTransform();
        EXPECT_NEAR(t.a, c.expected.a, 1e-5f);
        EXPECT_NEAR(t.b, c.expected.b, 1e-5f);
        EXPECT_NEAR(t.c, c.expected.c, 1e-5f);
        EXPECT_NEAR(t.d, c.expected.d, 1e-5f);
        // The translation gets a wider tolerance because errors in a to d are multiplied by the
        // anchor's 50 and 20 points.
        EXPECT_NEAR(t.tx, c.expected.tx, 1e-4f);
        EXPECT_NEAR(t.ty, c.expected.ty, 1e-4f);
    }
}

TEST_F(NodeTest, ApplyingTheTransformCarriesTheVertexZAndTheCamera)
{
    TDNode* node = TDNode::create();
    node->setPosition(TDPoint(10, 20));
    node->setVertexZ(5);
    matrixStackSetMode(kMatrixModeModelView);
    // transform() multiplies onto the top matrix, so starting from identity leaves the node's own
    // transform to be read.
    matrixStackLoadIdentity();
    node->transform();
    Matrix4 top;
    matrixStackGet(kMatrixModeModelView, &top);
    // The matrix is stored by columns, which puts the translation in elements 12 to 14.
    EXPECT_FLOAT_EQ(top.mat[12], 10);
    EXPECT_FLOAT_EQ(top.mat[13], 20);
    EXPECT_FLOAT_EQ(top.mat[14], 5);
    EXPECT_FLOAT_EQ(top.mat[15], 1);

    // A camera moved back by one looks at the node from z = 1.
    node->getCamera()->setEye(0, 0, 1);
    // Without a new identity the second transform would pile up on the first.
    matrixStackLoadIdentity();
    node->transform();
    matrixStackGet(kMatrixModeModelView, &top);
    // Vertex z 5 seen from an eye at z 1 leaves 4. Applying the transform also brings the camera
    // up to date, hence the cleared dirty flag.
    EXPECT_FLOAT_EQ(top.mat[14], 4);
    EXPECT_FALSE(node->getCamera()->isDirty());
}

TEST_F(NodeTest, ACameraHeldElsewhereOutlivesItsNode)
{
    TDNode* node = new TDNode();
    TDCamera* camera = node->getCamera();
    // The second reference is what keeps the camera alive when the node gives up its own.
    camera->retain();
    node->release();
    EXPECT_EQ(camera->retainCount(), 1u);
    camera->release();
}

TEST_F(NodeTest, ADestroyedParentLetsGoOfItsChildrenWithoutExitCalls)
{
    // Made with new so that the release below really destroys it; a pooled node would live on
    // until the pool is emptied.
    LoggingNode* parent = new LoggingNode();
    parent->m_name = "parent";
    LoggingNode* child = LoggingNode::create("child");
    child->retain();
    parent->addChild(child);
    parent->onEnter();
    g_log.clear();
    parent->release();
    // The back pointer has to be cleared, since the child lives on and would otherwise point at a
    // destroyed parent.
    EXPECT_EQ(child->getParent(), nullptr);
    EXPECT_TRUE(g_log.empty());
    // The child was never told to exit and still counts as running, so the test ends that state
    // itself.
    child->onExit();
    child->release();
}

TEST_F(NodeTest, ANewSchedulerTakesOverAndTheOldOneDropsTheNodesWork)
{
    TDScheduler* own = new TDScheduler();
    LoggingNode* node = LoggingNode::create("node");
    node->onEnter();
    node->schedule(schedule_selector(LoggingNode::tick));
    node->scheduleUpdateWithPriority(0);
    // Taken while the scheduler holds one reference for the timer and one for the update.
    const unsigned int held = node->retainCount();
    node->setScheduler(own);
    EXPECT_EQ(node->retainCount(), held - 2);  // the old scheduler let go of timer and update
    // Schedules do not move to the new scheduler, so the timer has to be made again.
    node->schedule(schedule_selector(LoggingNode::tick));
    step(0.1f);
    step(0.1f);
    EXPECT_EQ(node->ticks, 0);
    own->update(0.1f);
    // The first update starts the timer's clock and the second fires it, so two calls give one
    // tick.
    own->update(0.1f);
    EXPECT_EQ(node->ticks, 1);
    node->onExit();
    // Takes the node's timer out of the scheduler before the test gives up its reference.
    node->unscheduleAllSelectors();
    // The node has to hold a reference of its own, because it goes on using this scheduler below.
    own->release();

    test::LogCapture capture;
    // Null is refused with a log message and the current scheduler stays in place, still usable
    // for entering and leaving.
    node->setScheduler(nullptr);
    EXPECT_TRUE(capture.contains("TDNode::setScheduler: the scheduler must not be null"));
    EXPECT_EQ(node->getScheduler(), own);
    node->onEnter();
    node->onExit();
}

TEST_F(NodeTest, WorldAndNodeSpaceConversionsAreInverse)
{
    TDNode* parent = TDNode::create();
    TDNode* child = TDNode::create();
    parent->setPosition(TDPoint(100, 50));
    parent->setScale(2);
    child->setPosition(TDPoint(10, 10));
    child->setRotation(30);
    parent->addChild(child);
    const TDPoint world = child->convertToWorldSpace(TDPoint(3, 4));
    const TDPoint back = child->convertToNodeSpace(world);
    EXPECT_NEAR(back.x, 3, 1e-3f);
    EXPECT_NEAR(back.y, 4, 1e-3f);
    // The child's origin sits at (10, 10) in a parent scaled by 2: 100 + 2 x 10 = 120 and 50 + 2 x
    // 10 = 70. The child's rotation turns around its origin and does not move it.
    EXPECT_TRUE(child->convertToWorldSpace(kPointZero).equals(TDPoint(120, 70)));
    // Without a content size the box is empty, and children do not enlarge it.
    EXPECT_TRUE(parent->boundingBox().equals(TDRect(100, 50, 0, 0)));
}

TEST_F(NodeTest, ChildrenDrawByZOrderThenArrivalAroundTheirParent)
{
    LoggingNode* parent = LoggingNode::create("parent");
    parent->addChild(LoggingNode::create("z1 first"), 1);
    parent->addChild(LoggingNode::create("z-1"), -1);
    parent->addChild(LoggingNode::create("z0"), 0);
    parent->addChild(LoggingNode::create("z1 second"), 1);
    parent->visit();
    // Children with negative z draw before their parent, those from zero upwards after it.
    EXPECT_EQ(g_log, (std::vector<std::string>{"z-1", "parent", "z0", "z1 first", "z1 second"}));

    // Reordering to the same z moves a child after its equal-z siblings.
    TDNode* first = static_cast<TDNode*>(parent->getChildren()->objectAtIndex(2));
    // Index 2 is "z1 first" because visit() sorted the array in place; in order of adding it would
    // have been "z0".
    parent->reorderChild(first, 1);
    g_log.clear();
    parent->visit();
    EXPECT_EQ(g_log, (std::vector<std::string>{"z-1", "parent", "z0", "z1 second", "z1 first"}));
    // Each visit has to pop what it pushed, which leaves the one base matrix.
    EXPECT_EQ(matrixStackDepth(kMatrixModeModelView), 1);
}

TEST_F(NodeTest, AnInvisibleNodeHidesItsWholeSubtree)
{
    LoggingNode* parent = LoggingNode::create("parent");
    LoggingNode* hidden = LoggingNode::create("hidden");
    // The grandchild is itself visible; it is skipped because the walk stops at its hidden parent.
    hidden->addChild(LoggingNode::create("grandchild"));
    hidden->setVisible(false);
    parent->addChild(hidden);
    parent->visit();
    EXPECT_EQ(g_log, (std::vector<std::string>{"parent"}));
}

TEST_F(NodeTest, AChildEntersAtOnceOnlyWhenItsParentIsRunning)
{
    LoggingNode* parent = LoggingNode::create("parent");
    parent->addChild(LoggingNode::create("early"));
    EXPECT_TRUE(g_log.empty());
    parent->onEnter();
    parent->onEnterTransitionDidFinish();
    // Each node logs before passing the call on to its children.
    EXPECT_EQ(g_log, (std::vector<std::string>{"parent.enter", "early.enter", "parent.finish", "early.finish"}));
    g_log.clear();
    parent->addChild(LoggingNode::create("late"));
    // A child added to a running parent gets both calls inside addChild, since the parent will not
    // repeat them.
    EXPECT_EQ(g_log, (std::vector<std::string>{"late.enter", "late.finish"}));
    g_log.clear();
    parent->onExit();
    EXPECT_EQ(g_log, (std::vector<std::string>{"parent.exit", "early.exit", "late.exit"}));
}

TEST_F(NodeTest, SchedulesPauseWhileTheNodeIsOffTheRunningTreeAndCleanupEndsThem)
{
    LoggingNode* root = LoggingNode::create("root");
    LoggingNode* node = LoggingNode::create("node");
    node->schedule(schedule_selector(LoggingNode::tick));
    node->scheduleUpdateWithPriority(0);
    step(0.1f);
    step(0.1f);
    EXPECT_EQ(node->ticks, 0);  // made while not running: paused
    EXPECT_EQ(node->updates, 0);

    root->onEnter();
    root->addChild(node);
    step(0.1f);  // starts the timer's clock
    step(0.1f);
    // The timer lost the first step to starting its clock, while update() ran in both, hence 1 and
    // 2.
    EXPECT_EQ(node->ticks, 1);
    EXPECT_EQ(node->updates, 2);

    node->retain();
    // Removing without cleanup pauses the schedules and keeps their state.
    root->removeChild(node, false);  // keeps its schedules, paused
    step(0.1f);
    EXPECT_EQ(node->ticks, 1);
    root->addChild(node);
    step(0.1f);
    // One step is enough this time: the clock was already started before the pause and need not
    // start again.
    EXPECT_EQ(node->ticks, 2);
    EXPECT_EQ(node->updates, 3);

    // With cleanup the schedules are deleted, so adding the node again has nothing to resume.
    root->removeChild(node, true);  // cleanup: gone for good
    root->addChild(node);
    step(0.1f);
    step(0.1f);
    EXPECT_EQ(node->ticks, 2);
    EXPECT_EQ(node->updates, 3);
    EXPECT_EQ(node->retainCount(), 3u);  // the pool's, ours and the parent's; the scheduler let go
    node->release();
    root->onExit();
}

TEST_F(NodeTest, RemovingByTagAndRemovingStrangersAreSafe)
{
    TDNode* parent = TDNode::create();
    TDNode* child = TDNode::create();
    parent->addChild(child, 0, 7);
    EXPECT_EQ(parent->getChildByTag(7), child);
    EXPECT_EQ(parent->getChildByTag(8), nullptr);
    // A tag nobody carries and a node that is not a child are both ignored, leaving the count at
    // 1.
    parent->removeChildByTag(8);
    parent->removeChild(TDNode::create());
    EXPECT_EQ(parent->getChildrenCount(), 1u);
    parent->removeChildByTag(7);
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    EXPECT_EQ(child->getParent(), nullptr);
}

TEST_F(NodeTest, ANodeThatRemovesASiblingWhileEnteringBreaksNoWalk)
{
    // Removes a sibling while the parent is still passing onEnter along its children. The pointer
    // is not retained and is cleared after use, so a second entry does nothing.
    class Remover : public TDNode {
    public:
        void onEnter() override
        {
            TDNode::onEnter();
            if (victim != nullptr) {
                victim->removeFromParent();
                victim = nullptr;
            }
        }
        TDNode* victim = nullptr;
    };
    TDNode* parent = TDNode::create();
    Remover* remover = new Remover();
    remover->autorelease();
    TDNode* victim = TDNode::create();
    remover->victim = victim;
    // The remover goes in first, so the victim disappears while it still lies ahead of the
    // parent's walk.
    parent->addChild(remover);
    parent->addChild(victim);
    parent->onEnter();
    EXPECT_EQ(parent->getChildrenCount(), 1u);
    parent->onExit();
}

TEST(NodeRGBATest, OpacityAndColourModulateDownTheTreeOnlyWhenCascading)
{
    struct Case {
        const char* name;
        bool parentCascades;
        bool childCascades;
        GLubyte parentOpacity;
        GLubyte childOpacity;
        GLubyte expectedChild;
        GLubyte expectedGrandchild;
    };
    // The flag governs what a node hands down, not what it takes: in the last case the child has
    // its own flag off, yet is dimmed by its parent. With both on, the child shows 200 x 128 / 255
    // = 100 and the grandchild 255 x 100 / 255 = 100.
    const Case cases[] = {
        {"off", false, true, 100, 255, 255, 255},
        {"both on", true, true, 128, 200, 100, 100},
        {"child not passing on", true, false, 128, 200, 100, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TDNodeRGBA* parent = TDNodeRGBA::create();
        TDNodeRGBA* child = TDNodeRGBA::create();
        TDNodeRGBA* grandchild = TDNodeRGBA::create();
        parent->addChild(child);
        child->addChild(grandchild);
        grandchild->setCascadeOpacityEnabled(true);
        child->setCascadeOpacityEnabled(c.childCascades);
        parent->setCascadeOpacityEnabled(c.parentCascades);
        child->setOpacity(c.childOpacity);
        // Set last, so the parent's change has to travel down through a tree that already has its
        // values.
        parent->setOpacity(c.parentOpacity);
        EXPECT_EQ(child->getOpacity(), c.childOpacity);
        EXPECT_EQ(child->getDisplayedOpacity(), c.expectedChild);
        EXPECT_EQ(grandchild->getDisplayedOpacity(), c.expectedGrandchild);
    }
    // This suite uses no pooled fixture, so the test empties the pool itself.
    TDPoolManager::sharedPoolManager()->pop();
}

TEST(NodeRGBATest, ColourModulatesPerChannelAndANonRGBAParentCountsAsWhite)
{
    TDNode* plain = TDNode::create();
    TDNodeRGBA* parent = TDNodeRGBA::create();
    TDNodeRGBA* child = TDNodeRGBA::create();
    EXPECT_TRUE(child->getColor() == kColorWhite);
    EXPECT_EQ(child->getOpacity(), 255);
    EXPECT_FALSE(child->isCascadeColorEnabled());
    // The plain node has no colour to pass on, so the parent below it shows its own colour
    // unchanged.
    plain->addChild(parent);
    parent->addChild(child);
    parent->setCascadeColorEnabled(true);
    child->setCascadeColorEnabled(true);
    parent->setColor(tdc3(100, 255, 128));
    EXPECT_TRUE(parent->getDisplayedColor() == tdc3(100, 255, 128));
    child->setColor(tdc3(100, 255, 255));
    // The channels are multiplied separately and truncated: 100 x 100 / 255 = 39, 255 x 255 / 255
    // = 255 and 255 x 128 / 255 = 128.
    EXPECT_TRUE(child->getDisplayedColor() == tdc3(39, 255, 128));
    TDPoolManager::sharedPoolManager()->pop();
}

}  // namespace
}  // namespace tide
