/*
 * Lays out text with a small block font written to a sandbox, whose round metrics let each glyph
 * position be worked out by hand, and checks placement, wrapping, alignment, font changes and
 * drawn pixels. A label keeps its glyphs as children tagged with their index in the text, and the
 * helpers find them by that tag. Glyphs a shorter text does not need are hidden rather than
 * removed, so visibility tells what is shown. The last test uses a font with real letter shapes
 * and therefore checks bounds instead of exact positions.
 */
#include "engine/render/TDLabelBMFont.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "engine/core/TDArray.h"
#include "engine/core/TDScene.h"
#include "engine/render/TDBMFontConfiguration.h"
#include "engine/render/TDSprite.h"
#include "engine/render/TDTexture2D.h"
#include "tests/render/LabelTestSupport.h"
#include "tests/render/SpriteTestSupport.h"
#include "tests/support/FileSandbox.h"
#include "tests/support/LogCapture.h"

namespace tide {
namespace {

// Atlas pixels of the block font: every glyph is a solid box of the white page.
const test::GlyphLine kA = {'A', 0, 0, 10, 20, 1, 2, 12};
// B and C have no x offset while A has 1, so mixing up offset and pen shows in the positions. All
// three have a y offset of 2 and an advance of 12.
const test::GlyphLine kB = {'B', 16, 0, 10, 20, 0, 2, 12};
const test::GlyphLine kC = {'C', 32, 0, 10, 20, 0, 2, 12};
// No box to draw, just an advance of 6.
const test::GlyphLine kSpace = {' ', 0, 40, 0, 0, 0, 0, 6};
// 60 wide, twice the limit of 30 used in the wrapping test, so it cannot fit on such a line.
const test::GlyphLine kWide = {'W', 0, 24, 60, 10, 0, 0, 60};
// B after A moves two pixels closer.
const test::KerningLine kAB = {'A', 'B', -2};

std::vector<unsigned short> units(const std::string& ascii)
{
    // One unit for each byte, which is right for ASCII text and for nothing beyond it.
    return std::vector<unsigned short>(ascii.begin(), ascii.end());
}

class TDLabelBMFontTest : public test::SceneTest {
protected:
    void SetUp() override
    {
        test::SceneTest::SetUp();
        // Returns the path of the font written, with a line height of 32 and the single A-B
        // kerning pair.
        m_font = test::blockFont(m_sandbox, "block", 32, {kA, kB, kC, kSpace, kWide}, {kAB});
    }

    // A negative width means no limit, so by default lines break at line feeds alone.
    TDLabelBMFont* label(const char* text, float width = -1.0f, int alignment = TDLabelBMFont::kAlignmentLeft)
    {
        TDLabelBMFont* made = TDLabelBMFont::createWithWidth(text, m_font.c_str(), width, alignment, kPointZero);
        EXPECT_NE(made, nullptr);
        return made;
    }

    static TDPoint glyphAt(TDLabelBMFont* label, int index)
    {
        TDNode* glyph = label->getChildByTag(index);
        EXPECT_NE(glyph, nullptr) << "no glyph " << index;
        // The fallback lies away from the positions the tests expect, so a missing glyph fails the
        // comparison as well instead of dereferencing null.
        return glyph != nullptr ? glyph->getPosition() : TDPoint(-1, -1);
    }

    static std::vector<int> visibleTags(TDLabelBMFont* label)
    {
        std::vector<int> tags;
        for (TDObject* child : *label->getChildren()) {
            auto* node = static_cast<TDNode*>(child);
            if (node->isVisible()) {
                tags.push_back(node->getTag());
            }
        }
        // Sorted so that the result does not depend on the order of the children.
        std::sort(tags.begin(), tags.end());
        return tags;
    }

