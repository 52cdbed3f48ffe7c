// The stack of open screens on the running scene: the touch order it gives screens, their
// controls and lists, the overlays it leaves at their rows, and the hooks it calls.
#include "shell/kit/ScreenStack.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/TDTouchDispatcher.h"
#include "engine/core/TDTouchHandler.h"
#include "engine/render/TDMenu.h"
#include "engine/render/TDMenuItem.h"
#include "shell/kit/AlertDialog.h"
#include "shell/kit/BaseLayers.h"
#include "shell/kit/DemoScreens.h"
#include "shell/kit/GameLayer.h"
#include "shell/kit/Overlays.h"
#include "tests/shell/OverlayReading.h"
#include "tests/shell/ScreenTestSupport.h"
#include "tests/shell/ViewTestSupport.h"

namespace {

using Journal = std::vector<std::string>;

// A button of a plain menu item, the size of a finger.
class StackButton : public tide::TDMenuItem {
public:
    static StackButton* create(tide::TDObject* target, tide::SEL_MenuHandler selector)
    {
        auto* button = new StackButton();
        button->initWithTarget(target, selector);
        button->setContentSize(tide::TDSize(80, 80));
        button->autorelease();
        return button;
    }
};

// Something that looks at every touch and passes it on, as a scrolling list does.
class StackList : public tide::TDLayer {
public:
    static StackList* create()
    {
        auto* list = new StackList();
        list->init();
        list->autorelease();
        list->setTouchEnabled(true);
        return list;
    }
    void registerWithTouchDispatcher() override
    {
        tide::TDDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, 0, false);
    }
    bool tdTouchBegan(tide::TDTouch* /*touch*/, tide::TDEvent* /*event*/) override { return false; }
};

// A full-window page made by code: a button of its table in the window's middle and a list; its
// hooks and taps noted under its name.
class StackPage : public GameLayer<StackPage, SecondZOrderBaseLayer> {
public:
    static void bindings(Bindings<StackPage>& b) { b.cellMenu("onTap", &StackPage::onTap); }
    static StackPage* open(tide::TDNode* parent, const std::string& name, Journal& journal)
    {
        StackPage* page = StackPage::create();
        page->name = name;
        page->journal = &journal;
        page->menu = tide::TDMenu::create();
        page->button = StackButton::create(page, menu_selector(StackPage::onTap));
        page->button->setPosition(480, 320);
        page->menu->addChild(page->button);
        page->menu->setPosition(0, 0);
        page->addChild(page->menu);
        page->list = StackList::create();
        page->addChild(page->list);
        parent->addChild(page);
        return page;
    }
    void onTap(tide::TDObject* /*sender*/) { journal->push_back(name + " tapped"); }

    std::string name;
    Journal* journal = nullptr;
    tide::TDMenu* menu = nullptr;      // a child
    StackButton* button = nullptr;     // the menu's child
    StackList* list = nullptr;         // a child

protected:
    void onShown() override { journal->push_back(name + " shown"); }
    void onUncovered() override { journal->push_back(name + " uncovered"); }
};

class ScreenStackTest : public tide::test::ScreenTest {
protected:
    int servedAt(tide::TDTouchDelegate* delegate) const
    {
        tide::TDTouchHandler* handler = director->getTouchDispatcher()->findHandler(delegate);
        return handler != nullptr ? handler->getPriority() : 1 << 30;
    }
    // The rows of the page's screen, menu and list.
    std::vector<int> rowsOf(StackPage* page) const
    {
        return {servedAt(page), servedAt(page->menu), servedAt(page->list)};
    }
    static std::vector<int> rowsAt(int place)
    {
        return {ScreenStack::screenRow(place), ScreenStack::controlRow(place), ScreenStack::listRow(place)};
    }
    void tapMiddle() { tap(480, 320); }

    Journal journal;
};

