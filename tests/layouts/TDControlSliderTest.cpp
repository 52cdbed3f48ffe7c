/*
 * Checks a slider's layout, value range, drags and events, through its setters and through
 * simulated touches. The fixture builds a slider of known size at a known place, so a screen x can
 * be turned into a value by hand, and registers a recorder for the value changed event. A touch or
 * a setter changes the value, the thumb and the cropped progress sprite follow it, and the
 * recorder notes what was sent. The bound setters send the event too, so tests that compare the
 * recorded list clear it before the part they measure.
 */
#include "engine/layouts/TDControlSlider.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/render/TDSprite.h"
#include "tests/layouts/ControlTestSupport.h"

namespace tide::test {
namespace {

using namespace extension;

TDSprite* box(int width, int height)
{
    return TDSprite::createWithTexture(textureFromPixels(quadrantPicture(width, height), width, height));
}

// Notes the slider's value and whether the touch had ended at every value changed.
class ValueRecorder : public TDObject {
public:
    void onValue(TDObject* sender, TDControlEvent /*event*/)
    {
        // The cast is unchecked, so this handler may be registered on sliders alone.
        TDControlSlider* slider = static_cast<TDControlSlider*>(sender);
        values.push_back(slider->getValue());
        // Read during the call, because the flag is what tells a release's change from a drag's.
        ended.push_back(slider->isTouchEnded());
    }
    std::vector<float> values;
    std::vector<bool> ended;
};

class TDControlSliderTest : public ControlTest {
protected:
    void TearDown() override
    {
        // Gives up the reference that new made; googletest builds a fresh fixture, and so a fresh
        // recorder, for each test.
        values->release();
        ControlTest::TearDown();
    }
    // A 200 x 10 track with a 20 x 30 thumb; the slider's lower left corner at (100, 100),
    // so the track runs from x 100 to 300 on the screen and its middle is at y 115.
    TDControlSlider* slider()
    {
        TDControlSlider* made = TDControlSlider::create(box(200, 10), box(200, 10), box(20, 30));
        EXPECT_NE(made, nullptr);
        // A screen point less (100, 100) is now a point in the slider: screen x 150 is 50 along
        // the track.
        made->setAnchorPoint(TDPoint(0, 0));
        made->setPosition(TDPoint(100, 100));
        made->addTargetWithActionForControlEvents(values, tdcontrol_selector(ValueRecorder::onValue),
                                                  kTDControlEventValueChanged);
        return made;
    }

