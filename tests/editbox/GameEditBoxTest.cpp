/*
 * Checks the game's own edit box on a running scene: the settings it is created with, that it
 * paints nothing over what lies behind it, that it wins a tap over a menu underneath, and that a
 * password shows as bullets yet reads back as typed. Boxes come from addGameBox, which ties them
 * to the fixture's scene and its one event log. The tests that tap run a frame first.
 */
#include "shell/kit/GameEditBox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/TDLayer.h"
#include "engine/render/TDMenu.h"
#include "engine/render/TDMenuItemLabel.h"
#include "shell/kit/TouchPriority.h"
#include "tests/editbox/EditBoxTestSupport.h"

namespace tide::test {
namespace {

using Events = std::vector<std::string>;

// Notes the taps of a menu item under the box.
class Tapped : public TDObject {
public:
    void onItem(TDObject* /*item*/) { ++taps; }
    int taps = 0;
};

class GameEditBoxTest : public EditBoxTest {
protected:
    // The anchor is the lower-left corner, so a box at (405, 380) covers x 405 to 670 and y 380 to
    // 410.
    GameEditBox* addGameBox(float x, float y)
    {
        GameEditBox* box = GameEditBox::create(TDSize(265, 30), TDPoint(x, y));
        box->setDelegate(&events);
        scene->addChild(box);
        return box;
    }
};

TEST_F(GameEditBoxTest, ABoxIsMadeWithTheGamesSettings)
{
    GameEditBox* box = addGameBox(405, 380);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getAnchorPoint().x, 0.0f);
    EXPECT_EQ(box->getAnchorPoint().y, 0.0f);
    EXPECT_EQ(box->getPosition().x, 405.0f);
    EXPECT_EQ(box->getPosition().y, 380.0f);
    EXPECT_EQ(box->getContentSize().width, 265.0f);
    EXPECT_EQ(box->getContentSize().height, 30.0f);
    EXPECT_EQ(box->getMaxLength(), 80);
    EXPECT_EQ(box->getFontName(), "Arial");
    EXPECT_EQ(box->getFontSize(), 20);
    EXPECT_EQ(box->getFontColor(), kColorWhite);
    EXPECT_EQ(box->getPlaceholderFontName(), "Arial");
    EXPECT_EQ(box->getPlaceholderFontSize(), 20);
    EXPECT_EQ(box->getPlaceholderFontColor(), kColorWhite);
    EXPECT_EQ(impl(box)->getLabelPlaceHolder()->getColor(), kColorWhite);
    EXPECT_EQ(box->getInputMode(), extension::InputModeDefaultKeyboard);
    EXPECT_EQ(box->getInputFlag(), extension::InputFlagNoAutocorrection);
    EXPECT_FALSE(field(box)->getAutocorrection());
    EXPECT_FALSE(field(box)->isSecureTextEntry());
    // Read from the field, because setReturnType leaves the box's own getter at its default.
    EXPECT_EQ(field(box)->getReturnKeyType(), extension::ReturnKeyDone);
    EXPECT_EQ(box->getTouchPriority(), TouchPriority::kEditBox.priority);
    EXPECT_FALSE(box->getZoomOnTouchDown());

    box->setInputText("captain@harbour");
    EXPECT_EQ(box->getInputText(), "captain@harbour");
    box->setPasswordInput(true);
    EXPECT_TRUE(field(box)->isSecureTextEntry());
    box->setPasswordInput(false);
    EXPECT_EQ(field(box)->getAutocapitalization(), extension::InputFlagCapitalizeAll);
}

TEST_F(GameEditBoxTest, ABoxShowsNoFrameOfItsOwn)
{
    TDLayerColor* backdrop = TDLayerColor::create(tdColor4B{0, 0, 200, 255});
    scene->addChild(backdrop);
    addGameBox(405, 380);
    frame();
    // The backdrop is one flat blue, so a single pixel painted by the box would bring the count
    // below 265 * 30 = 7950.
    EXPECT_EQ(countPixels(TDRect(405, 380, 265, 30),
                          [](const HeadlessGL::Pixel& p) { return p.r == 0 && p.g == 0 && p.b == 200; }),
              265 * 30);
}

TEST_F(GameEditBoxTest, ATapOnABoxOverMenusGoesToTheBox)
{
    struct Case {
        const char* name;
        int priority;
    };
    const Case cases[] = {
        {"an engine menu", TouchPriority::kMenu.priority},
        {"a drag-and-drop menu", TouchPriority::kDragMenu.priority},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tapped tapped;
        TDLabelTTF* title = TDLabelTTF::createWithString("under", "Helvetica", 20);
        TDMenuItemLabel* item = TDMenuItemLabel::create(title, &tapped, menu_selector(Tapped::onItem));
        // Far larger than its title, so that the item lies under the box and also reaches (330,
        // 320), 75 points left of the box's edge.
        item->setContentSize(TDSize(400, 200));
        TDMenu* menu = TDMenu::createWithItem(item);
        menu->setTouchPriority(c.priority);
        scene->addChild(menu);
        GameEditBox* box = addGameBox(405, 305);
        frame();

        // From the second case on, the log still holds the "end" and "return" of the case before.
        events.events.clear();
        tapBox(box);
        EXPECT_EQ(events.events, Events{"begin"});
        EXPECT_EQ(tapped.taps, 0);
        // The editing has to end here: while the keyboard is up, a touch beside the box would only
        // close it and never reach the menu.
        pressReturn();
        // Beside the box the same tap reaches the menu.
        tap(330, 320);
        EXPECT_EQ(tapped.taps, 1);
        // Takes the menu out of the scene before tapped, its target, goes out of scope, and leaves
        // the next case a scene without the old menu.
        scene->removeAllChildrenWithCleanup(true);
    }
}

TEST_F(GameEditBoxTest, ThePasswordOfTheRegistrationIsTypedHiddenAndReadBack)
{
    GameEditBox* box = addGameBox(405, 290);
    box->setInputFlag(extension::InputFlagPassword);
    frame();
    tapBox(box);
    type("s3cret!");
    std::string hidden;
    for (int i = 0; i < 7; ++i) {
        hidden += extension::CustomTextField::kBullet;
    }
    EXPECT_EQ(field(box)->getDisplayedText(), hidden);
    pressReturn();
    EXPECT_EQ(box->getInputText(), "s3cret!");
    // The seven characters arrive as one insertion, so there is one change, and it carries the
    // plain text, not the bullets.
    EXPECT_EQ(events.events, (Events{"begin", "changed s3cret!", "end", "return"}));
}

}  // namespace
}  // namespace tide::test
