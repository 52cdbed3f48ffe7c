/*
 * Carries a node from one slot to another and checks after each step which parent it has, where it
 * lies and how many references are held on it. The session reaches the slots through the
 * HGDroppable interface and finds the one under a touch through the callback slotUnder(). The
 * slots write each change of content to a shared journal, which shows the order of the session's
 * calls. A drag starts with begin(), may follow the finger, and ends with an accepted drop(), with
 * cancel() or with the session's own end.
 */
#include "engine/layouts/HGDragSession.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/TDAffineTransform.h"
#include "engine/core/TDTouch.h"
#include "engine/layouts/HGDroppable.h"
#include "tests/layouts/WidgetTestSupport.h"

namespace tide {
namespace {

using Journal = std::vector<std::string>;

// A 100 x 100 slot that holds its content as a child and notes each change.
class Slot : public TDNode, public HGDroppable {
public:
    // The slot is autoreleased, so a parent has to take it for it to last. The journal is only
    // borrowed and must outlive every later setContent().
    static Slot* create(const std::string& name, Journal* journal, const TDPoint& at)
    {
        Slot* slot = new Slot();
        slot->init();
        slot->autorelease();
        slot->name = name;
        slot->journal = journal;
        slot->setContentSize(TDSize(100, 100));
        slot->setPosition(at);
        return slot;
    }
    TDNode* getContent() override { return content; }
    void setContent(TDNode* node) override
    {
        if (content != nullptr) {
            // Removing the old content gives up this parent's reference, so whoever wants to keep
            // the node must hold one of its own, as the session does during a drag.
            removeChild(content, true);
        }
        content = node;
        if (node != nullptr) {
            addChild(node);
        }
        journal->push_back(name + (node != nullptr ? " holds " + std::to_string(node->getTag()) : " empty"));
    }
    bool canAcceptContent(HGDroppable* source, TDNode* node) override { return accepts; }

    std::string name;
    Journal* journal = nullptr;
    TDNode* content = nullptr;  // a child
    bool accepts = true;
};

// The slots under a touch: a visible slot whose rectangle holds it.
HGDroppable* slotUnder(TDNode* node, TDTouch* touch)
{
    const TDPoint point = touch->getLocation();
    // Nodes that are not slots, such as the gem or a panel, give null here, and the search goes
    // on.
    Slot* slot = dynamic_cast<Slot*>(node);
    if (slot == nullptr || !slot->isVisible()) {
        return nullptr;
    }
    const TDSize& size = slot->getContentSize();
    // The slot's local rectangle is carried into world coordinates, so a slot inside a moved
    // parent is still hit where it appears.
    const TDRect box = rectApplyAffineTransform(TDRect(0, 0, size.width, size.height), slot->nodeToWorldTransform());
    return box.containsPoint(point) ? slot : nullptr;
}

class DragSessionTest : public test::WidgetTest {
protected:
    // A touch at the GL point.
    TDTouch* at(const TDPoint& point)
    {
        TDTouch* touch = new TDTouch();
        touch->autorelease();
        // Touch info counts y from the top of the view, so the GL height is flipped here and
        // getLocation() flips it back.
        touch->setTouchInfo(0, point.x, test::HeadlessGL::kHeight - point.y);
        return touch;
    }

    void SetUp() override
    {
        WidgetTest::SetUp();
        source = Slot::create("source", &journal, TDPoint(100, 100));
        target = Slot::create("target", &journal, TDPoint(400, 100));
        m_scene->addChild(source);
        m_scene->addChild(target);
        gem = TDNode::create();
        gem->setTag(7);
        gem->setPosition(TDPoint(12, 34));
        // The gem goes in before the baseline is taken, so the count includes the slot's
        // reference; the journal is then cleared of this first entry.
        source->setContent(gem);
        baseline = gem->retainCount();
        journal.clear();
    }

