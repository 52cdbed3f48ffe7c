/*
 * Drives a drag-and-drop menu with simulated strokes and checks where a slot's content ends up.
 * Three slots stand in a row at x = 150, 350 and 550, the first holding a gem, and their handlers
 * all report to one screen object that journals taps and content changes in order. A drag lifts
 * the gem out of its slot into the scene, and the release puts it into an accepting slot or back
 * where it came from. A test that wants a drop refused must name the slot's tag on the screen
 * before the stroke.
 */
#include "engine/layouts/HGMenu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/layouts/HGDroppableMenuItemImage.h"
#include "engine/render/TDMenu.h"
#include "tests/layouts/WidgetTestSupport.h"

namespace tide {
namespace {

using Journal = std::vector<std::string>;

// A screen of slots: it notes activations and content changes, and refuses drops into the
// slots it is told to.
class SlotScreen : public TDObject {
public:
    void onTap(TDObject* sender) { journal.push_back("tap " + std::to_string(static_cast<TDNode*>(sender)->getTag())); }
    // The slot arrives as an HGDroppable, which is not used as a node here, so a cross-cast
    // reaches its tag.
    bool onAccept(HGDroppable* source, TDNode* node, HGDroppable* slot)
    {
        return refusing != dynamic_cast<TDNode*>(slot)->getTag();
    }
    // One handler serves both gain and loss and tells them apart by asking the slot for its
    // content. This works only because the slot is already updated when it calls. Moving the gem
    // from slot 0 to slot 1 gives "slot 0 lost 70", then "slot 1 got 70".
    void onChanged(HGDroppable* slot, TDNode* node)
    {
        const int tag = dynamic_cast<TDNode*>(slot)->getTag();
        journal.push_back("slot " + std::to_string(tag) + (slot->getContent() != nullptr ? " got " : " lost ") +
                          std::to_string(node->getTag()));
    }
    Journal journal;
    // No slot has the tag -1, so by default every drop is accepted.
    int refusing = -1;
};

// A swallowing layer below everything that counts the touches it is offered.
class Below : public TDLayer {
public:
    static Below* create()
    {
        Below* layer = new Below();
        layer->init();
        layer->autorelease();
        layer->setTouchMode(kTouchModeOneByOne);
        layer->setTouchEnabled(true);
        return layer;
    }
    bool tdTouchBegan(TDTouch* touch, TDEvent* event) override
    {
        ++offered;
        return true;
    }
    int offered = 0;
};

class HGMenuTest : public test::WidgetTest {
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        screen = new SlotScreen();
        menu = HGMenu::create();
        for (int tag = 0; tag < 3; ++tag) {
            slots.push_back(slot(tag, TDPoint(150 + 200.0f * tag, 200)));
            menu->addChild(slots.back());
        }
        gem = TDNode::create();
        gem->setTag(70);
        gem->setPosition(TDPoint(5, 6));
        slots[0]->setContent(gem);
        m_scene->addChild(menu);
        // Taken once the gem sits in its slot, so an equal count after a drag means that each
        // reference taken on the way was given back. Filling the slot has already called the
        // change handler, hence the cleared journal on the next line.
        baseline = gem->retainCount();
        screen->journal.clear();
    }
    void TearDown() override
    {
        WidgetTest::TearDown();
        // The screen was made with new, so the fixture owns a reference and must give it back.
        // That waits until the base class has torn down, because the slots still point at the
        // screen.
        screen->release();
    }
    HGDroppableMenuItemImage* slot(int tag, const TDPoint& at)
    {
        HGDroppableMenuItemImage* item = HGDroppableMenuItemImage::create();
        item->setTag(tag);
        item->setContentSize(TDSize(100, 100));
        item->setPosition(at);
        item->setTarget(screen, menu_selector(SlotScreen::onTap));
        item->setAcceptHandler(screen, dropaccept_selector(SlotScreen::onAccept));
        item->setContentChangedHandler(screen, dropchanged_selector(SlotScreen::onChanged));
        return item;
    }
    // Down on the first point, through the others, up on the last.
    void stroke(const std::vector<TDPoint>& points)
    {
        // Needs at least one point. A single point goes down and up in place, which is a tap.
        down(1, points.front());
        for (size_t i = 1; i < points.size(); ++i) {
            move(1, points[i]);
        }
        up(1, points.back());
    }

