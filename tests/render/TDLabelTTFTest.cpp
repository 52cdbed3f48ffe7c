/*
 * Exercises labels whose text is rendered from a system font into a texture, from creation through
 * changes of text, font, size and box to the pixels on the screen. The checks compare texture
 * pointers and pixel sizes: an unchanged pointer shows that a setter rendered nothing, a taller
 * texture shows that it did. The scene and director of the fixture carry the tests that draw
 * frames. The last test stands outside the fixture and ends the shared director itself, checking
 * that both of its purges drop the cached bitmap font descriptions.
 */
#include "engine/render/TDLabelTTF.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/TDDirector.h"
#include "engine/core/TDPoolManager.h"
#include "engine/core/TDScene.h"
#include "engine/render/TDBMFontConfiguration.h"
#include "engine/render/TDTexture2D.h"
#include "tests/render/LabelTestSupport.h"
#include "tests/render/SpriteTestSupport.h"
#include "tests/render/TextureTestSupport.h"
#include "tests/support/FileSandbox.h"

namespace tide {
namespace {

class TDLabelTTFTest : public test::SceneTest {};

TEST_F(TDLabelTTFTest, ALabelMadeEmptyHasTheDefaultsAndNoTextureUntilItsFirstText)
{
    TDLabelTTF* label = TDLabelTTF::create();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getHorizontalAlignment(), TDLabelTTF::kHAlignmentLeft);
    EXPECT_EQ(label->getVerticalAlignment(), TDLabelTTF::kVAlignmentTop);
    EXPECT_FLOAT_EQ(label->getFontSize(), 12);
    EXPECT_STREQ(label->getFontName(), "Helvetica");
    EXPECT_EQ(label->getTexture(), nullptr);

    // Changes while the text is empty render nothing; the next text renders with them.
    label->setFontSize(30);
    // A height of 0 fixes the width alone and leaves the height to the text. That is why the size
    // check below takes 200 from here but the height from the label itself.
    label->setDimensions(TDSize(200, 0));
    label->setHorizontalAlignment(TDLabelTTF::kHAlignmentRight);
    EXPECT_EQ(label->getTexture(), nullptr);
    label->setString("Tide");
    ASSERT_NE(label->getTexture(), nullptr);
    EXPECT_TRUE(label->getContentSize().equals(TDSize(200, label->getContentSize().height)));
    EXPECT_GT(label->getContentSize().height, 30);

