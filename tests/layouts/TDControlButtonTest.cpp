/*
 * Checks the push button control: what it shows in each state, how its background is sized round
 * its title, how it zooms when highlighted and which events a touch sends. Tests after the first
 * start from button(), which gives a button of known size and place with the recorder attached.
 * Those about touches or zooming then call show() and drive it with began, moved, ended and
 * cancelled, or with step() for time. The recorder logs each event as "first:" and its number, and
 * the catcher counts the touches that the button did not claim.
 */
#include "engine/layouts/TDControlButton.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/TDActionManager.h"
#include "engine/core/TDDictionary.h"
#include "engine/core/TDString.h"
#include "engine/layouts/TDScale9Sprite.h"
#include "engine/render/TDLabelProtocol.h"
#include "engine/render/TDLabelTTF.h"
#include "engine/render/TDSpriteFrame.h"
#include "tests/layouts/ControlTestSupport.h"
#include "tests/support/LogCapture.h"

namespace tide::test {
namespace {

using namespace extension;
using Calls = std::vector<std::string>;

// A title node of a fixed size that shows text and takes colours.
class FixedLabel : public TDNodeRGBA, public TDLabelProtocol {
public:
    // The size is given once and setString leaves it alone, so the background sizes the tests
    // expect can be worked out by hand. The class is no TDLabelTTF, which is why the font getters
    // answer with an empty name and a size of 0 for a state that uses it.
    static FixedLabel* create(const TDSize& size)
    {
        FixedLabel* label = new FixedLabel();
        label->init();
        label->setContentSize(size);
        label->autorelease();
        return label;
    }
    // Null becomes an empty text, because a std::string must not be assigned a null pointer.
    void setString(const char* text) override { m_text = text != nullptr ? text : ""; }
    const char* getString() const override { return m_text.c_str(); }

private:
    std::string m_text;
};

// A nine-slice background over a small opaque picture.
TDScale9Sprite* background()
{
    // The frame covers the whole 12 x 12 texture. Each call makes a sprite of its own, so tests
    // can tell the background of one state from that of another by pointer.
    TDTexture2D* texture = textureFromPixels(quadrantPicture(12, 12), 12, 12);
    return TDScale9Sprite::createWithSpriteFrame(TDSpriteFrame::createWithTexture(texture, TDRect(0, 0, 12, 12)));
}

TDString* text(const char* value)
{
    return TDString::create(value);
}

std::string shownText(TDControlButton* button)
{
    // The cast goes sideways from the node type to the text interface. It gives null both for a
    // missing title node and for one that shows no text, so the two cases read the same.
    TDLabelProtocol* label = dynamic_cast<TDLabelProtocol*>(button->getTitleLabel());
    return label != nullptr ? label->getString() : "(none)";
}

class TDControlButtonTest : public ControlTest {
protected:
    // A button with a 100 x 20 title over a background, its lower left corner at (100, 100).
    TDControlButton* button()
    {
        TDControlButton* made = new TDControlButton();
        EXPECT_TRUE(made->initWithLabelAndBackgroundSprite(FixedLabel::create(TDSize(100, 20)), background()));
        made->autorelease();
        // With the anchor in the lower left corner, the position is that corner itself. Under the
        // default anchor of (0.5, 0.5) the button would be centred on (100, 100) and the touch
        // points in the tests would no longer fit.
        made->setAnchorPoint(TDPoint(0, 0));
        made->setPosition(TDPoint(100, 100));
        // 0x1FF sets the nine lowest bits, so events 1 to 256 all arrive through one selector and
        // their order shows in a single list.
        made->addTargetWithActionForControlEvents(recorder, tdcontrol_selector(ControlRecorder::onFirst), 0x1FF);
        return made;
    }
};

TEST_F(TDControlButtonTest, ANewButtonHasAnEmptyTitleInTheDefaultFontOverAnEmptyBackground)
{
    TDControlButton* plain = TDControlButton::create();
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->getTitleTTFForState(kTDControlStateNormal), "Helvetica");
    EXPECT_FLOAT_EQ(plain->getTitleTTFSizeForState(kTDControlStateNormal), 12);
    EXPECT_EQ(plain->getTitleForState(kTDControlStateNormal)->getString(), "");
    EXPECT_NE(plain->getBackgroundSprite(), nullptr);
    EXPECT_TRUE(plain->isTouchEnabled());
    EXPECT_TRUE(plain->getZoomOnTouchDown());
    EXPECT_FALSE(plain->isIgnoreAnchorPointForPosition());
    EXPECT_TRUE(plain->getAnchorPoint().equals(TDPoint(0.5f, 0.5f)));
    EXPECT_TRUE(plain->getLabelAnchorPoint().equals(TDPoint(0.5f, 0.5f)));
    EXPECT_TRUE(plain->isOpacityModifyRGB());
    EXPECT_EQ(plain->getHorizontalMargin(), 8);
    EXPECT_EQ(plain->getVerticalMargin(), 2);