TEST_F(ScreenStackTest, ThreeStackedScreensAndADialogTakeTouchesFromTheTopDown)
{
    StackPage* harbour = StackPage::open(scene, "harbour", journal);
    StackPage* dock = StackPage::open(scene, "dock", journal);
    // A screen inside another stands above it.
    StackPage* ship = StackPage::open(dock, "ship", journal);
    frames(2);
    EXPECT_EQ((Journal{"harbour shown", "dock shown", "ship shown"}), journal);
    EXPECT_EQ((std::vector<ScreenLayer*>{harbour, dock, ship}), ScreenStack::shared().screens());
    EXPECT_EQ(rowsAt(0), rowsOf(harbour));
    EXPECT_EQ(rowsAt(1), rowsOf(dock));
    EXPECT_EQ(rowsAt(2), rowsOf(ship));
    EXPECT_TRUE(ScreenStack::screenRow(2) < ScreenStack::listRow(1)) << "every row of a screen ahead of those below";

    journal.clear();
    tapMiddle();
    EXPECT_EQ((Journal{"ship tapped"}), journal);

    // A dialog over them: ahead of every screen, at its own row, off the stack. Its button
    // answers, and closing it uncovers nothing.
    AlertDialog* dialog = showDialog("Harbour closed", nullptr);
    ASSERT_NE(nullptr, dialog);
    EXPECT_EQ(TouchPriority::kAlertDialog.priority, servedAt(dialog));
    EXPECT_EQ(3u, ScreenStack::shared().screens().size());
    frames(2);
    journal.clear();
    EXPECT_EQ(std::vector<std::string>{}, deadControls(dialog));
    EXPECT_TRUE(press("AlertDialog.CloseBtn"));
    seconds(1.0f);
    EXPECT_TRUE(overlay_test::openDialogs().empty());
    EXPECT_EQ((Journal{}), journal) << "a dialog closing uncovers nothing";

    // The top screen closes: the rest hear it on the next frame, nearest first, and the next
    // one down takes the touch.
    ship->removeFromParentAndCleanup(true);
    EXPECT_TRUE(journal.empty());
    frames(2);
    EXPECT_EQ((Journal{"dock uncovered", "harbour uncovered"}), journal);
    journal.clear();
    tapMiddle();
    EXPECT_EQ((Journal{"dock tapped"}), journal);
}

TEST_F(ScreenStackTest, ANodeOfNoScreenAtTheLowestScreensRowIsOfferedTouchesByDrawing)
{
    // Asks for row 0, the lowest screen's, and is drawn under it: the page swallows first.
    tide::test::TouchCounter* behind = tide::test::TouchCounter::create();
    scene->addChild(behind);
    StackPage::open(scene, "harbour", journal);
    frames(2);
    journal.clear();
    tap(100, 100);
    tapMiddle();
    EXPECT_EQ(0, behind->began);
    EXPECT_EQ((Journal{"harbour tapped"}), journal);
}

TEST_F(ScreenStackTest, RowsFollowThePlacesAsScreensCloseBelow)
{
    StackPage* harbour = StackPage::open(scene, "harbour", journal);
    StackPage* dock = StackPage::open(scene, "dock", journal);
    StackPage* ship = StackPage::open(scene, "ship", journal);
    frames(2);
    journal.clear();

    dock->removeFromParentAndCleanup(true);
    EXPECT_EQ(rowsAt(0), rowsOf(harbour));
    EXPECT_EQ(rowsAt(1), rowsOf(ship));
    frames(2);
    EXPECT_EQ((Journal{"harbour uncovered"}), journal) << "only what lay below the closed screen";

    // A screen opened now goes above, and a number a screen's code sets on its controls gives
    // way to the stack's row.
    StackPage* tavern = StackPage::open(scene, "tavern", journal);
    setNodeTouchPriority(tavern->menu, -1000);
    EXPECT_EQ(rowsAt(2), rowsOf(tavern));
    journal.clear();
    tapMiddle();
    EXPECT_EQ((Journal{"tavern tapped"}), journal);
    // Hidden, the top screen's button lets the touch through to its own page only: the page
    // takes it, nothing under it does.
    tavern->button->setVisible(false);
    tapMiddle();
    EXPECT_EQ((Journal{"tavern tapped"}), journal);
}

TEST_F(ScreenStackTest, AboveIsWhatIsDrawnLaterSoAFramesButtonsOverItsPageComeFirst)
{
    // A frame whose button is drawn over the page it holds; the page's own button under it.
    StackPage* frame = StackPage::open(scene, "frame", journal);
    frame->reorderChild(frame->menu, 10);
    StackPage* page = StackPage::open(frame, "page", journal);
    EXPECT_EQ((std::vector<ScreenLayer*>{frame, page}), ScreenStack::shared().screens());
    EXPECT_EQ(ScreenStack::controlRow(1), servedAt(frame->menu)) << "drawn over the page: its rows";
    EXPECT_EQ(ScreenStack::controlRow(1), servedAt(page->menu));
    frames(2);
    journal.clear();
    tapMiddle();
    EXPECT_EQ((Journal{"frame tapped"}), journal) << "of two at one row, the one drawn on top";

    // A screen put under the others by its z-order is under them on the stack, however late.
    StackPage* sea = StackPage::open(scene, "sea", journal);
    sea->retain();
    sea->removeFromParentAndCleanup(false);
    scene->addChild(sea, -1);
    sea->release();
    EXPECT_EQ((std::vector<ScreenLayer*>{sea, frame, page}), ScreenStack::shared().screens());
    EXPECT_EQ(rowsAt(0), rowsOf(sea));
    journal.clear();
    tapMiddle();
    EXPECT_EQ((Journal{"frame tapped"}), journal);
}

