/*
 * Tests menus and their label and image items by sending touches through the view and watching who
 * receives them. Items call a recorder, which keeps what it saw during the callback, while a layer
 * behind the menu counts the touches that the menu did not claim. Together they show whether a
 * touch was tracked, activated an item or fell through. A menu has to be in the running scene and
 * have entered before touches reach it, so the fixture's helper draws a frame after adding one.
 */
#include "engine/render/TDMenu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/TDActionManager.h"
#include "engine/core/TDArray.h"
#include "engine/core/TDDirector.h"
#include "engine/core/TDScene.h"
#include "engine/platform/TDEGLView.h"
#include "engine/render/TDLabelTTF.h"
#include "engine/render/TDMenuItemImage.h"
#include "engine/render/TDMenuItemLabel.h"
#include "engine/render/TDSprite.h"
#include "tests/render/SpriteTestSupport.h"
#include "tests/support/FileSandbox.h"

namespace tide {
namespace {

// Receives menu callbacks and remembers them.
class Recorder : public TDObject {
public:
    // The item is read before the menu is closed, because the removal may let go of the item that
    // is calling.
    void tapped(TDObject* sender)
    {
        auto* item = static_cast<TDMenuItem*>(sender);
        taps.push_back(item);
        endPoints.push_back(item->getTouchEndPoint());
        selectedDuringCallback.push_back(item->isSelected());
        if (closeOnTap != nullptr) {
            closeOnTap->removeFromParentAndCleanup(true);
        }
    }

    // The three lists grow together, one entry a tap, so the same index describes the same
    // callback. The items are plain pointers and are not kept alive.
    std::vector<TDMenuItem*> taps;
    std::vector<TDPoint> endPoints;
    std::vector<bool> selectedDuringCallback;
    // A node to take off its parent during the callback, or null to leave the tree alone. It is
    // not owned.
    TDNode* closeOnTap = nullptr;
};

// A layer behind the menus (a higher priority value): it sees what they leave.
class BackLayer : public TDLayer {
public:
    // Priority 1 comes after a menu's default of 0, so this layer is asked about a touch once the
    // menu has declined it.
    static BackLayer* create()
    {
        BackLayer* layer = new BackLayer();
        layer->init();
        layer->setTouchMode(kTouchModeOneByOne);
        layer->setTouchPriority(1);
        layer->setTouchEnabled(true);
        layer->autorelease();
        return layer;
    }
    // Returning true claims the touch, and the count tells the test how many got past the menu.
    bool tdTouchBegan(TDTouch* /*touch*/, TDEvent* /*event*/) override
    {
        ++began;
        return true;
    }
    int began = 0;
};

// Makes a sprite of one solid colour, four bytes a pixel, so that a single pixel read from the
// frame tells which image is showing.
TDSprite* box(int width, int height, tdColor4B colour)
{
    std::vector<uint8_t> pixels;
    for (int i = 0; i < width * height; ++i) {
        pixels.insert(pixels.end(), {colour.r, colour.g, colour.b, colour.a});
    }
    return TDSprite::createWithTexture(test::textureFromPixels(pixels, width, height));
}

class TDMenuTest : public test::SceneTest {
protected:
    // The base class goes first, because it provides the scene that the back layer is added to.
    void SetUp() override
    {
        test::SceneTest::SetUp();
        m_recorder = new Recorder();
        m_back = BackLayer::create();
        m_scene->addChild(m_back);
    }
    // The recorder belongs to the fixture: items do not retain their target, so this release is
    // the one that ends it.
    void TearDown() override
    {
        m_recorder->release();
        test::SceneTest::TearDown();
    }

    // A 100 x 50 image item at (x, y) of the menu, calling the recorder.
    TDMenuItemImage* item(float x, float y)
    {
        TDMenuItemImage* made = TDMenuItemImage::create();
        made->setNormalImage(box(100, 50, tdColor4B{255, 0, 0, 255}));
        made->setTarget(m_recorder, menu_selector(Recorder::tapped));
        made->setPosition(TDPoint(x, y));
        return made;
    }