    SlotScreen* screen = nullptr;
    HGMenu* menu = nullptr;
    std::vector<HGDroppableMenuItemImage*> slots;
    TDNode* gem = nullptr;
    unsigned int baseline = 0;
};

TEST_F(HGMenuTest, ATapOrAShortWobbleOnASlotActivatesIt)
{
    stroke({TDPoint(150, 200)});
    // The farthest point is about 18 from the press (15 across, 10 down), still short of a drag.
    // The drag tests move 30 at once to be clearly past the limit.
    stroke({TDPoint(150, 200), TDPoint(160, 205), TDPoint(165, 190)});
    EXPECT_EQ(screen->journal, (Journal{"tap 0", "tap 0"}));
    EXPECT_EQ(gem->getParent(), slots[0]);
}

TEST_F(HGMenuTest, ADraggedContentDropsIntoAnAcceptingSlotAtItsOldPlace)
{
    down(1, TDPoint(150, 200));
    move(1, TDPoint(180, 200));
    EXPECT_EQ(menu->getDraggedNode(), gem);
    EXPECT_TRUE(menu->isDragging());
    // While dragged, the gem is a child of the scene with a high z-order, so its position is in
    // scene coordinates and can be compared with the finger's directly.
    EXPECT_EQ(gem->getParent(), m_scene);
    EXPECT_EQ(gem->getZOrder(), 1024);
    move(1, TDPoint(340, 210));
    EXPECT_TRUE(test::pointNear(gem->getPosition(), TDPoint(340, 210)));
    up(1, TDPoint(350, 210));
    EXPECT_EQ(gem->getParent(), slots[1]);
    EXPECT_EQ(slots[1]->getContent(), gem);
    EXPECT_EQ(slots[0]->getContent(), nullptr);
    EXPECT_TRUE(gem->getPosition().equals(TDPoint(5, 6)));
    EXPECT_EQ(screen->journal, (Journal{"slot 0 lost 70", "slot 1 got 70"})) << "no tap: the drag ended the press";
    EXPECT_EQ(menu->getDraggedNode(), nullptr);
    EXPECT_EQ(gem->retainCount(), baseline);
}

TEST_F(HGMenuTest, ADropElsewhereOrOnARefusingSlotGoesBackToTheSourceSlot)
{
    screen->refusing = 2;
    // The ends are empty space, the refusing slot and the source slot itself. All three must
    // journal the same loss and return.
    for (const TDPoint& end : {TDPoint(600, 500), TDPoint(550, 200), TDPoint(150, 200)}) {
        SCOPED_TRACE(testing::Message() << end.x << "," << end.y);
        screen->journal.clear();
        stroke({TDPoint(150, 200), TDPoint(180, 200), end});
        EXPECT_EQ(gem->getParent(), slots[0]);
        EXPECT_TRUE(gem->getPosition().equals(TDPoint(5, 6)));
        EXPECT_EQ(screen->journal, (Journal{"slot 0 lost 70", "slot 0 got 70"}));
        EXPECT_EQ(gem->retainCount(), baseline);
    }
}

TEST_F(HGMenuTest, ADragFromAnEmptySlotDoesNothingAndItsPressIsOver)
{
    // Slot 1 is empty. The finger comes back to its starting point, so only the drag in between
    // can explain the missing tap.
    stroke({TDPoint(350, 200), TDPoint(380, 200), TDPoint(350, 200)});
    EXPECT_EQ(menu->getDraggedNode(), nullptr);
    EXPECT_TRUE(screen->journal.empty()) << "no activation after the press turned into a drag";
}

TEST_F(HGMenuTest, ASlotWithoutAnAcceptHandlerTakesEveryDrop)
{
    slots[2]->setAcceptHandler(nullptr, nullptr);
    // The screen would refuse slot 2 if asked, so a drop that succeeds proves it was not
    // consulted.
    screen->refusing = 2;
    stroke({TDPoint(150, 200), TDPoint(180, 200), TDPoint(550, 200)});
    EXPECT_EQ(gem->getParent(), slots[2]);
}

TEST_F(HGMenuTest, ADropReachesASlotOfAnotherVisibleMenuButNotOfAHiddenOne)
{
    HGMenu* other = HGMenu::create();
    HGDroppableMenuItemImage* far = slot(9, TDPoint(800, 500));
    other->addChild(far);
    m_scene->addChild(other);
    // The same stroke runs twice and only the visibility differs, so the hidden menu alone
    // accounts for the first return.
    other->setVisible(false);
    stroke({TDPoint(150, 200), TDPoint(180, 200), TDPoint(800, 500)});
    EXPECT_EQ(gem->getParent(), slots[0]);
    other->setVisible(true);
    stroke({TDPoint(150, 200), TDPoint(180, 200), TDPoint(800, 500)});
    EXPECT_EQ(gem->getParent(), far);
}

TEST_F(HGMenuTest, TouchesOnTheMenuStillReachPlainMenusAndLayersBelow)
{
    Below* below = Below::create();
    m_scene->addChild(below, -1);
    TDMenu* plain = TDMenu::create();
    TDMenuItemImage* button = TDMenuItemImage::create();
    button->setContentSize(TDSize(100, 100));
    button->setPosition(TDPoint(150, 200));
    button->setTag(5);
    button->setTarget(screen, menu_selector(SlotScreen::onTap));
    plain->addChild(button);
    plain->setPosition(TDPoint(0, 0));
    m_scene->addChild(plain);
    stroke({TDPoint(150, 200)});
    // Both the slot and the plain button lie under the finger. The slot fires first and the touch
    // still goes on to the button.
    EXPECT_EQ(screen->journal, (Journal{"tap 0", "tap 5"}));
    // This point hits neither a slot nor the button, so the touch falls through to the layer.
    stroke({TDPoint(700, 500)});
    EXPECT_EQ(below->offered, 1) << "the plain menu swallowed the first";
}

TEST_F(HGMenuTest, AMenuLeavingMidDragPutsTheContentBack)
{
    down(1, TDPoint(150, 200));
    move(1, TDPoint(180, 200));
    ASSERT_EQ(gem->getParent(), m_scene);
    // Leaving the scene gives up the scene's reference. This extra one keeps the menu and its
    // slots alive for the checks and for the late release of the finger.
    menu->retain();
    menu->removeFromParent();
    EXPECT_EQ(gem->getParent(), slots[0]);
    EXPECT_EQ(menu->getDraggedNode(), nullptr);
    up(1, TDPoint(180, 200));
    EXPECT_EQ(gem->retainCount(), baseline);
    menu->release();
}

TEST_F(HGMenuTest, AHandlerWhoseTargetIsGoneIsNotCalled)
{
    SlotScreen* gone = new SlotScreen();
    gone->refusing = 1;
    slots[1]->setAcceptHandler(gone, dropaccept_selector(SlotScreen::onAccept));
    slots[1]->setContentChangedHandler(gone, dropchanged_selector(SlotScreen::onChanged));
    // Drops the only reference, so the object is gone while slot 1 still has it as a target. Its
    // refusal of tag 1 would send the gem back if the handler were called.
    gone->release();
    stroke({TDPoint(150, 200), TDPoint(180, 200), TDPoint(350, 200)});
    EXPECT_EQ(gem->getParent(), slots[1]) << "no handler left: the slot takes it";
}

}  // namespace
}  // namespace tide