    HGDragSession session;
    Journal journal;
    Slot* source = nullptr;
    Slot* target = nullptr;
    TDNode* gem = nullptr;
    unsigned int baseline = 0;
};

TEST_F(DragSessionTest, AContentDroppedOnAnAcceptingSlotMovesThereAndIsLetGo)
{
    ASSERT_TRUE(session.begin(source, TDPoint(150, 150)));
    EXPECT_EQ(session.getDraggedNode(), gem);
    // While dragged, the gem is a child of the scene itself, not of either slot.
    EXPECT_EQ(gem->getParent(), m_scene);
    EXPECT_EQ(gem->getZOrder(), HGDragSession::kDragZOrder);
    session.follow(TDPoint(420, 130));
    EXPECT_TRUE(gem->getPosition().equals(TDPoint(420, 130)));

    EXPECT_TRUE(session.drop(at(TDPoint(420, 130)), slotUnder));
    EXPECT_EQ(gem->getParent(), target);
    EXPECT_TRUE(gem->getPosition().equals(TDPoint(12, 34))) << "at its place in the old slot";
    EXPECT_EQ(journal, (Journal{"source empty", "target holds 7"}));
    EXPECT_EQ(session.getDraggedNode(), nullptr);
    EXPECT_EQ(gem->retainCount(), baseline) << "the drag's own reference is given back";
}

TEST_F(DragSessionTest, AContentDroppedElsewhereOrRefusedStaysLiftedAndGoesBackOnCancel)
{
    target->accepts = false;
    // The first point lies over no slot, the second over the target, which covers 400 to 500 by
    // 100 to 200 but refuses. Both drops fail, and cancel() must restore everything for the next
    // round.
    for (const TDPoint& point : {TDPoint(700, 500), TDPoint(420, 130)}) {
        ASSERT_TRUE(session.begin(source, TDPoint(150, 150)));
        EXPECT_FALSE(session.drop(at(point), slotUnder));
        EXPECT_EQ(session.getDraggedNode(), gem);
        session.cancel();
        EXPECT_EQ(gem->getParent(), source);
        EXPECT_TRUE(gem->getPosition().equals(TDPoint(12, 34)));
        EXPECT_EQ(gem->retainCount(), baseline);
    }
    EXPECT_EQ(journal, (Journal{"source empty", "source holds 7", "source empty", "source holds 7"}));
}

TEST_F(DragSessionTest, DroppingOnTheSourceSlotPutsTheContentBackThroughTheDrop)
{
    ASSERT_TRUE(session.begin(source, TDPoint(150, 150)));
    // The lifted gem left its slot empty, so the source is a drop target like any other.
    EXPECT_TRUE(session.drop(at(TDPoint(150, 150)), slotUnder));
    EXPECT_EQ(gem->getParent(), source);
    EXPECT_EQ(journal, (Journal{"source empty", "source holds 7"}));
}

TEST_F(DragSessionTest, AnEmptySlotHasNothingToDrag)
{
    EXPECT_FALSE(session.begin(target, TDPoint(450, 150)));
    EXPECT_FALSE(session.begin(nullptr, TDPoint(450, 150)));
    EXPECT_EQ(session.getDraggedNode(), nullptr);
    // The point lies over the source slot, so only the missing begin() makes this drop fail.
    EXPECT_FALSE(session.drop(at(TDPoint(150, 150)), slotUnder));
    EXPECT_TRUE(journal.empty());
}

TEST_F(DragSessionTest, TheDropTargetIsTheFirstSlotOfADepthFirstWalkThroughVisibleNodesOnly)
{
    // A hidden panel's slot over the target is skipped; a visible one before it wins.
    TDNode* hidden = TDNode::create();
    hidden->setVisible(false);
    // This slot is visible itself, and slotUnder() looks at that flag alone; the walk has to skip
    // it because its parent is hidden.
    hidden->addChild(Slot::create("hidden", &journal, TDPoint(400, 100)));
    TDNode* panel = TDNode::create();
    // Covers 380 to 480 by 80 to 180, so the point (420, 130) lies in both this slot and the
    // target, and the order of the walk decides.
    Slot* front = Slot::create("front", &journal, TDPoint(380, 80));
    panel->addChild(front);
    m_scene->addChild(hidden);
    m_scene->addChild(panel);
    EXPECT_EQ(HGDragSession::findDroppableAt(m_scene, at(TDPoint(420, 130)), slotUnder), target);
    m_scene->reorderChild(panel, -1);
    // Sorts at once, so the panel's new order of -1 puts it ahead of the target in the walk.
    m_scene->sortAllChildren();
    EXPECT_EQ(HGDragSession::findDroppableAt(m_scene, at(TDPoint(420, 130)), slotUnder), front);
    EXPECT_EQ(HGDragSession::findDroppableAt(m_scene, at(TDPoint(900, 600)), slotUnder), nullptr);
}

TEST_F(DragSessionTest, ASessionEndingMidDragPutsTheContentBackAndASlotOutlivesItsMenu)
{
    const unsigned int slotReferences = source->retainCount();
    {
        // The inner block ends the session before the checks below, so its destructor has to put
        // the gem back, even into a slot that has left the scene.
        HGDragSession ending;
        ASSERT_TRUE(ending.begin(source, TDPoint(150, 150)));
        EXPECT_EQ(source->retainCount(), slotReferences + 1) << "the source slot is held while dragged from";
        // The screen takes the slot away while the finger is down.
        source->removeFromParent();
    }
    EXPECT_EQ(gem->getParent(), source);
    EXPECT_EQ(gem->retainCount(), baseline);
    // The count rose by one for the session, then fell by one for the scene and by one as the
    // session ended.
    EXPECT_EQ(source->retainCount(), slotReferences - 1) << "only the scene's reference went";
}

}  // namespace
}  // namespace tide