    // The menu's origin is the middle of the window: (480, 320) on the screen.
    TDMenu* menu(std::vector<TDMenuItem*> items)
    {
        // The order of the items is kept, and it matters: where two overlap, the earlier one gets
        // the touch.
        TDArray* array = TDArray::create();
        for (TDMenuItem* i : items) {
            array->addObject(i);
        }
        TDMenu* made = TDMenu::createWithArray(array);
        m_scene->addChild(made);
        drawFrame();  // the scene and the menu enter
        return made;
    }

    // Touches in GL points (origin at the lower left), through the view as a finger would.
    void touch(const char* phase, int id, float x, float y)
    {
        TDEGLView* view = m_director->getOpenGLView();
        int ids[] = {id};
        float xs[] = {x};
        // The view counts y from the top, the tests from the bottom. With a window 640 high, y =
        // 420 goes in as 220.
        float ys[] = {static_cast<float>(test::HeadlessGL::kHeight) - y};
        // Words other than the three compared below cancel the touch.
        const std::string which = phase;
        if (which == "began") {
            view->handleTouchesBegin(1, ids, xs, ys);
        } else if (which == "moved") {
            view->handleTouchesMove(1, ids, xs, ys);
        } else if (which == "ended") {
            view->handleTouchesEnd(1, ids, xs, ys);
        } else {
            view->handleTouchesCancel(1, ids, xs, ys);
        }
    }

    void tap(int id, float x, float y)
    {
        touch("began", id, x, y);
        touch("ended", id, x, y);
    }

