/*
 * Checks that labels with the same text, font, size, box and alignment share one texture, and how
 * long that texture lives. One test changes a single property at a time and compares texture
 * pointers; the other counts live textures around an autorelease pool.
 */
#include "engine/render/TDLabelTextures.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/core/TDPoolManager.h"
#include "engine/render/TDLabelTTF.h"
#include "engine/render/TDTexture2D.h"
#include "tests/render/SpriteTestSupport.h"

namespace tide {
namespace {

class TDLabelTexturesTest : public test::SceneTest {};

TEST_F(TDLabelTexturesTest, LabelsOfOneTextShowOneTextureAndAnyDifferenceRendersItsOwn)
{
    // Two calls give two labels with equal properties, which is what makes them share.
    const auto make = [] { return TDLabelTTF::createWithString("Castle", "DejaVu Sans", 30); };
    TDLabelTTF* face = make();
    TDLabelTTF* shadow = make();
    // Colour is not part of what tells textures apart, so a tinted shadow can use the texture of
    // its face.
    shadow->setColor(tdc3(30, 24, 18));
    EXPECT_EQ(shadow->getTexture(), face->getTexture());

    struct Case {
        const char* name;
        std::function<void(TDLabelTTF*)> change;
    };
    const Case cases[] = {
        {"text", [](TDLabelTTF* l) { l->setString("Tower"); }},
        {"face", [](TDLabelTTF* l) { l->setFontName("WenQuanYi Micro Hei"); }},
        {"size", [](TDLabelTTF* l) { l->setFontSize(31); }},
        {"box", [](TDLabelTTF* l) { l->setDimensions(TDSize(200, 0)); }},
        {"alignment across", [](TDLabelTTF* l) { l->setHorizontalAlignment(TDLabelTTF::kHAlignmentLeft); }},
        {"alignment down", [](TDLabelTTF* l) { l->setVerticalAlignment(TDLabelTTF::kVAlignmentBottom); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh label for each case differs from the face in just the one property changed.
        TDLabelTTF* other = make();
        c.change(other);
        EXPECT_NE(other->getTexture(), face->getTexture());
    }
    // The other label keeps the texture when one changes its text.
    TDTexture2D* shared = face->getTexture();
    face->setString("Dock");
    EXPECT_EQ(shadow->getTexture(), shared);
    EXPECT_EQ(make()->getTexture(), shared);
}

TEST_F(TDLabelTexturesTest, ATextureGoesWithTheLastLabelThatShowsIt)
{
    // The inner pool owns both labels, so its pop releases them and with them the last users of
    // the texture.
    TDPoolManager::sharedPoolManager()->push();
    // Counting from here keeps the test independent of textures that are already live, for
    // instance those of other labels.
    const unsigned int before = TDLabelTextures::liveCount();
    TDLabelTTF* label = TDLabelTTF::createWithString("Only once", "DejaVu Sans", 30);
    // The second label of the same text must not add a texture: the count rises by 1, not 2.
    TDLabelTTF::createWithString("Only once", "DejaVu Sans", 30);
    ASSERT_NE(label->getTexture(), nullptr);
    EXPECT_EQ(TDLabelTextures::liveCount(), before + 1);
    TDPoolManager::sharedPoolManager()->pop();
    EXPECT_EQ(TDLabelTextures::liveCount(), before);

    // Rendered afresh for the next label of that text.
    TDLabelTTF* again = TDLabelTTF::createWithString("Only once", "DejaVu Sans", 30);
    EXPECT_GT(again->getTexture()->getPixelsWide(), 0u);
    EXPECT_EQ(TDLabelTextures::liveCount(), before + 1);
}

}  // namespace
}  // namespace tide