    ValueRecorder* values = new ValueRecorder();
};

TEST_F(TDControlSliderTest, ASliderIsTheTrackAndTheThumbTogetherFromZeroToOne)
{
    TDControlSlider* made = slider();
    EXPECT_TRUE(made->getContentSize().equals(TDSize(200, 30)));
    EXPECT_FLOAT_EQ(made->getValue(), 0);
    EXPECT_FLOAT_EQ(made->getMinimumValue(), 0);
    EXPECT_FLOAT_EQ(made->getMaximumValue(), 1);
    EXPECT_TRUE(made->getBackgroundSprite()->getPosition().equals(TDPoint(100, 15)));
    // Anchored at its left middle, the progress sprite keeps its left end in place when its width
    // is cropped.
    EXPECT_TRUE(made->getProgressSprite()->getAnchorPoint().equals(TDPoint(0, 0.5f)));
    EXPECT_TRUE(made->getThumbSprite()->getPosition().equals(TDPoint(0, 15)));
    EXPECT_FALSE(made->isIgnoreAnchorPointForPosition());
    EXPECT_EQ(TDControlSlider::create(nullptr, box(2, 2), box(2, 2)), nullptr);
}

TEST_F(TDControlSliderTest, DragsGiveNothingButZeroUntilTheBoundsAreSet)
{
    TDControlSlider* made = slider();
    show(made);
    began(200, 115);
    moved(300, 115);
    ended(300, 115);
    EXPECT_FLOAT_EQ(made->getValue(), 0);

    made->setMaximumValue(10);
    values->values.clear();
    values->ended.clear();
    // Screen x 310 is 10 past the track's end and counts as the end, giving 10. At 150 the value
    // is 50 / 200 of 10, or 2.5, and 50 is held at the start.
    began(310, 115);
    EXPECT_FLOAT_EQ(made->getValue(), 10);
    moved(150, 115);
    EXPECT_NEAR(made->getValue(), 2.5f, 1e-3);
    moved(50, 115);
    EXPECT_FLOAT_EQ(made->getValue(), 0);
    moved(200, 115);
    // The release repeats the place of the last move yet sends again, hence the second 5 in the
    // list.
    ended(200, 115);
    const std::vector<float> expected = {10, 2.5f, 0, 5, 5};
    ASSERT_EQ(values->values.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(values->values[i], expected[i], 1e-3) << i;
    }
    // Only the change the release made comes with the touch ended.
    EXPECT_EQ(values->ended, (std::vector<bool>{false, false, false, false, true}));
    EXPECT_FALSE(made->isSelected());
}

TEST_F(TDControlSliderTest, TheThumbAndTheProgressFollowTheValue)
{
    TDControlSlider* made = slider();
    made->setMaximumValue(4);
    // 1 of 4 is a quarter of the track: 200 / 4 puts the thumb at x 50 and crops the progress to a
    // width of 50.
    made->setValue(1);
    EXPECT_FLOAT_EQ(made->getThumbSprite()->getPositionX(), 50);
    EXPECT_FLOAT_EQ(made->getThumbSprite()->getPositionY(), 15);
    EXPECT_TRUE(made->getProgressSprite()->getTextureRect().equals(TDRect(0, 0, 50, 10)));
    made->setValue(9);
    EXPECT_FLOAT_EQ(made->getValue(), 4);
    EXPECT_FLOAT_EQ(made->getThumbSprite()->getPositionX(), 200);
    made->setValue(-3);
    EXPECT_FLOAT_EQ(made->getValue(), 0);
    EXPECT_TRUE(made->getProgressSprite()->getTextureRect().equals(TDRect(0, 0, 0, 10)));
}

TEST_F(TDControlSliderTest, TheBoundsKeepTheRangeOpenAndEverySetSendsValueChanged)
{
    TDControlSlider* made = slider();
    values->values.clear();
    // The new minimum 5 passes the maximum 1, which moves to 5 + 1 = 6, and the value 0 is raised
    // to 5.
    made->setMinimumValue(5);
    EXPECT_FLOAT_EQ(made->getMaximumValue(), 6);
    EXPECT_FLOAT_EQ(made->getMinimumAllowedValue(), 5);
    EXPECT_FLOAT_EQ(made->getValue(), 5);
    // The other way round: the maximum 2 is below the minimum 5, which drops to 2 - 1 = 1, and the
    // value 5 comes down to 2.
    made->setMaximumValue(2);
    EXPECT_FLOAT_EQ(made->getMinimumValue(), 1);
    EXPECT_FLOAT_EQ(made->getMaximumAllowedValue(), 2);
    EXPECT_FLOAT_EQ(made->getValue(), 2);
    made->setValue(2);
    EXPECT_EQ(values->values, (std::vector<float>{5, 2, 2}));
}

TEST_F(TDControlSliderTest, ATouchHalfAThumbLeftOfTheTrackIsClaimedAndADisabledSliderClaimsNone)
{
    TDControlSlider* made = slider();
    made->setMaximumValue(1);
    show(made);
    // The thumb at zero spans x 90 to 110, so 91 is claimed, while 89 below goes on to the catcher
    // and makes its count 1.
    began(91, 115);
    EXPECT_TRUE(made->isSelected());
    EXPECT_TRUE(made->getThumbSprite()->getColor() == tdc3(166, 166, 166));
    ended(91, 115);
    EXPECT_TRUE(made->getThumbSprite()->getColor() == kColorWhite);
    began(89, 115);
    ended(89, 115);
    EXPECT_EQ(catcher->began, 1);

    made->setEnabled(false);
    EXPECT_EQ(made->getThumbSprite()->getOpacity(), 128);
    began(200, 115);
    ended(200, 115);
    EXPECT_EQ(catcher->began, 2);
    made->setEnabled(true);
    EXPECT_EQ(made->getThumbSprite()->getOpacity(), 255);
}

TEST_F(TDControlSliderTest, ACancelledDragLetsGoOfTheThumbWithoutAChange)
{
    TDControlSlider* made = slider();
    made->setMaximumValue(1);
    show(made);
    began(200, 115);
    values->values.clear();
    // Counted as a move, x 250 would have sent 0.75.
    cancelled(250, 115);
    EXPECT_TRUE(values->values.empty());
    EXPECT_FALSE(made->isSelected());
    EXPECT_TRUE(made->isTouchEnded());
    EXPECT_TRUE(made->getThumbSprite()->getColor() == kColorWhite);
}

TEST_F(TDControlSliderTest, ATrackWithoutWidthGivesTheMinimum)
{
    TDControlSlider* made = TDControlSlider::create(box(2, 10), box(2, 10), box(20, 30));
    ASSERT_NE(made, nullptr);
    // With no width left, a touch's share of the track would be a division by zero.
    made->getBackgroundSprite()->setTextureRect(TDRect(0, 0, 0, 10));
    // This pushes the maximum from 1 to 4 before the next call sets it to 7.
    made->setMinimumValue(3);
    made->setMaximumValue(7);
    made->setAnchorPoint(TDPoint(0, 0));
    made->setPosition(TDPoint(100, 100));
    show(made);
    began(105, 115);
    moved(120, 115);
    EXPECT_FLOAT_EQ(made->getValue(), 3);
    EXPECT_TRUE(std::isfinite(made->getThumbSprite()->getPositionX()));
    ended(120, 115);
}

}  // namespace
}  // namespace tide::test
