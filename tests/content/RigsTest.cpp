#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/TDDirector.h"
#include "engine/render/TDHierarchiesSprite.h"
#include "engine/render/TDHierarchiesSpriteAnimation.h"
#include "engine/render/TDHierarchiesSpriteSheet.h"
#include "tests/content/ContentTestSupport.h"
#include "tests/support/HeadlessGL.h"
#include "tools/content/ContentMaker.h"
#include "tools/content/ContentScan.h"
#include "tools/content/RigSource.h"
#include "tools/content/RigWriter.h"

namespace {

using tide::extension::TDHierarchiesSprite;
using tide::extension::TDHierarchiesSpriteAnimation;
using tide::extension::TDHierarchiesSpriteSheet;
using Element = TDHierarchiesSpriteAnimation::Element;

// A block on a pole: the block's pivot is its bottom-left corner, the pole hangs on the block
// and turns with it; "wave" turns the block a quarter clockwise, eased, while "flip" shows the
// block's second picture from frame 2 and hides the pole from frame 3.
const char kRig[] = R"(# a test figure
rate 10
picture block 8x8 pivot 0,8
  rect 0,0 8x8 #ff0000
picture green 8x8 pivot 0,8
  rect 0,0 8x8 #00ff00
picture pole 2x10 pivot 1,0
  rect 0,0 2x10 #0000ff
part block block at 10,-20
part pole pole on block at 20,0
anim idle 4 loop
anim wave 11
  10 block turn 90 ease
anim flip 5
  2 block show green
  3 pole show none
)";

art::Rig readRig(const char* text = kRig)
{
    const art::RigResult result = art::parseRig(text, "figure.rig", "figure");
    EXPECT_TRUE(result.ok()) << result.error;
    return result.rig;
}

float smoothstep(float t)
{
    return t * t * (3 - 2 * t);
}

class RigsTest : public tide::test::ContentSandboxTest {
protected:
    // The rig's three files written under the sandbox's resource root, "anim/".
    void writeFigure(const art::Rig& rig) { ASSERT_EQ("", art::writeRig(rig, inBundle("anim/"))); }
    // The elements of each layer at a frame of the written document.
    std::vector<std::vector<Element>> elementsAt(const TDHierarchiesSpriteAnimation& document, unsigned frame)
    {
        std::vector<std::vector<Element>> layers;
        EXPECT_GE(document.getFrameElements(frame, layers), 0) << "frame " << frame;
        return layers;
    }
};

TEST_F(RigsTest, TheEngineReadsTheSheetAndAnimationARigWrites)
{
    writeFigure(readRig());
    const TDHierarchiesSpriteSheet sheet(inBundle("anim/figure.sprites"));
    EXPECT_FALSE(sheet.isMalformed());
    EXPECT_EQ("figure.png", sheet.getImageName());
    const tide::test::PngPicture page = tide::test::readPng(inBundle("anim/figure.png"));
    EXPECT_EQ(sheet.getWidth(), page.width);
    EXPECT_EQ(sheet.getHeight(), page.height);
    ASSERT_EQ(3u, sheet.getDefinitionCount());
    TDHierarchiesSpriteSheet::SpriteDef pole;
    ASSERT_TRUE(sheet.getDefinition("pole", pole));
    EXPECT_EQ(2, pole.width);
    EXPECT_EQ(10, pole.height);
    // The picture lies where the sheet says, in its own colour.
    EXPECT_EQ((art::Rgb{0, 0, 255}), page.at(pole.x + 1, pole.y + 5));

    const TDHierarchiesSpriteAnimation document(inBundle("anim/figure.hanims"));
    EXPECT_FALSE(document.isMalformed());
    EXPECT_EQ(10u, document.getFrameRate());
    struct Expected {
        const char* name;
        unsigned start;
        unsigned end;
        bool loop;
    };
    for (const Expected& expected :
         {Expected{"idle", 0, 3, true}, Expected{"wave", 4, 14, false}, Expected{"flip", 15, 19, false}}) {
        SCOPED_TRACE(expected.name);
        TDHierarchiesSpriteAnimation::Animation animation;
        ASSERT_TRUE(document.getAnimation(expected.name, animation));
        EXPECT_EQ(expected.start, animation.startFrameIndex);
        EXPECT_EQ(expected.end, animation.endFrameIndex);
        EXPECT_EQ(expected.loop, animation.loop);
    }
    EXPECT_EQ(20, document.getFrameCount());
    EXPECT_EQ(3u, document.getSymbolCount());
}