    TDControlButton* framed = new TDControlButton();
    // This initialiser starts from Arial 30, not from the Helvetica 12 of create(), and both
    // defaults are pinned here. The button comes from plain new, so the test has to release it.
    ASSERT_TRUE(framed->initWithBackgroundSprite(background()));
    EXPECT_EQ(framed->getTitleTTFForState(kTDControlStateNormal), "Arial");
    EXPECT_FLOAT_EQ(framed->getTitleTTFSizeForState(kTDControlStateNormal), 30);
    framed->release();

    TDControlButton* titled = new TDControlButton();
    // Small titles render in the small-text face whatever they ask for; this one is large.
    ASSERT_TRUE(titled->initWithTitleAndFontNameAndFontSize("Go", "DejaVu Sans", 24));
    EXPECT_EQ(titled->getTitleForState(kTDControlStateHighlighted)->getString(), "Go");
    EXPECT_EQ(titled->getTitleTTFForState(kTDControlStateNormal), "DejaVu Sans");
    EXPECT_EQ(std::string(titled->getCurrentTitle()->getCString()), "Go");
    titled->release();
}

TEST_F(TDControlButtonTest, EveryStateFallsBackToTheNormalTitleColourAndBackground)
{
    TDControlButton* made = button();
    made->setTitleForState(text("Buy"), kTDControlStateNormal);
    made->setTitleColorForState(tdc3(255, 0, 0), kTDControlStateNormal);
    // Kept for comparison by pointer: the fallback has to hand out this very sprite and not one
    // that looks like it.
    TDScale9Sprite* normalBackground = made->getBackgroundSpriteForState(kTDControlStateNormal);
    for (int state : {kTDControlStateHighlighted, kTDControlStateDisabled}) {
        SCOPED_TRACE(state);
        EXPECT_EQ(made->getTitleForState(state)->getString(), "Buy");
        EXPECT_TRUE(made->getTitleColorForState(state) == tdc3(255, 0, 0));
        EXPECT_EQ(made->getBackgroundSpriteForState(state), normalBackground);
    }

    // States of their own.
    TDScale9Sprite* pressed = background();
    made->setTitleForState(text("Buying"), kTDControlStateHighlighted);
    made->setTitleColorForState(tdc3(0, 255, 0), kTDControlStateHighlighted);
    made->setBackgroundSpriteForState(pressed, kTDControlStateHighlighted);
    // The state change swaps the visible parts: the background of the new state is shown and the
    // one for normal is hidden.
    made->setHighlighted(true);
    EXPECT_EQ(shownText(made), "Buying");
    EXPECT_TRUE(made->getCurrentTitleColor() == tdc3(0, 255, 0));
    EXPECT_EQ(made->getBackgroundSprite(), pressed);
    EXPECT_TRUE(pressed->isVisible());
    EXPECT_FALSE(normalBackground->isVisible());
    made->setHighlighted(false);
    // Nothing was set for the disabled state, so it falls back to the normal title and background
    // and not to the highlighted ones that were shown before.
    made->setEnabled(false);
    EXPECT_EQ(made->getState(), kTDControlStateDisabled);
    EXPECT_EQ(shownText(made), "Buy");
    EXPECT_TRUE(normalBackground->isVisible());
    EXPECT_FALSE(pressed->isVisible());

    // Without a table entry for the normal state there is no colour but white.
    made->setTitleColorDispatchTable(TDDictionary::create());
    EXPECT_TRUE(made->getTitleColorForState(kTDControlStateDisabled) == kColorWhite);
    // Null takes the normal title away. The disabled state has none of its own and now nothing to
    // fall back on, so its lookup gives null.
    made->setTitleForState(nullptr, kTDControlStateNormal);
    EXPECT_EQ(made->getTitleForState(kTDControlStateDisabled), nullptr);
}

TEST_F(TDControlButtonTest, TitleNodesPerStateAreChildrenShownOnlyInTheirState)
{
    TDControlButton* made = button();
    made->setTitleForState(text("Sell"), kTDControlStateNormal);
    // Asking for a font gives the highlighted state a title node of its own. It starts with the
    // text that state would show, here "Sell" by way of the normal title, and stays hidden until
    // the state is entered.
    made->setTitleTTFForState("DejaVu Sans", kTDControlStateHighlighted);
    TDLabelTTF* highlighted = dynamic_cast<TDLabelTTF*>(made->getTitleLabelForState(kTDControlStateHighlighted));
    ASSERT_NE(highlighted, nullptr);
    EXPECT_EQ(std::string(highlighted->getString()), "Sell");
    EXPECT_EQ(highlighted->getParent(), made);
    EXPECT_EQ(highlighted->getZOrder(), 1);
    EXPECT_FALSE(highlighted->isVisible());
    // The size change has to keep the same node, since `highlighted` is compared with the shown
    // title further down.
    made->setTitleTTFSizeForState(18, kTDControlStateHighlighted);
    EXPECT_FLOAT_EQ(made->getTitleTTFSizeForState(kTDControlStateHighlighted), 18);
    // The normal title node is no system-font label.
    EXPECT_EQ(made->getTitleTTFForState(kTDControlStateNormal), "");
    EXPECT_FLOAT_EQ(made->getTitleTTFSizeForState(kTDControlStateNormal), 0);
    EXPECT_EQ(made->getTitleBMFontForState(kTDControlStateNormal), "");

    made->setHighlighted(true);
    EXPECT_EQ(made->getTitleLabel(), highlighted);
    EXPECT_TRUE(highlighted->isVisible());
    EXPECT_FALSE(made->getTitleLabelForState(kTDControlStateNormal)->isVisible());

    // A replaced node leaves the button; a font that cannot be loaded changes nothing.
    made->setTitleLabelForState(FixedLabel::create(TDSize(10, 10)), kTDControlStateHighlighted);
    EXPECT_EQ(highlighted->getParent(), nullptr);
    LogCapture log;
    made->setTitleBMFontForState("fonts/none.fnt", kTDControlStateNormal);
    EXPECT_NE(dynamic_cast<FixedLabel*>(made->getTitleLabelForState(kTDControlStateNormal)), nullptr);
    EXPECT_TRUE(log.contains("TDControlButton: no bitmap font 'fonts/none.fnt'")) << log.text();
}

TEST_F(TDControlButtonTest, TheBackgroundFitsTheTitleAndMarginsOrThePreferredSize)
{
    TDControlButton* made = button();
    // 100 + 2 * 8 wide and 20 + 2 * 2 high, from the title and the default margins.
    EXPECT_TRUE(made->getBackgroundSprite()->getContentSize().equals(TDSize(116, 24)));
    EXPECT_TRUE(made->getContentSize().equals(TDSize(116, 24)));
    // Title and background sit in the middle.
    EXPECT_TRUE(made->getTitleLabel()->getPosition().equals(TDPoint(58, 12)));
    EXPECT_TRUE(made->getBackgroundSprite()->getPosition().equals(TDPoint(58, 12)));

    made->setMargins(10, 5);
    // 100 + 2 * 10 by 20 + 2 * 5.
    EXPECT_TRUE(made->getBackgroundSprite()->getContentSize().equals(TDSize(120, 30)));

    // A preferred size with no width takes the title's width.
    made->setPreferredSize(TDSize(0, 30));
    // The width is the title's bare 100 and not 120: the margins are left out as soon as one side
    // of the preferred size is set.
    EXPECT_TRUE(made->getBackgroundSprite()->getContentSize().equals(TDSize(100, 30)));
    made->setPreferredSize(TDSize(150, 40));
    EXPECT_TRUE(made->getBackgroundSprite()->getContentSize().equals(TDSize(150, 40)));
    EXPECT_TRUE(made->getContentSize().equals(TDSize(150, 40)));
    // A background added later gets the preferred size too.
    TDScale9Sprite* later = background();
    made->setBackgroundSpriteForState(later, kTDControlStateDisabled);
    EXPECT_TRUE(later->getPreferredSize().equals(TDSize(150, 40)));
    EXPECT_FALSE(later->isVisible());
    // Zero fits the background to the title again.
    made->setPreferredSize(TDSize(0, 0));
    // The margins of 10 and 5 are still in force, hence 120 x 30 and not the first 116 x 24.
    EXPECT_TRUE(made->getBackgroundSprite()->getContentSize().equals(TDSize(120, 30)));

    made->setLabelAnchorPoint(TDPoint(0, 1));
    EXPECT_TRUE(made->getTitleLabel()->getAnchorPoint().equals(TDPoint(0, 1)));
    made->setOpacity(100);
    EXPECT_EQ(made->getOpacity(), 100);
    // `later` belongs to the disabled state and is hidden, yet the opacity has to reach it too, or
    // the button would change opacity on being disabled.
    EXPECT_EQ(later->getOpacity(), 100);
    EXPECT_EQ(made->getBackgroundSprite()->getOpacity(), 100);
}

TEST_F(TDControlButtonTest, HighlightingZoomsWithTheTaggedActionUnlessZoomIsOffOrTheButtonIsSelected)
{
    TDControlButton* made = button();
    show(made);
    made->setHighlighted(true);
    TDAction* zoom = made->getActionByTag(TDControlButton::kZoomActionTag);
    ASSERT_NE(zoom, nullptr);
    // The scale has to be at 1.1 after these two steps, so the zoom may take no longer than 0.05
    // seconds.
    step(0);
    step(0.05f);
    EXPECT_FLOAT_EQ(made->getScale(), 1.1f);
    made->setHighlighted(false);
    step(0);
    step(0.05f);
    EXPECT_FLOAT_EQ(made->getScale(), 1.0f);
    // Both the zoom in and the zoom out have to be gone once they finish, not left running on the
    // button.
    EXPECT_EQ(made->numberOfRunningActions(), 0u);

    // Selection holds the zoom back even though the highlight is set, so the same two steps leave
    // the scale at 1.
    made->setSelected(true);
    made->setHighlighted(true);
    step(0);
    step(0.05f);
    EXPECT_FLOAT_EQ(made->getScale(), 1.0f);

    made->setSelected(false);
    made->setZoomOnTouchDown(false);
    // The button is still highlighted from the selected part. Turning that off first makes the
    // next call a real change, so the missing action can only be due to the zoom setting.
    made->setHighlighted(false);
    made->setHighlighted(true);
    EXPECT_EQ(made->getActionByTag(TDControlButton::kZoomActionTag), nullptr);
}

TEST_F(TDControlButtonTest, ATouchThatLeavesAndComesBackEndsInside)
{
    TDControlButton* made = button();
    show(made);
    // The button covers (100, 100) to (216, 124).
    began(150, 110);
    EXPECT_TRUE(made->isHighlighted());
    EXPECT_TRUE(made->isPushed());
    // What a move sends depends on where the touch is and where it was before. This one stays
    // inside and sends 2; (300, 110) leaves and sends 16; (310, 110) moves on outside and sends 4;
    // coming back to (150, 110) sends 8. The release inside then sends 32.
    moved(160, 110);
    moved(300, 110);
    EXPECT_FALSE(made->isHighlighted());
    moved(310, 110);
    moved(150, 110);
    EXPECT_TRUE(made->isHighlighted());
    ended(150, 110);
    EXPECT_EQ(recorder->calls, (Calls{"first:1", "first:2", "first:16", "first:4", "first:8", "first:32"}));
    EXPECT_FALSE(made->isHighlighted());
    EXPECT_FALSE(made->isPushed());
    // The button claimed the touch, so none of it reached the catcher.
    EXPECT_EQ(catcher->began, 0);

    recorder->calls.clear();
    // No move comes between these two, so the release point itself decides that 64 is sent and not
    // 32. The cancel below sends 128 although it lies inside the button.
    began(150, 110);
    ended(400, 400);
    began(150, 110);
    cancelled(150, 110);
    EXPECT_EQ(recorder->calls, (Calls{"first:1", "first:64", "first:1", "first:128"}));
    EXPECT_EQ(made->getState(), kTDControlStateNormal);
}

TEST_F(TDControlButtonTest, TouchesOutsideOrOnADisabledOrHiddenButtonAreNotClaimed)
{
    TDNode* holder = TDNode::create();
    TDControlButton* made = button();
    holder->addChild(made);
    show(holder);
    // Four touches follow, each with a single reason to be refused: outside the button, disabled,
    // hidden parent, hidden button. Each change is undone before the next one so that no reason
    // masks another, and the catcher has to receive all four.
    began(50, 50);
    ended(50, 50);
    made->setEnabled(false);
    began(150, 110);
    ended(150, 110);
    made->setEnabled(true);
    // Hiding the parent leaves the button's own visible flag set, so the button has to take its
    // ancestors into account.
    holder->setVisible(false);
    began(150, 110);
    ended(150, 110);
    holder->setVisible(true);
    made->setVisible(false);
    began(150, 110);
    ended(150, 110);
    EXPECT_TRUE(recorder->calls.empty());
    EXPECT_EQ(catcher->began, 4);
}

TEST_F(TDControlButtonTest, ASelectedButtonLosesItsHighlightOnTheFirstMoveAndSendsNoDrags)
{
    TDControlButton* made = button();
    made->setSelected(true);
    show(made);
    began(150, 110);
    // This point is inside the button, where an unselected one would stay highlighted and send 2.
    // Here the highlight drops and nothing is sent, and the move outside that follows is silent as
    // well.
    moved(155, 110);
    EXPECT_FALSE(made->isHighlighted());
    moved(400, 110);
    // The release goes by position and not by highlight: the touch is back inside, so 32 is sent
    // although the button is no longer lit.
    ended(150, 110);
    EXPECT_EQ(recorder->calls, (Calls{"first:1", "first:32"}));
}

TEST_F(TDControlButtonTest, AButtonDisabledWhilePressedStaysDisabledAndItsReleaseDoesNotCount)
{
    TDControlButton* made = button();
    show(made);
    began(150, 110);
    made->setEnabled(false);
    // A move inside normally leaves the button highlighted; it must not overwrite the disabled
    // state with that.
    moved(150, 110);
    EXPECT_EQ(made->getState(), kTDControlStateDisabled);
    ended(150, 110);
    // The release lies inside, but the button was disabled in the meantime, so it sends 128, the
    // same event as a cancelled touch, in place of 32. The move before it sent nothing.
    EXPECT_EQ(recorder->calls, (Calls{"first:1", "first:128"}));
    EXPECT_EQ(made->getState(), kTDControlStateDisabled);
    EXPECT_FALSE(made->isEnabled());
}

}  // namespace
}  // namespace tide::test