TEST_F(ScreenStackTest, APageOfAFrameTakesItsFramesRowsSoTheFramesButtonsStayLive)
{
    StackPage* frame = StackPage::open(scene, "frame", journal);
    // A tab page covering the whole window, its button elsewhere.
    StackPage* page = StackPage::create();
    page->name = "page";
    page->journal = &journal;
    ASSERT_TRUE(placeScreen(page, frame, OpenOptions().on(ScreenPlace::PageOfParent)));
    EXPECT_TRUE(page->isPage());
    EXPECT_EQ((std::vector<ScreenLayer*>{frame, page}), ScreenStack::shared().screens());
    EXPECT_EQ(ScreenStack::screenRow(0), servedAt(page));
    frames(2);
    journal.clear();
    tapMiddle();
    EXPECT_EQ((Journal{"frame tapped"}), journal) << "the page swallows only what no button took";

    // A pop-up opened over them both is a screen above.
    StackPage* popup = StackPage::open(frame, "popup", journal);
    EXPECT_EQ(rowsAt(1), rowsOf(popup));
    journal.clear();
    tapMiddle();
    EXPECT_EQ((Journal{"popup tapped"}), journal);
    popup->removeFromParentAndCleanup(true);
    frames(2);
    EXPECT_EQ((Journal{"popup tapped", "page uncovered", "frame uncovered"}), journal) << "a page hears it too";
    EXPECT_FALSE(placeScreen(StackPage::create(), nullptr, OpenOptions().on(ScreenPlace::PageOfParent)));
}

TEST_F(ScreenStackTest, ANodeKeptBehindItsScreenIsServedJustAfterIt)
{
    StackPage* map = StackPage::open(scene, "map", journal);
    ScreenStack::keepBehindScreen(map->menu);
    EXPECT_EQ(ScreenStack::screenRow(0) + 1, servedAt(map->menu));
    // A page swallows what it claims: the button behind it is not reached.
    tapMiddle();
    frames(2);
    EXPECT_EQ((Journal{"map shown"}), journal);
}

TEST_F(ScreenStackTest, TheShownHookWaitsForTheOpeningTimelineAndComesOnce)
{
    // The demo page shows its header once it is shown; its "in" runs 0.3 s.
    DemoPageLayer* page = openScreen<DemoPageLayer>(scene, OpenOptions().withTimeline("in"));
    ASSERT_NE(nullptr, page);
    tide::TDNode* header = named("header");
    ASSERT_NE(nullptr, header);
    frames(6);  // 0.2 s
    EXPECT_FALSE(page->hasShown());
    EXPECT_FALSE(header->isVisible());
    frames(6);
    EXPECT_TRUE(page->hasShown());
    EXPECT_TRUE(header->isVisible());

    // Taken off and put back, it is not shown again; without a timeline it is shown on the
    // frame after it entered.
    header->setVisible(false);
    page->retain();
    page->removeFromParentAndCleanup(false);
    scene->addChild(page);
    page->release();
    frames(2);
    EXPECT_FALSE(header->isVisible());
    DemoPageLayer* second = openScreen<DemoPageLayer>(scene);
    ASSERT_NE(nullptr, second);
    EXPECT_FALSE(second->hasShown());
    frames(2);
    EXPECT_TRUE(second->hasShown());
}

TEST_F(ScreenStackTest, AScreenClosingInsideItsHookLeavesTheRestInOrder)
{
    StackPage* harbour = StackPage::open(scene, "harbour", journal);
    StackPage* dock = StackPage::open(scene, "dock", journal);
    frames(2);
    // The dock closes and the harbour's answer opens a screen of its own.
    journal.clear();
    dock->removeFromParentAndCleanup(true);
    frames(2);
    ASSERT_EQ((Journal{"harbour uncovered"}), journal);
    StackPage* tavern = StackPage::open(scene, "tavern", journal);
    frames(2);
    EXPECT_EQ((std::vector<ScreenLayer*>{harbour, tavern}), ScreenStack::shared().screens());
    // The scene going takes every screen off the stack.
    director->replaceScene(tide::TDScene::create());
    frame();
    EXPECT_TRUE(ScreenStack::shared().screens().empty());
}

}  // namespace