    test::FileSandbox m_sandbox;
    std::string m_font;
};

TEST_F(TDLabelBMFontTest, GlyphsArePlacedByOffsetAdvanceKerningAndLine)
{
    TDLabelBMFont* text = label("AB\nC");
    // Line y is 32 for the upper line and 0 for the lower one; x is the pen plus the offset
    // plus half the glyph, with A-B kerning taken off B's place and off the pen.
    EXPECT_TRUE(glyphAt(text, 0).equals(TDPoint(6, 52)));
    // A sits at 0 + 1 + 5 = 6. The pen then stands at 12, and B goes to 12 - 2 + 0 + 5 = 15.
    // Upwards, the line starts at 32, and 32 + 32 - 2 - 10 gives a centre of 52.
    EXPECT_TRUE(glyphAt(text, 1).equals(TDPoint(15, 52)));
    EXPECT_EQ(text->getChildByTag(2), nullptr);  // the line feed
    // The line feed uses up index 2, so C has tag 3. The pen is back at 0, and no kerning carries
    // over from the line above.
    EXPECT_TRUE(glyphAt(text, 3).equals(TDPoint(5, 20)));
    // The width is where the pen ends on the upper line, 12 - 2 + 12 = 22; the height is two lines
    // of 32.
    EXPECT_TRUE(text->getContentSize().equals(TDSize(22, 64)));
    EXPECT_EQ(text->kerningAmount('A', 'B'), -2);

    // A trailing line feed adds no line; a character the font lacks takes no place and is
    // not the previous one for kerning.
    text->setString("AxB\n");
    EXPECT_TRUE(glyphAt(text, 0).equals(TDPoint(6, 20)));
    // B has tag 2 because x keeps its index, yet it stands where it did right after A: 12 - 2 + 5
    // = 15.
    EXPECT_TRUE(glyphAt(text, 2).equals(TDPoint(15, 20)));
    EXPECT_TRUE(text->getContentSize().equals(TDSize(22, 32)));
    // Index 1 has no glyph for x, and the C of the earlier text, tag 3, no longer shows.
    EXPECT_EQ(visibleTags(text), (std::vector<int>{0, 2}));

    // A last glyph wider than its advance widens the label.
    text->setString("W");
    EXPECT_TRUE(text->getContentSize().equals(TDSize(60, 32)));
}

TEST_F(TDLabelBMFontTest, AnEmptyTextHidesTheGlyphsAndKeepsTheSize)
{
    TDLabelBMFont* text = label("ABC");
    const TDSize size = text->getContentSize();
    text->setString("");
    EXPECT_TRUE(visibleTags(text).empty());
    EXPECT_EQ(text->getChildrenCount(), 3u);  // kept for later texts
    // The size is that of "ABC" still, so code that measures a label must not take it as a sign
    // that there is text.
    EXPECT_TRUE(text->getContentSize().equals(size));
    EXPECT_STREQ(text->getString(), "");
    text->setString(nullptr);
    // A null text is taken as an empty one, and the getter still returns a valid string.
    EXPECT_STREQ(text->getString(), "");
}

TEST_F(TDLabelBMFontTest, LinesWrapAtSpacesOrAnywhereAndGetStringKeepsTheTextAsSet)
{
    struct Case {
        const char* what;
        const char* text;
        float width;
        bool withoutSpaces;
        float scale;
        // The text as laid out, with the inserted breaks.
        const char* shown;
    };
    // At width 30, "AB" ends at 22 and the space at 28, so the next word crosses the limit and the
    // break takes the place of the space. In "AAAA" the right edges fall at 11, 23 and 35, so the
    // third A starts a new line. At scale 2 the second edge is already at 46, which leaves one
    // glyph to a line.
    const Case cases[] = {
        {"no width, no wrapping", "AB AB", -1, false, 1, "AB AB"},
        {"the second word crosses the width", "AB AB", 30, false, 1, "AB\nAB"},
        {"a word split where it crosses", "AAAA", 30, true, 1, "AA\nAA"},
        {"the scale widens every glyph", "AAAA", 30, true, 2, "A\nA\nA\nA"},
        {"a glyph wider than the line stands alone", "WW", 30, true, 1, "W\nW"},
        {"and so does a wide word at spaces", "A WW", 30, false, 1, "A\nWW"},
        {"line feeds stay", "AB\nAB", 100, false, 1, "AB\nAB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TDLabelBMFont* text = label("");
        // Break mode, scale and width are set while the label is empty, so they are in force when
        // the text arrives.
        text->setLineBreakWithoutSpace(c.withoutSpaces);
        text->setScale(c.scale);
        text->setWidth(c.width);
        text->setString(c.text);
        EXPECT_EQ(text->getDisplayText(), units(c.shown));
        // The breaks go into the displayed text and not into the string the caller set.
        EXPECT_STREQ(text->getString(), c.text);
    }
}

TEST_F(TDLabelBMFontTest, LinesAlignByTheirShareOfTheLabelsWidth)
{
    // Centred lines move by half the space left in the label, (22 - 20) / 2 = 1 above and (22 -
    // 10) / 2 = 6 below; right-aligned lines move by the whole of it, 2 and 12. The value 7 is no
    // known alignment and is laid out like left.
    struct Case {
        int alignment;
        float upperA, upperB, lowerC;
    };
    // Unaligned: A 6, B 15 (line width 20), C 5 (line width 10); the label is 22 wide.
    for (const Case& c :
         {Case{TDLabelBMFont::kAlignmentLeft, 6, 15, 5}, Case{TDLabelBMFont::kAlignmentCenter, 7, 16, 11},
          Case{TDLabelBMFont::kAlignmentRight, 8, 17, 17}, Case{7, 6, 15, 5}}) {
        SCOPED_TRACE(c.alignment);
        TDLabelBMFont* text = label("AB\nC", -1, c.alignment);
        EXPECT_FLOAT_EQ(glyphAt(text, 0).x, c.upperA);
        EXPECT_FLOAT_EQ(glyphAt(text, 1).x, c.upperB);
        EXPECT_FLOAT_EQ(glyphAt(text, 3).x, c.lowerC);
    }
}

TEST_F(TDLabelBMFontTest, TheSameAnchorPointLaysNothingOutAgainAndAnotherDoes)
{
    TDLabelBMFont* text = label("AB");
    // Moving a glyph by hand leaves a trace: a new layout would put it back at (6, 20).
    text->getChildByTag(0)->setPosition(TDPoint(100, 100));
    // This is the anchor the label already has, so the call changes nothing and the moved glyph
    // stays.
    text->setAnchorPoint(TDPoint(0.5f, 0.5f));
    EXPECT_TRUE(glyphAt(text, 0).equals(TDPoint(100, 100)));
    text->setAnchorPoint(TDPoint(0, 0));
    EXPECT_TRUE(glyphAt(text, 0).equals(TDPoint(6, 20)));
}

TEST_F(TDLabelBMFontTest, AFontThatCannotBeLoadedFailsCreationAndKeepsALabelsFont)
{
    // The description itself can be read, but its page image does not exist, so this font fails
    // one step later than an absent file.
    m_sandbox.write("bundle/fonts/noatlas.fnt", "common lineHeight=8\npage id=0 file=\"missing.png\"\n");
    {
        test::LogCapture log;
        EXPECT_EQ(TDLabelBMFont::createWithString("A", "fonts/absent.fnt"), nullptr);
        EXPECT_EQ(TDLabelBMFont::createWithString("A", "fonts/noatlas.fnt"), nullptr);
        EXPECT_TRUE(log.contains("cannot read fonts/absent.fnt")) << log.text();
        EXPECT_TRUE(log.contains("TDLabelBMFont: the atlas fonts/missing.png of fonts/noatlas.fnt cannot be loaded"));
    }
    TDLabelBMFont* text = label("AB");
    test::LogCapture log;
    text->setFntFile("fonts/absent.fnt");
    text->setFntFile("fonts/noatlas.fnt");
    EXPECT_TRUE(log.contains("TDLabelBMFont: font fonts/absent.fnt cannot be loaded; the label keeps fonts/block.fnt"))
        << log.text();
    EXPECT_STREQ(text->getFntFile(), "fonts/block.fnt");
    // The same pointer, not an equal copy: the label still uses the configuration that loading
    // this path returns.
    EXPECT_EQ(text->getConfiguration(), loadFntConfiguration("fonts/block.fnt"));
    // The glyphs, too, stay laid out with the old font.
    EXPECT_TRUE(glyphAt(text, 1).equals(TDPoint(15, 20)));
}

TEST_F(TDLabelBMFontTest, ALabelGivenItsFontLaterLaysOutWithItAndBlendsItsPremultipliedAtlas)
{
    // A half-transparent page shows whether colours and blending suit premultiplied alpha.
    const std::string ghost = test::blockFont(m_sandbox, "ghost", 32, {kA, kB}, {kAB}, 128);
    TDLabelBMFont* text = TDLabelBMFont::create();
    ASSERT_NE(text, nullptr);
    text->setString("AB");
    // Without a font the text is stored but there is nothing to show; setFntFile() then lays it
    // out without another setString().
    EXPECT_TRUE(visibleTags(text).empty());
    text->setFntFile(ghost.c_str());
    EXPECT_TRUE(glyphAt(text, 1).equals(TDPoint(15, 20)));
    ASSERT_TRUE(text->getTexture()->hasPremultipliedAlpha());
    // The atlas colours already contain their alpha, so the source factor is one; multiplying by
    // alpha again would darken the glyphs.
    EXPECT_EQ(text->getBlendFunc().src, static_cast<GLenum>(GL_ONE));
    EXPECT_TRUE(text->isOpacityModifyRGB());

    // Half opacity of a half-covered glyph over black shows a quarter of the colour.
    text->setAnchorPoint(TDPoint(0, 0));
    text->setPosition(TDPoint(100, 100));
    text->setColor(tdColor3B{255, 0, 0});
    text->setOpacity(128);
    m_scene->addChild(text);
    drawFrame();
    const test::HeadlessGL::Pixel inside = pixel(106, 120);
    // 255 x 128/255 for the page, times 128/255 for the opacity, is about 64. The pixel lies
    // inside A, which spans x 101..111 and y 110..130.
    EXPECT_NEAR(inside.r, 64, 2);
    EXPECT_EQ(inside.g, 0);
}

TEST_F(TDLabelBMFontTest, GlyphsDrawWhereTheyArePlacedInTheLabelsColour)
{
    TDLabelBMFont* text = label("A\nB");
    text->setAnchorPoint(TDPoint(0, 0));
    text->setPosition(TDPoint(100, 100));
    m_scene->addChild(text);
    // A spans x 101..111 and y 100 + 42..62; B spans x 100..110 and y 100 + 10..30.
    drawFrame();
    EXPECT_EQ(pixel(106, 152), (tdColor4B{255, 255, 255, 255}));
    EXPECT_EQ(pixel(105, 120), (tdColor4B{255, 255, 255, 255}));
    // One pixel left of A, whose x offset of 1 keeps this column empty.
    EXPECT_EQ(pixel(100, 152), (tdColor4B{0, 0, 0, 255}));
    // Between the lines: B ends at 130 and A starts at 142.
    EXPECT_EQ(pixel(106, 135), (tdColor4B{0, 0, 0, 255}));

    text->setColor(tdColor3B{0, 255, 0});
    drawFrame();
    EXPECT_EQ(pixel(106, 152), (tdColor4B{0, 255, 0, 255}));
    EXPECT_EQ(text->getDisplayedColor(), (tdColor3B{0, 255, 0}));
    // The glyphs follow the label's colour even though general colour cascading is off for it.
    EXPECT_FALSE(text->isCascadeColorEnabled());

    // New glyphs take the label's colour too.
    text->setString("A\nBC");
    drawFrame();
    // C comes after B with the pen at 12 and spans x 112..122, so this pixel belongs to a glyph
    // that did not exist when the colour was set.
    EXPECT_EQ(pixel(117, 120), (tdColor4B{0, 255, 0, 255}));
}

TEST_F(TDLabelBMFontTest, AFontFromTheContentToolDrawsItsTextInsideTheLabel)
{
    // These six characters cover "Harbour", whose r occurs twice.
    const std::string font = test::dejaVuFont(m_sandbox, "dejavu", 32, "Harbou");
    TDLabelBMFont* text = TDLabelBMFont::createWithString("Harbour", font.c_str());
    ASSERT_NE(text, nullptr);
    text->setAnchorPoint(TDPoint(0, 0));
    text->setPosition(TDPoint(200, 300));
    m_scene->addChild(text);
    drawFrame();
    const TDSize size = text->getContentSize();
    // Real letters have no hand-computed widths, so a loose lower bound does here; the height is
    // exactly one line of the font.
    EXPECT_GT(size.width, 80);
    EXPECT_EQ(size.height, static_cast<float>(loadFntConfiguration(font.c_str())->getCommonHeight()));
    const test::LitPixels lit = test::litPixels(framePixels(), TDRect(200, 300, size.width, size.height), 20);
    EXPECT_GT(lit.inside, 300);
    // No lit pixel may fall outside the label's content rectangle, which starts at its position
    // because the anchor is (0, 0).
    EXPECT_EQ(lit.outside, 0);
}

}  // namespace
}  // namespace tide