    const TDLabelTTF* centred = TDLabelTTF::createWithString("x", "DejaVu Sans", 30);
    EXPECT_EQ(centred->getHorizontalAlignment(), TDLabelTTF::kHAlignmentCenter);
    EXPECT_EQ(centred->getVerticalAlignment(), TDLabelTTF::kVAlignmentTop);
}

TEST_F(TDLabelTTFTest, OnlyAChangedValueRendersAgain)
{
    TDLabelTTF* label = TDLabelTTF::createWithString("Harbour", "DejaVu Sans", 30);
    TDTexture2D* first = label->getTexture();
    ASSERT_NE(first, nullptr);
    // The height is copied now, because the label lets go of this texture when it renders at
    // another size and the pointer may then no longer be valid.
    const unsigned int firstHeight = first->getPixelsHigh();
    // These five setters pass the values already in force, including the zero box and the centring
    // that createWithString starts with, so the texture pointer must stay the same.
    label->setString("Harbour");
    label->setFontSize(30);
    label->setFontName("DejaVu Sans");
    label->setDimensions(TDSize(0, 0));
    label->setHorizontalAlignment(TDLabelTTF::kHAlignmentCenter);
    EXPECT_EQ(label->getTexture(), first);

    label->setFontSize(40);
    TDTexture2D* bigger = label->getTexture();
    EXPECT_GT(bigger->getPixelsHigh(), firstHeight);
    // The label's size follows its texture.
    EXPECT_EQ(label->getContentSize().height, static_cast<float>(bigger->getPixelsHigh()));

    // Empty text shrinks the label to nothing, yet the string reads back as "" and not as null.
    label->setString("");
    EXPECT_STREQ(label->getString(), "");
    EXPECT_TRUE(label->getContentSize().equals(kSizeZero));
}

TEST_F(TDLabelTTFTest, TextOf21PointsOrLessRendersWithHelveticaWhateverFontWasAsked)
{
    // The sizes sit on both sides of the limit: 21 still gets the replacement, 21.5 keeps the font
    // that was asked for.
    struct Case {
        float size;
        bool replaced;
    };
    // Every name draws with the game's own fonts, the same face for each: the name is what tells.
    for (const Case& c : {Case{12, true}, Case{21, true}, Case{21.5f, false}, Case{30, false}}) {
        SCOPED_TRACE(c.size);
        TDLabelTTF* serif = TDLabelTTF::createWithString("Wg", "DejaVu Serif", c.size);
        EXPECT_STREQ(serif->getFontName(), c.replaced ? "Helvetica" : "DejaVu Serif");
    }
    // The replacement is for good: a larger size later keeps it.
    TDLabelTTF* label = TDLabelTTF::createWithString("Wg", "DejaVu Serif", 14);
    // The name was already replaced at 14 points, so the label no longer knows about DejaVu Serif
    // when it grows past the limit.
    label->setFontSize(40);
    EXPECT_STREQ(label->getFontName(), "Helvetica");
}

TEST_F(TDLabelTTFTest, AtContentScaleTwoTheTextRendersWithTwiceThePixelsAndTheSamePoints)
{
    TDLabelTTF* single = TDLabelTTF::createWithDimensions("Tide", "DejaVu Sans", 30, TDSize(100, 40),
                                                          TDLabelTTF::kHAlignmentLeft, TDLabelTTF::kVAlignmentTop);
    // The first label is made before the scale changes and the second while it is 2, so the box of
    // 100 x 40 points becomes 200 x 80 pixels for the second one, while both report the same size
    // in points.
    test::ScopedContentScale scale(2.0f);
    TDLabelTTF* doubled = TDLabelTTF::createWithDimensions("Tide", "DejaVu Sans", 30, TDSize(100, 40),
                                                           TDLabelTTF::kHAlignmentLeft, TDLabelTTF::kVAlignmentTop);
    EXPECT_EQ(doubled->getTexture()->getPixelsWide(), 200u);
    EXPECT_EQ(doubled->getTexture()->getPixelsHigh(), 80u);
    EXPECT_TRUE(doubled->getContentSize().equals(single->getContentSize()));
}

TEST_F(TDLabelTTFTest, TheTextDrawsWhiteOnTheScreenWhereTheLabelStands)
{
    TDLabelTTF* label = TDLabelTTF::createWithString("MMMM", "DejaVu Sans", 40);
    // With the anchor at the lower left, the position is the label's corner, so the text must
    // light pixels inside the rectangle from (300, 200) to that corner plus the label's size, and
    // none outside it.
    label->setAnchorPoint(TDPoint(0, 0));
    label->setPosition(TDPoint(300, 200));
    m_scene->addChild(label);
    drawFrame();
    const TDSize size = label->getContentSize();
    const test::LitPixels lit = test::litPixels(framePixels(), TDRect(300, 200, size.width, size.height), 20);
    EXPECT_GT(lit.inside, 500);
    EXPECT_EQ(lit.outside, 0);
}

TEST_F(TDLabelTTFTest, TheDirectorsStatisticsAreSystemFontLabels)
{
    auto* fps = dynamic_cast<TDLabelTTF*>(m_director->getFPSLabel());
    ASSERT_NE(fps, nullptr);
    EXPECT_STREQ(fps->getString(), "00.0");
    EXPECT_STREQ(fps->getFontName(), "Arial");
    EXPECT_FLOAT_EQ(fps->getFontSize(), 48);  // 640 / 320 x 24
    ASSERT_NE(dynamic_cast<TDLabelTTF*>(m_director->getSPFLabel()), nullptr);
    ASSERT_NE(dynamic_cast<TDLabelTTF*>(m_director->getDrawsLabel()), nullptr);
    EXPECT_TRUE(m_director->getFPSLabel()->getPosition().equals(
        TDPoint(fps->getContentSize().width * 0.5f, fps->getContentSize().height * 0.5f)));

    // They show what the director counted, drawn in the corner.
    m_director->setDisplayStats(true);
    // The frames give the director something to count before the last one is read back.
    for (int i = 0; i < 3; ++i) {
        drawFrame();
    }
    EXPECT_GT(test::litPixels(framePixels(), TDRect(0, 0, fps->getContentSize().width, fps->getContentSize().height), 0)
                  .inside,
              50);
}

TEST(TDDirectorFontPurgeTest, TheDirectorsPurgesForgetTheBitmapFontDescriptions)
{
    test::FileSandbox sandbox;
    const std::string font = test::blockFont(sandbox, "purge", 20, {{'A', 0, 0, 4, 4, 0, 0, 4}});
    TDDirector* director = TDDirector::sharedDirector();
    TDBMFontConfiguration* before = loadFntConfiguration(font.c_str());
    ASSERT_NE(before, nullptr);
    // Holding the old description keeps its memory in use. If it were freed, the next load could
    // land at the same address and the pointer comparison would fail by chance.
    before->retain();
    director->purgeCachedData();  // a memory warning
    TDBMFontConfiguration* after = loadFntConfiguration(font.c_str());
    EXPECT_NE(after, before);
    after->retain();
    director->purgeDirector();  // the end
    // The load after the end gets a pool of its own, so that what is autoreleased meanwhile goes
    // at the pop below.
    TDPoolManager::sharedPoolManager()->push();
    TDBMFontConfiguration* afterEnd = loadFntConfiguration(font.c_str());
    EXPECT_NE(afterEnd, after);
    TDPoolManager::sharedPoolManager()->pop();
    // These match the two retains above, and come last because the comparisons need both objects
    // alive.
    before->release();
    after->release();
}

}  // namespace
}  // namespace tide