TEST_F(RigsTest, EveryFrameShowsWhatTheRigKeysForIt)
{
    writeFigure(readRig());
    const TDHierarchiesSpriteAnimation document(inBundle("anim/figure.hanims"));
    // Layers run from the top part down: the pole first, then the block.
    for (unsigned frame = 4; frame <= 14; ++frame) {
        SCOPED_TRACE(frame);
        const float turn = 90.0f * smoothstep(static_cast<float>(frame - 4) / 10.0f);
        const auto layers = elementsAt(document, frame);
        ASSERT_EQ(2u, layers.size());
        ASSERT_EQ(1u, layers[1].size());
        EXPECT_NEAR(turn, layers[1][0].skewX, 0.6f);
        EXPECT_NEAR(turn, layers[1][0].skewY, 0.6f);
        EXPECT_FLOAT_EQ(10.0f, layers[1][0].x);
        // The pole swings round the block's pivot on an arc, not along a chord.
        const float radians = turn * 3.14159265f / 180.0f;
        ASSERT_EQ(1u, layers[0].size());
        EXPECT_NEAR(10.0f + 20.0f * std::cos(radians), layers[0][0].x, 0.3f);
        EXPECT_NEAR(-20.0f + 20.0f * std::sin(radians), layers[0][0].y, 0.3f);
    }
    // A picture shown from a key's frame, and a part hidden from its own.
    const auto before = elementsAt(document, 16);
    const auto shown = elementsAt(document, 17);
    const auto hidden = elementsAt(document, 18);
    EXPECT_EQ(0, before[1][0].symbolIndex);
    EXPECT_EQ(1, shown[1][0].symbolIndex);
    EXPECT_EQ(1u, shown[0].size());
    EXPECT_TRUE(hidden[0].empty());
}

TEST_F(RigsTest, APictureStandsWithItsPivotOnItsPlaceAndTurnsClockwise)
{
    writeFigure(readRig());
    auto* figure = new TDHierarchiesSprite();
    ASSERT_TRUE(figure->initWithFiles("anim/figure.sprites", "anim/figure.hanims", nullptr, "anim/"));
    figure->autorelease();
    figure->setPosition(tide::TDPoint(100, 100));
    scene->addChild(figure);
    // The block's bottom-left corner stands 10 points right of and 20 above the origin, the
    // picture up and to the right of it (GL rows count upwards).
    frame();
    EXPECT_EQ(255, tide::test::HeadlessGL::readPixel(112, 124).r);
    EXPECT_EQ(0, tide::test::HeadlessGL::readPixel(108, 124).r);
    EXPECT_EQ(0, tide::test::HeadlessGL::readPixel(112, 118).r);
    // Turned a quarter clockwise about that corner, it hangs to the right and below.
    figure->showFrame(14);
    frame();
    EXPECT_EQ(255, tide::test::HeadlessGL::readPixel(112, 116).r);
    EXPECT_EQ(0, tide::test::HeadlessGL::readPixel(112, 124).r);
}

// Sources a rig is refused for, one a line: the source ("|" a line break, a leading "+" the
// lines "rate 10", "picture p 4x4 pivot 2,2" and "  rect 0,0 4x4 #ffffff" before it, a leading
// "*" those and "part a p at 0,0", "anim idle 4"), then "=>" and what the message says.
const char kRefusals[] = R"(
=> figure.rig: the rig has no pictures
picture p 4x4 pivot 2,2|  rect 0,0 4x4 #ffffff|part a p at 0,0|anim idle 2 loop => the rig animates but has no "rate" line
rate 10|rect 0,0 4x4 #ffffff => line 2: a shape belongs to the picture above it; there is none
+  rect 0,0 4x4 white => line 4: a colour is #rrggbb or #rrggbbaa in hexadecimal, not "white"
+  ellipse 0,0 4 #ffffff => line 4: a size is written AxB, not "4"
+  poly #ffffff 0,0 4,4 => line 4: expected "poly #colour X,Y X,Y X,Y ..."
+picture q 600x4 pivot 0,0 => line 4: a picture's width must be a whole number from 1 to 512
+picture p 4x4 pivot 0,0 => line 4: a second picture named "p"
+part a q at 0,0 => line 4: no picture "q" above this line
+part a p at 0 => line 4: a point is written A,B, not "0"
+part a p on b at 0,0 => the part "a" (line 4) hangs on no other part named "b"
+part a p on b at 0,0|part b p on a at 0,0 => parts hang on each other in a ring
*  4 a x 1 => line 6: a key's frame must be a whole number from 0 to 3
*  1 a spin 1 => line 6: "spin" is no channel
*  1 a alpha 2 => line 6: an opacity lies from 0 to 1
*  1 a scale -1 => line 6: a scale is 0 or more
*  1 a show q => line 6: no picture "q" to show
*  1 b x 1 => line 6: no part "b" to key
*  1 a x 1e9 => line 6: a place or a turn must be a number within 10000
+part a p at 0,0|anim hit like atk => line 5: no animation "atk" above this line to copy
+  1 a x 1 => line 4: a key belongs to the animation above it; there is none
+dance => line 4: "dance" starts no line of a rig
)";