    // Owned by the fixture, whereas the back layer is autoreleased and held by the scene.
    Recorder* m_recorder = nullptr;
    BackLayer* m_back = nullptr;
};

TEST_F(TDMenuTest, ATouchIsTrackedAcrossItemsAndActivatesTheOneItEndsOn)
{
    TDMenuItemImage* a = item(0, 0);    // screen 430..530 x 295..345
    TDMenuItemImage* b = item(0, 100);  // screen 430..530 x 395..445
    TDMenu* m = menu({a, b});

    // The touch begins in the middle of a, which selects it at once but does not call it yet.
    touch("began", 1, 480, 320);
    EXPECT_EQ(m->getState(), kTDMenuTracking);
    EXPECT_EQ(m->getSelectedItem(), a);
    EXPECT_TRUE(a->isSelected());
    // At y = 420 the finger is over b, so the selection moves there although the touch began on a.
    touch("moved", 1, 480, 420);
    EXPECT_FALSE(a->isSelected());
    EXPECT_TRUE(b->isSelected());
    // The end point differs from the last move, so the recorded (470, 425) must come from the end
    // itself.
    touch("ended", 1, 470, 425);
    EXPECT_EQ(m->getState(), kTDMenuWaiting);
    EXPECT_EQ(m_recorder->taps, (std::vector<TDMenuItem*>{b}));
    EXPECT_NEAR(m_recorder->endPoints[0].x, 470, 1e-3);
    EXPECT_NEAR(m_recorder->endPoints[0].y, 425, 1e-3);
    // The item is unselected before its callback runs.
    EXPECT_EQ(m_recorder->selectedDuringCallback, (std::vector<bool>{false}));
    EXPECT_EQ(m_back->began, 0);

    // Off every item, or cancelled: nothing is activated and nothing stays selected.
    touch("began", 2, 480, 320);
    // (700, 100) is outside both items. The menu goes on tracking the touch but has nothing
    // selected, so the end has nothing to activate.
    touch("moved", 2, 700, 100);
    EXPECT_EQ(m->getSelectedItem(), nullptr);
    EXPECT_FALSE(a->isSelected());
    touch("ended", 2, 700, 100);
    touch("began", 3, 480, 320);
    // The finger is still over a, so it is the cancelling and not the place that prevents the
    // callback.
    touch("cancelled", 3, 480, 320);
    EXPECT_FALSE(a->isSelected());
    EXPECT_EQ(m->getState(), kTDMenuWaiting);
    EXPECT_EQ(m_recorder->taps.size(), 1u);
}

TEST_F(TDMenuTest, TouchesTheMenuDoesNotClaimFallThroughToHandlersBehindIt)
{
    TDMenuItemImage* a = item(0, 0);
    // The extra node between scene and menu lets one case hide an ancestor without hiding the back
    // layer, which would then not be a fair witness.
    TDNode* holder = TDNode::create();
    m_scene->addChild(holder);
    TDMenu* m = TDMenu::createWithItem(a);
    holder->addChild(m);
    drawFrame();

    struct Case {
        const char* what;
        // Called with true to set up the case and with false to undo it, so the cases do not add
        // up and the item works again after the last one.
        void (*change)(TDMenu*, TDMenuItem*, TDNode*, bool);
        float x, y;
    };
    // The first case changes nothing but the place: the item ends at x = 530, so 600 misses it.
    // The others tap its middle.
    const Case cases[] = {
        {"beside the item", [](TDMenu*, TDMenuItem*, TDNode*, bool) {}, 600, 320},
        {"an invisible item", [](TDMenu*, TDMenuItem* i, TDNode*, bool on) { i->setVisible(!on); }, 480, 320},
        {"a disabled item", [](TDMenu*, TDMenuItem* i, TDNode*, bool on) { i->setEnabled(!on); }, 480, 320},
        {"an invisible menu", [](TDMenu* mm, TDMenuItem*, TDNode*, bool on) { mm->setVisible(!on); }, 480, 320},
        {"an invisible ancestor", [](TDMenu*, TDMenuItem*, TDNode* h, bool on) { h->setVisible(!on); }, 480, 320},
        {"a disabled menu", [](TDMenu* mm, TDMenuItem*, TDNode*, bool on) { mm->setEnabled(!on); }, 480, 320},
    };
    int expected = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change(m, a, holder, true);
        tap(10, c.x, c.y);
        // One more touch reaches the back layer in each case, which shows that the menu did not
        // swallow it.
        EXPECT_EQ(m_back->began, ++expected);
        c.change(m, a, holder, false);
    }
    EXPECT_TRUE(m_recorder->taps.empty());
    // Restored, the item claims and swallows the touch.
    tap(11, 480, 320);
    EXPECT_EQ(m_back->began, expected);
    EXPECT_EQ(m_recorder->taps.size(), 1u);
}

TEST_F(TDMenuTest, TheFirstItemInTheMenuWinsAndTheHitAreaFollowsTheItemsTransform)
{
    TDMenuItemImage* under = item(0, 0);
    TDMenuItemImage* over = item(20, 0);
    over->setZOrder(5);  // drawn on top, still later in the children
    TDMenu* m = menu({under, over});
    // The items cover x from 430 to 530 and from 450 to 550, so 520 lies in both.
    tap(1, 520, 320);  // both items
    EXPECT_EQ(m_recorder->taps, (std::vector<TDMenuItem*>{under}));

    // Scaled twice, an item covers 200 x 100 around its position; edges count as inside.
    under->setScale(2);
    over->setVisible(false);
    tap(2, 385, 320);
    tap(3, 380, 270);
    tap(4, 379, 320);
    EXPECT_EQ(m_recorder->taps.size(), 3u);
    EXPECT_EQ(m_back->began, 1);
    EXPECT_NE(m, nullptr);
}

TEST_F(TDMenuTest, ASecondFingerIsRefusedAndADisabledMenuFinishesTheTouchItTracks)
{
    TDMenuItemImage* a = item(0, 0);
    TDMenu* m = menu({a});
    touch("began", 1, 480, 320);
    // The second finger is on the same item, but the menu follows one touch at a time, so this one
    // goes to the back layer.
    touch("began", 2, 490, 320);
    EXPECT_EQ(m_back->began, 1);
    // Disabling stops new touches, not the one under way: the end of finger 1 still activates the
    // item, and the end of finger 2 adds nothing.
    m->setEnabled(false);
    touch("ended", 1, 480, 320);
    touch("ended", 2, 490, 320);
    EXPECT_EQ(m_recorder->taps.size(), 1u);
}

TEST_F(TDMenuTest, LeavingTheStageOrLosingTheItemWhileTrackingLetsGoOfIt)
{
    TDMenuItemImage* a = item(0, 0);
    TDMenu* m = menu({a});
    touch("began", 1, 480, 320);
    // Removing the selected item clears the menu's selection as well. Otherwise the end of the
    // touch would reach an item that may be gone.
    m->removeChild(a, true);
    EXPECT_EQ(m->getSelectedItem(), nullptr);
    touch("ended", 1, 480, 320);
    EXPECT_TRUE(m_recorder->taps.empty());

    TDMenuItemImage* b = item(0, 0);
    m->addChild(b);
    touch("began", 2, 480, 320);
    // The same must hold when the children go all at once and not one by one.
    m->removeAllChildrenWithCleanup(true);
    touch("ended", 2, 480, 320);
    EXPECT_TRUE(m_recorder->taps.empty());

    TDMenuItemImage* c = item(0, 0);
    m->addChild(c);
    touch("began", 3, 480, 320);
    EXPECT_TRUE(c->isSelected());
    // The scene's reference goes with the removal, so this one keeps the menu alive for the checks
    // that follow.
    m->retain();
    // Leaving the stage in mid-touch ends the tracking: the item is unselected and the menu is
    // ready for a new touch.
    m->removeFromParentAndCleanup(true);
    EXPECT_FALSE(c->isSelected());
    EXPECT_EQ(m->getState(), kTDMenuWaiting);
    EXPECT_EQ(m->getSelectedItem(), nullptr);
    m->release();
}

TEST_F(TDMenuTest, ACallbackMayCloseTheMenuAndATargetThatIsGoneIsNotCalled)
{
    TDMenuItemImage* a = item(0, 0);
    TDMenu* m = menu({a});
    // The recorder now removes the menu from inside the item's callback, while the menu is still
    // handling the end of the touch.
    m_recorder->closeOnTap = m;
    tap(1, 480, 320);
    EXPECT_EQ(m_recorder->taps.size(), 1u);
    EXPECT_EQ(m->getParent(), nullptr);
    // Cleared so that later taps do not reach for the menu that was removed.
    m_recorder->closeOnTap = nullptr;
    drawFrame();

    Recorder* gone = new Recorder();
    TDMenuItemImage* orphan = item(0, 0);
    orphan->setTarget(gone, menu_selector(Recorder::tapped));
    menu({orphan});
    // The item holds no reference, so this release destroys the recorder, and the item must then
    // report a null target.
    gone->release();
    EXPECT_EQ(orphan->getTarget(), nullptr);
    tap(2, 480, 320);  // nothing to call; the sanitizer would see a call into the freed target
}

TEST_F(TDMenuTest, MenusAreMadeFromItemListsArraysOrOneItemInOrder)
{
    TDMenuItemImage* a = item(0, 0);
    TDMenuItemImage* b = item(0, 0);
    // The list ends at the null pointer. Items get their place in the list as z order, here 0 and
    // 1, so the second is drawn over the first.
    TDMenu* listed = TDMenu::createWithItemList(a, b, nullptr);
    ASSERT_EQ(listed->getChildrenCount(), 2u);
    EXPECT_EQ(a->getZOrder(), 0);
    EXPECT_EQ(b->getZOrder(), 1);
    EXPECT_EQ(TDMenu::createWithItemList(nullptr)->getChildrenCount(), 0u);
    EXPECT_EQ(TDMenu::createWithArray(nullptr)->getChildrenCount(), 0u);
    // Even without items a menu is enabled, fills the window of 960 x 640 and stands at its
    // middle, (480, 320), which is why item positions count from there.
    TDMenu* empty = TDMenu::create();
    EXPECT_TRUE(empty->isEnabled());
    EXPECT_EQ(empty->getTouchPriority(), 0);
    EXPECT_EQ(empty->getTouchMode(), kTouchModeOneByOne);
    EXPECT_TRUE(empty->getContentSize().equals(TDSize(960, 640)));
    EXPECT_TRUE(empty->getPosition().equals(TDPoint(480, 320)));
}

TEST_F(TDMenuTest, ALabelItemZoomsWhilePressedAndGreysOutWhileDisabled)
{
    TDLabelTTF* text = TDLabelTTF::createWithString("Play", "DejaVu Sans", 30);
    // The colour is set before the item takes the label, so that the test can see it come back
    // after disabling.
    text->setColor(tdColor3B{255, 255, 0});
    TDMenuItemLabel* play = TDMenuItemLabel::create(text, m_recorder, menu_selector(Recorder::tapped));
    EXPECT_TRUE(play->getContentSize().equals(text->getContentSize()));
    EXPECT_TRUE(text->getAnchorPoint().equals(kPointZero));
    TDMenu* m = menu({play});
    TDActionManager* actions = m_director->getActionManager();

    touch("began", 1, 480, 320);
    ASSERT_NE(play->getActionByTag(kTDMenuItemZoomTag), nullptr);
    // The step of 0 starts the action, and the next one moves it. The zoom goes from 1 to 1.2 in
    // 0.1 seconds, so 0.05 gives 1.1.
    actions->update(0);
    actions->update(0.05f);
    EXPECT_NEAR(play->getScale(), 1.1f, 1e-4);
    // A second press during the zoom keeps the scale from before the first.
    play->unselected();
    // The label item is at 1.1 now. Starting from that scale would lead to 1.1 x 1.2 = 1.32, but
    // the item remembers 1 and ends at 1.2 again.
    play->selected();
    actions->update(0);
    actions->update(0.1f);
    EXPECT_NEAR(play->getScale(), 1.2f, 1e-4);
    // Activation stops the zoom and snaps back.
    touch("ended", 1, 480, 320);
    EXPECT_FLOAT_EQ(play->getScale(), 1.0f);
    EXPECT_EQ(play->getActionByTag(kTDMenuItemZoomTag), nullptr);
    EXPECT_EQ(m_recorder->taps.size(), 1u);

    // While disabled, the item shows its disabled colour and ignores both selecting and
    // activating: no zoom starts and no tap is added. Enabling restores the colour the label had.
    play->setEnabled(false);
    EXPECT_EQ(text->getColor(), (tdColor3B{126, 126, 126}));
    play->selected();
    EXPECT_EQ(play->getActionByTag(kTDMenuItemZoomTag), nullptr);
    play->activate();
    EXPECT_EQ(m_recorder->taps.size(), 1u);
    play->setEnabled(true);
    EXPECT_EQ(text->getColor(), (tdColor3B{255, 255, 0}));

    // The colour is set while the item is enabled, so it shows at the next disabling.
    play->setDisabledColor(tdColor3B{10, 20, 30});
    play->setEnabled(false);
    EXPECT_EQ(text->getColor(), (tdColor3B{10, 20, 30}));
    // The label already held changes nothing; another replaces it.
    play->setLabel(text);
    EXPECT_EQ(text->getParent(), play);
    TDLabelTTF* other = TDLabelTTF::createWithString("Stop", "DejaVu Sans", 30);
    play->setLabel(other);
    EXPECT_EQ(text->getParent(), nullptr);
    EXPECT_EQ(play->getLabel(), other);
    EXPECT_NE(m, nullptr);
}

TEST_F(TDMenuTest, AnImageItemShowsTheImageItsStateCallsFor)
{
    struct Case {
        bool withSelected;
        bool withDisabled;
        bool enabled;
        bool pressed;
        bool normalShown, selectedShown, disabledShown;
    };
    // The third and fifth rows are the fallbacks: a pressed item without a selected image, and a
    // disabled one without a disabled image, keep showing the normal image.
    const Case cases[] = {
        {true, true, true, false, true, false, false},   {true, true, true, true, false, true, false},
        {false, true, true, true, true, false, false},   {true, true, false, false, false, false, true},
        {true, false, false, false, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.withSelected << c.withDisabled << c.enabled << c.pressed);
        // The three sizes differ, so the item's 10 x 10 shows that its size comes from the normal
        // image.
        TDSprite* normal = box(10, 10, tdColor4B{255, 0, 0, 255});
        TDSprite* selected = c.withSelected ? box(12, 12, tdColor4B{0, 255, 0, 255}) : nullptr;
        TDSprite* disabled = c.withDisabled ? box(14, 14, tdColor4B{0, 0, 255, 255}) : nullptr;
        TDMenuItemImage* image = TDMenuItemImage::create();
        image->initWithNormalSprite(normal, selected, disabled, nullptr, nullptr);
        EXPECT_TRUE(image->getContentSize().equals(TDSize(10, 10)));
        EXPECT_EQ(image->getChildByTag(kNormalTag), normal);
        image->setEnabled(c.enabled);
        if (c.pressed) {
            image->selected();
        }
        EXPECT_EQ(normal->isVisible(), c.normalShown);
        if (selected != nullptr) {
            EXPECT_EQ(selected->isVisible(), c.selectedShown);
            EXPECT_EQ(image->getChildByTag(kSelectedTag), selected);
        }
        if (disabled != nullptr) {
            EXPECT_EQ(disabled->isVisible(), c.disabledShown);
        }
        // Letting go brings the normal image back, which is checked for enabled items, since a
        // disabled one may be showing its disabled image.
        image->unselected();
        if (c.enabled) {
            EXPECT_TRUE(normal->isVisible());
        }
    }
}

TEST_F(TDMenuTest, SettingAnImageSlotToTheNodeItHoldsChangesNothing)
{
    TDSprite* normal = box(10, 10, tdColor4B{255, 0, 0, 255});
    TDSprite* selected = box(10, 10, tdColor4B{0, 255, 0, 255});
    TDSprite* disabled = box(10, 10, tdColor4B{0, 0, 255, 255});
    TDMenuItemImage* image = TDMenuItemImage::create();
    image->initWithNormalSprite(normal, selected, disabled, nullptr, nullptr);
    // Setting a slot to what it holds must not retain or release, and the counts taken here would
    // reveal either.
    const unsigned int counts[] = {normal->retainCount(), selected->retainCount(), disabled->retainCount()};

    image->setNormalImage(normal);
    image->setSelectedImage(selected);
    image->setDisabledImage(disabled);
    // A node that already fills another slot is refused too. Taking it would leave one child in
    // two slots and push out the image that was there.
    image->setSelectedImage(normal);
    image->setDisabledImage(normal);
    EXPECT_EQ(image->getSelectedImage(), selected);
    EXPECT_EQ(image->getDisabledImage(), disabled);
    EXPECT_EQ(image->getChildrenCount(), 3u);
    for (TDSprite* sprite : {normal, selected, disabled}) {
        EXPECT_EQ(sprite->getParent(), image);
    }
    EXPECT_EQ(normal->retainCount(), counts[0]);
    EXPECT_EQ(selected->retainCount(), counts[1]);
    EXPECT_EQ(disabled->retainCount(), counts[2]);

    // A new node replaces the old one, which goes.
    TDSprite* pressed = box(10, 10, tdColor4B{9, 9, 9, 255});
    // The item is not pressed, so the new image goes in hidden, under the tag its predecessor had.
    image->setSelectedImage(pressed);
    EXPECT_EQ(selected->getParent(), nullptr);
    EXPECT_EQ(image->getChildByTag(kSelectedTag), pressed);
    EXPECT_FALSE(pressed->isVisible());
}

TEST_F(TDMenuTest, ImageItemsTakeTheirImagesFromFilesAndDrawTheirState)
{
    test::FileSandbox sandbox;
    // The file is written under bundle/ but asked for by its bare name, which the file lookup
    // resolves.
    sandbox.write("bundle/up.png", test::quadrantPNG(40, 20));
    TDMenuItemImage* fromFiles = new TDMenuItemImage();
    EXPECT_TRUE(
        fromFiles->initWithNormalImage("up.png", nullptr, nullptr, m_recorder, menu_selector(Recorder::tapped)));
    fromFiles->autorelease();
    ASSERT_NE(fromFiles->getNormalImage(), nullptr);
    EXPECT_EQ(fromFiles->getSelectedImage(), nullptr);
    EXPECT_TRUE(fromFiles->getContentSize().equals(TDSize(40, 20)));

    TDMenuItemImage* b = item(0, 0);
    // Red is the normal image from the helper and blue the selected one, so the middle pixel must
    // turn from red to blue during the press and back to red after it.
    b->setSelectedImage(box(100, 50, tdColor4B{0, 0, 255, 255}));
    menu({b});
    drawFrame();
    EXPECT_EQ(pixel(480, 320), (tdColor4B{255, 0, 0, 255}));
    touch("began", 1, 480, 320);
    drawFrame();
    EXPECT_EQ(pixel(480, 320), (tdColor4B{0, 0, 255, 255}));
    touch("ended", 1, 480, 320);
    drawFrame();
    EXPECT_EQ(pixel(480, 320), (tdColor4B{255, 0, 0, 255}));
}

}  // namespace
}  // namespace tide