TEST(RigSourceTest, AMistakeIsRefusedWithItsLineAndWhy)
{
    std::istringstream refusals(kRefusals);
    int cases = 0;
    for (std::string line; std::getline(refusals, line);) {
        const size_t arrow = line.find("=>");
        if (arrow == std::string::npos) {
            continue;
        }
        std::string text = line.substr(0, arrow == 0 ? 0 : arrow - 1);
        const std::string message = line.substr(arrow + 3);
        if (!text.empty() && (text[0] == '+' || text[0] == '*')) {
            text = std::string("rate 10|picture p 4x4 pivot 2,2|  rect 0,0 4x4 #ffffff|") +
                   (text[0] == '*' ? "part a p at 0,0|anim idle 4|" : "") + text.substr(1);
        }
        std::replace(text.begin(), text.end(), '|', '\n');
        SCOPED_TRACE(text);
        const art::RigResult result = art::parseRig(text, "figure.rig", "figure");
        EXPECT_FALSE(result.ok());
        EXPECT_NE(std::string::npos, result.error.find(message)) << result.error;
        ++cases;
    }
    EXPECT_EQ(22, cases);
}

// A content folder in a sandbox, as the build's content maker reads it.
class RigContentTest : public tide::test::ContentSandboxTest {
protected:
    std::string content() const { return sandbox.root() + "content/"; }
    void writeContent(const std::string& path, const std::string& text) const { sandbox.write(content() + path, text); }
};

TEST_F(RigContentTest, ATableRowNamingAFileNoRigMakesStopsTheBuildNamingRowAndFile)
{
    writeContent("art/table_columns.txt",
                 "troop.xml sprites rig download/troop_anim/\n"
                 "troop.xml hanims rig download/troop_anim/\n");
    writeContent("art/named_in_code.txt",
                 "rig res/anim/figure\nrig-picture \"game_common/touying .png\" figure pole\n");
    writeContent("data/tables/troop.xml", R"(<troops>
  <troop><key>10101</key><sprites>figure.sprites</sprites><hanims>figure.hanims</hanims></troop>
  <troop><key>10102</key><sprites>ghost.sprites</sprites><hanims>figure.hanims</hanims></troop>
  <troop><key>10103</key><sprites>figure.plist</sprites><hanims>figure.hanims</hanims></troop>
  <troop><key>10104</key><sprites>.sprites</sprites><hanims>..hanims</hanims></troop>
</troops>)");
    writeContent("anim/figure.rig", kRig);
    const art::ContentWishes wishes = art::scanContent(content());
    // A rig without a name, or one naming the folder, is a bad name, never a wish for the folder.
    ASSERT_EQ(4u, wishes.problems.size());
    EXPECT_EQ(
        "troop.xml row 10103 <sprites>: download/troop_anim/figure.plist is no rig's file (NAME.sprites or "
        "NAME.hanims)",
        wishes.problems[0]);
    EXPECT_EQ(
        "troop.xml row 10104 <sprites>: download/troop_anim/.sprites is no rig's file (NAME.sprites or NAME.hanims)",
        wishes.problems[1]);
    EXPECT_EQ(
        "troop.xml row 10104 <hanims>: download/troop_anim/..hanims is no rig's file (NAME.sprites or NAME.hanims)",
        wishes.problems[2]);
    EXPECT_EQ(
        "troop.xml row 10102 <sprites>: download/troop_anim/ghost.sprites: no rig source makes it "
        "(content/anim/ghost.rig)",
        wishes.problems[3]);
    for (const auto& [path, rig] : wishes.rigs) {
        EXPECT_TRUE(art::isSafeContentPath(path)) << path;
    }

    // Once the row names a rig, the figure is made everywhere it is named.
    writeContent("data/tables/troop.xml", R"(<troops>
  <troop><key>10101</key><sprites>figure.sprites</sprites><hanims>figure.hanims</hanims></troop>
</troops>)");
    const art::ContentWishes fixed = art::scanContent(content());
    ASSERT_EQ(std::vector<std::string>{}, fixed.problems);
    ASSERT_EQ(std::vector<std::string>{}, art::makeContent(fixed, sandbox.bundlePath()));
    for (const char* made : {"download/troop_anim/figure.sprites", "download/troop_anim/figure.hanims",
                             "download/troop_anim/figure.png", "res/anim/figure.hanims", "game_common/touying .png"}) {
        EXPECT_TRUE(tide::test::FileSandbox::exists(inBundle(made))) << made;
    }
    const tide::test::PngPicture pole = tide::test::readPng(inBundle("game_common/touying .png"));
    EXPECT_EQ(2, pole.width);
    EXPECT_EQ(10, pole.height);
}

TEST_F(RigContentTest, ABadRigStopsTheBuildWithItsFileAndLine)
{
    writeContent("art/table_columns.txt", "");
    writeContent("art/named_in_code.txt", "");
    writeContent("anim/figure.rig", "rate 10\npicture p 4x4 pivot 2,2\n  rect 0,0 4x4 #ffffff\npart a p at 0\n");
    const art::ContentWishes wishes = art::scanContent(content());
    ASSERT_EQ(1u, wishes.problems.size());
    EXPECT_EQ("anim/figure.rig line 4: a point is written A,B, not \"0\"", wishes.problems[0]);
}

}  // namespace
