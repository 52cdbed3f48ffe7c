// The engine's loaders on nodes read from layout sources compiled by the layout writer:
// every property name each loader knows (misspelt ones as the layouts spell them), what it
// ignores, and what it passes on to its base.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/TDArray.h"
#include "engine/core/TDDictionary.h"
#include "engine/core/TDString.h"
#include "engine/layouts/HGDroppableMenuItemImage.h"
#include "engine/layouts/HGDroppableMenuItemImageLoader.h"
#include "engine/layouts/HGMenu.h"
#include "engine/layouts/HGMenuLoader.h"
#include "engine/layouts/TDBValue.h"
#include "engine/layouts/TDControlButton.h"
#include "engine/layouts/TDScale9Sprite.h"
#include "engine/render/TDLabelBMFont.h"
#include "engine/render/TDLabelTTF.h"
#include "engine/render/TDMenu.h"
#include "engine/render/TDMenuItemImage.h"
#include "engine/render/TDParticleSystemQuad.h"
#include "engine/render/TDSprite.h"
#include "engine/render/TDSpriteFrame.h"
#include "engine/render/TDSpriteFrameCache.h"
#include "engine/render/TDTexture2D.h"
#include "tests/layouts/LayoutTestSupport.h"
#include "tests/render/LabelTestSupport.h"
#include "tests/support/LogCapture.h"

namespace tide::test {
namespace {

using namespace extension;

// Compares channel by channel and gives a bool, so a failed check says only that the colours
// differ, not which channel.
bool sameColor(const tdColor3B& a, const tdColor3B& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

// Layouts over a sheet "ui.plist" with the frames "btn.png" (40 x 20) and "knob.png" (12 x 12).
class BuiltInLoadersTest : public LayoutTest {
protected:
    void SetUp() override
    {
        LayoutTest::SetUp();
        art.image("ui.png", 64, 64);
        // The frames sit side by side, knob.png starting at x = 40 where btn.png ends, and 40 + 12
        // = 52 fits the 64 wide image. Their sizes differ on purpose for the checks: a region of
        // 40 x 20 or 12 x 12 tells which frame a node took.
        art.sheet("ui.plist", "ui.png", {{"btn.png", TDRect(0, 0, 40, 20)}, {"knob.png", TDRect(40, 0, 12, 12)}});
    }
    // The root of the source, read for a probe screen as its owner.
    TDNode* load(const std::string& source)
    {
        // A null root is reported with EXPECT and still returned, because ASSERT can only leave a
        // function that returns void. Tests that cast the result at once then get null from
        // dynamic_cast and stop at their own ASSERT_NE.
        TDNode* root = read(layoutSource(source));
        EXPECT_NE(root, nullptr);
        return root;
    }
    // Looks the name up in the shared frame cache. The tests call it after load(), and compare the
    // result with what a node displays.
    TDSpriteFrame* frame(const char* name)
    {
        return TDSpriteFrameCache::sharedSpriteFrameCache()->getSpriteFrame(name);
    }
    // The index follows the order of "children" in the source and must exist. The cast is
    // unchecked, since the array hands out plain objects; a test that cares about the class puts a
    // dynamic_cast around the call.
    TDNode* child(TDNode* node, unsigned int index)
    {
        return static_cast<TDNode*>(node->getChildren()->objectAtIndex(index));
    }

    // gtest builds a new fixture for each test, so this starts afresh every time. A test that
    // needs more files, such as a font or a texture, adds them here before it calls load().
    LayoutArt art;
};

// Covers three forms of "displayFrame": a sheet with a frame, a bare name that does not exist, and
// null. The last two must neither fail the read nor log an unexpected property.
TEST_F(BuiltInLoadersTest, SpritesTakeTheirFrameFlipsColourOpacityAndBlending)
{
    // The capture has to exist before load(), or the messages logged while reading would be
    // missed.
    LogCapture log;
    TDNode* root = load(R"({"root": {"class": "TDNode", "children": [
      {"class": "TDSprite", "properties": {
        "displayFrame": {"sheet": "ui.plist", "frame": "btn.png"}, "flip": [true, false],
        "color": [10, 20, 30], "opacity": 40, "blendFunc": ["GL_ONE", "GL_ONE"]}},
      {"class": "TDSprite", "properties": {"displayFrame": "missing.png", "flip": [false, true]}},
      {"class": "TDSprite", "properties": {"displayFrame": null}}
    ]}})");
    TDSprite* sprite = dynamic_cast<TDSprite*>(child(root, 0));
    ASSERT_NE(sprite, nullptr);
    EXPECT_TRUE(sprite->isFrameDisplayed(frame("btn.png")));
    EXPECT_TRUE(sprite->isFlipX());
    EXPECT_FALSE(sprite->isFlipY());
    EXPECT_TRUE(sameColor(sprite->getColor(), tdc3(10, 20, 30)));
    EXPECT_EQ(sprite->getOpacity(), 40);
    // The GL constants are plain integer literals, so they are cast to GLenum to compare like with
    // like.
    EXPECT_EQ(sprite->getBlendFunc().src, static_cast<GLenum>(GL_ONE));
    EXPECT_EQ(sprite->getBlendFunc().dst, static_cast<GLenum>(GL_ONE));
    // A frame that is not there leaves the empty sprite as it was.
    for (unsigned int index : {1u, 2u}) {
        // Adds the index to a failure's message; without it both rounds would report the same
        // line.
        SCOPED_TRACE(index);
        TDSprite* empty = dynamic_cast<TDSprite*>(child(root, index));
        ASSERT_NE(empty, nullptr);
        EXPECT_TRUE(empty->getTextureRect().equals(kRectZero));
    }
    // A frame that cannot be found does not stop the properties after it: the flip listed behind
    // "missing.png" is still applied. The unchecked cast is fine because the loop above has
    // already asserted the class of this child.
    EXPECT_TRUE(static_cast<TDSprite*>(child(root, 1))->isFlipY());
    EXPECT_FALSE(log.contains("Unexpected property")) << log.text();
}

TEST_F(BuiltInLoadersTest, SystemFontLabelsTakeTheirTextFontBoxAndAlignments)
{
    LogCapture log;
    TDLabelTTF* label = dynamic_cast<TDLabelTTF*>(load(R"({"root": {"class": "TDLabelTTF", "properties": {
      "fontName": "DejaVu Sans", "fontSize": 30, "string": "Harbour", "dimensions": [200, 0],
      "horizontalAlignment": 2, "verticalAlignment": 1, "color": [1, 2, 3], "opacity": 99,
      "blendFunc": ["GL_SRC_ALPHA", "GL_ONE"], "anchorPoint": [0, 1]}}})"));
    // The log is copied right after the read, so anything the getters below might log has no part
    // in the check at the end.
    const std::string logged = log.text();
    ASSERT_NE(label, nullptr);
    EXPECT_STREQ(label->getFontName(), "DejaVu Sans");
    EXPECT_FLOAT_EQ(label->getFontSize(), 30);
    EXPECT_STREQ(label->getString(), "Harbour");
    // The box has a width but a height of 0, and both numbers must come back as they were written.
    EXPECT_TRUE(label->getDimensions().equals(TDSize(200, 0)));
    // The alignments are compared as bare numbers: the 2 and 1 of the source reach the label
    // unchanged.
    EXPECT_EQ(label->getHorizontalAlignment(), 2);
    EXPECT_EQ(label->getVerticalAlignment(), 1);
    EXPECT_TRUE(sameColor(label->getColor(), tdc3(1, 2, 3)));
    EXPECT_EQ(label->getOpacity(), 99);
    EXPECT_EQ(label->getBlendFunc().src, static_cast<GLenum>(GL_SRC_ALPHA));
    EXPECT_TRUE(label->getAnchorPoint().equals(TDPoint(0, 1)));
    // The text is drawn into the box's width.
    EXPECT_FLOAT_EQ(label->getContentSize().width, 200);
    EXPECT_EQ(logged.find("Unexpected property"), std::string::npos) << logged;
}

TEST_F(BuiltInLoadersTest, BitmapFontLabelsFindTheirFontUnderTheRootPath)
{
    // The font's files are written before load(), since the label opens them while the layout is
    // read.
    blockFont(art.sandbox, "block", 32, {{'A', 0, 0, 10, 20, 0, 0, 12}, {'B', 10, 0, 10, 20, 0, 0, 12}});
    // Set before load(), because the root path is put in front of the file name during the read:
    // "fonts/" and "block.fnt" give the "fonts/block.fnt" checked below.
    rootPath = "fonts/";
    TDLabelBMFont* label = dynamic_cast<TDLabelBMFont*>(load(R"({"root": {"class": "TDLabelBMFont", "properties": {
      "fntFile": "block.fnt", "string": "AB", "color": [7, 8, 9], "opacity": 12,
      "blendFunc": ["GL_ONE", "GL_ZERO"]}}})"));
    ASSERT_NE(label, nullptr);
    EXPECT_STREQ(label->getFntFile(), "fonts/block.fnt");
    EXPECT_STREQ(label->getString(), "AB");
    // Each letter moves the pen on by the last number of its glyph, so "AB" is 12 + 12 = 24 wide;
    // the glyphs' own widths would give only 20.
    EXPECT_FLOAT_EQ(label->getContentSize().width, 24);
    EXPECT_TRUE(sameColor(label->getColor(), tdc3(7, 8, 9)));
    EXPECT_EQ(label->getOpacity(), 12);
    EXPECT_EQ(label->getBlendFunc().dst, static_cast<GLenum>(GL_ZERO));
}

// The order of the properties matters here. The colour comes before the frame, so it has to be
// kept until there are slices to tint, and "contentSize" comes before "preferedSize", whose 120 x
// 60 is the size that must result.
TEST_F(BuiltInLoadersTest, NineSliceSpritesTakeThePreferredSizeAndInsetsAndIgnoreSizeAndBlending)
{
    LogCapture log;
    TDScale9Sprite* sprite = dynamic_cast<TDScale9Sprite*>(load(R"({"root": {"class": "TDScale9Sprite", "properties": {
      "color": [50, 60, 70], "spriteFrame": {"sheet": "ui.plist", "frame": "btn.png"}, "opacity": 80,
      "blendFunc": ["GL_ONE", "GL_ONE"], "contentSize": [5, 5], "preferedSize": [120, 60],
      "insetLeft": 4, "insetTop": 3, "insetRight": 6, "insetBottom": 5}}})"));
    ASSERT_NE(sprite, nullptr);
    // The region keeps the frame's own size, while the content size below follows the preferred
    // size.
    EXPECT_TRUE(sprite->getRegionSize().equals(TDSize(40, 20)));
    EXPECT_TRUE(sprite->getContentSize().equals(TDSize(120, 60)));
    EXPECT_TRUE(sprite->getPreferredSize().equals(TDSize(120, 60)));
    // The insets cut the centre out of the 40 x 20 frame: it starts at (4, 3), is 40 - 4 - 6 = 30
    // wide and 20 - 3 - 5 = 12 high.
    EXPECT_TRUE(sprite->getCapInsets().equals(TDRect(4, 3, 30, 12)));
    EXPECT_FLOAT_EQ(sprite->getInsetBottom(), 5);
    // The colour set before the image holds for its slices.
    TDNode* batch = child(sprite, 0);
    TDSprite* slice = static_cast<TDSprite*>(batch->getChildByTag(kScale9Centre));
    EXPECT_TRUE(sameColor(slice->getColor(), tdc3(50, 60, 70)));
    EXPECT_EQ(slice->getOpacity(), 80);
    // "blendFunc" and "contentSize" have no taker in this loader's result, yet they must be passed
    // over silently, not reported as unknown.
    EXPECT_FALSE(log.contains("Unexpected property")) << log.text();

    // A frame that is not there leaves the sprite without an image.
    TDScale9Sprite* empty = dynamic_cast<TDScale9Sprite*>(
        load(R"({"root": {"class": "TDScale9Sprite", "properties": {"spriteFrame": "missing.png"}}})"));
    ASSERT_NE(empty, nullptr);
    // The child that holds the slices is only there once a frame was found, so a sprite without
    // one has no children at all.
    EXPECT_EQ(empty->getChildrenCount(), 0u);
}

// The first item has every property resolved; the second names a selector that leads nowhere and a
// frame that does not exist, and must still be made as a usable item.
TEST_F(BuiltInLoadersTest, MenuItemsTakeTheirCallbackSwitchAndImages)
{
    ProbeLayer* screen = dynamic_cast<ProbeLayer*>(load(R"({"root": {"class": "TDLayer", "customClass": "ProbeLayer",
      "children": [{"class": "TDMenu", "properties": {"isTouchEnabled": true}, "children": [
        {"class": "TDMenuItemImage", "properties": {
          "block": {"selector": "onOk", "target": "root"}, "isEnabled": false,
          "normalSpriteFrame": {"sheet": "ui.plist", "frame": "btn.png"},
          "selectedSpriteFrame": {"sheet": "ui.plist", "frame": "knob.png"},
          "disabledSpriteFrame": null}},
        {"class": "TDMenuItemImage", "properties": {
          "block": {"selector": "onNothing", "target": "root"}, "normalSpriteFrame": "missing.png"}}
      ]}]}})"));
    ASSERT_NE(screen, nullptr);
    TDMenu* menu = dynamic_cast<TDMenu*>(child(screen, 0));
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->isTouchEnabled());
    TDMenuItemImage* item = dynamic_cast<TDMenuItemImage*>(child(menu, 0));
    ASSERT_NE(item, nullptr);
    // The target "root" in the source stands for the root node of the layout, here the probe
    // layer.
    EXPECT_EQ(item->getTarget(), screen);
    // onOk belongs to the derived layer class, so the pointer is cast to the general handler type
    // before the two can be compared.
    EXPECT_EQ(item->getSelector(), static_cast<SEL_MenuHandler>(&ProbeLayer::onOk));
    EXPECT_FALSE(item->isEnabled());
    TDSprite* normal = dynamic_cast<TDSprite*>(item->getNormalImage());
    ASSERT_NE(normal, nullptr);
    EXPECT_TRUE(normal->isFrameDisplayed(frame("btn.png")));
    EXPECT_TRUE(static_cast<TDSprite*>(item->getSelectedImage())->isFrameDisplayed(frame("knob.png")));
    // A null frame makes no image, so the getter gives null, not an empty sprite.
    EXPECT_EQ(item->getDisabledImage(), nullptr);
    // The item takes the size of its normal image, 40 x 20, and not that of the 12 x 12 selected
    // one.
    EXPECT_TRUE(item->getContentSize().equals(TDSize(40, 20)));

    TDMenuItemImage* bare = dynamic_cast<TDMenuItemImage*>(child(menu, 1));
    ASSERT_NE(bare, nullptr);
    // The target is null although "root" exists: target and selector are set as a pair, so an
    // unresolved selector leaves both out.
    EXPECT_EQ(bare->getTarget(), nullptr);
    EXPECT_EQ(bare->getNormalImage(), nullptr);
    // No "isEnabled" was given, and neither the unresolved selector nor the lost image switches
    // the item off.
    EXPECT_TRUE(bare->isEnabled());
}

// The widget kit's loaders are the screens' to register; once they are, their records make
// the drag-and-drop menu and its slots with everything an image item takes.
TEST_F(BuiltInLoadersTest, WidgetKitLoadersMakeDragAndDropMenusAndSlots)
{
    // Registered under the class names the layout uses, and before load(), since the reader picks
    // a loader by that name when it makes a node.
    library->registerTDNodeLoader("HGMenu", HGMenuLoader::create());
    library->registerTDNodeLoader("HGDroppableMenuItemImage", HGDroppableMenuItemImageLoader::create());
    ProbeLayer* screen = dynamic_cast<ProbeLayer*>(load(R"({"root": {"class": "TDLayer", "customClass": "ProbeLayer",
      "children": [{"class": "HGMenu", "properties": {"isTouchEnabled": true}, "children": [
        {"class": "HGDroppableMenuItemImage", "properties": {
          "block": {"selector": "onOk", "target": "root"}, "isEnabled": false,
          "normalSpriteFrame": {"sheet": "ui.plist", "frame": "btn.png"}}}
      ]}]}})"));
    ASSERT_NE(screen, nullptr);
    HGMenu* menu = dynamic_cast<HGMenu*>(child(screen, 0));
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->isTouchEnabled());
    HGDroppableMenuItemImage* slot = dynamic_cast<HGDroppableMenuItemImage*>(child(menu, 0));
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->getTarget(), screen);
    EXPECT_EQ(slot->getSelector(), static_cast<SEL_MenuHandler>(&ProbeLayer::onOk));
    EXPECT_FALSE(slot->isEnabled());
    EXPECT_TRUE(static_cast<TDSprite*>(slot->getNormalImage())->isFrameDisplayed(frame("btn.png")));
    // The content is what a player drags in and out, apart from the item's images, so a slot read
    // from a layout starts empty even with a normal image.
    EXPECT_EQ(slot->getContent(), nullptr);
}

// The number after the bar selects the state: 1 normal, 2 highlighted, 3 disabled. States 2 and 3
// leave some values out, which shows what a button falls back on.
TEST_F(BuiltInLoadersTest, ButtonsTakeEveryStatesTitleFontColourAndBackground)
{
    LogCapture log;
    ProbeLayer* screen = dynamic_cast<ProbeLayer*>(load(R"({"root": {"class": "TDLayer", "customClass": "ProbeLayer",
      "children": [{"class": "TDControlButton", "properties": {
        "titleTTF|1": "DejaVu Sans", "titleTTFSize|1": 30, "titleTTF|2": "DejaVu Sans Mono", "titleTTFSize|2": 24,
        "title|1": "Buy", "title|2": "Buying", "title|3": "Sold out",
        "titleColor|1": [255, 0, 0], "titleColor|3": [90, 90, 90],
        "backgroundSpriteFrame|1": {"sheet": "ui.plist", "frame": "btn.png"},
        "backgroundSpriteFrame|2": {"sheet": "ui.plist", "frame": "knob.png"},
        "backgroundSpriteFrame|3": null,
        "labelAnchorPoint": [0, 0.5], "preferedSize": [150, 40], "zoomOnTouchDown": false,
        "enabled": true, "selected": true,
        "tdControl": {"selector": "onPress", "target": "root", "events": ["touchDown", "touchUpInside"]},
        "caption": "kept"}}]}})"));
    const std::string logged = log.text();
    ASSERT_NE(screen, nullptr);
    TDControlButton* button = dynamic_cast<TDControlButton*>(child(screen, 0));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getTitleForState(kTDControlStateNormal)->getString(), "Buy");
    EXPECT_EQ(button->getTitleForState(kTDControlStateHighlighted)->getString(), "Buying");
    // "|3" is the disabled state, 4.
    EXPECT_EQ(button->getTitleForState(kTDControlStateDisabled)->getString(), "Sold out");
    EXPECT_EQ(button->getTitleTTFForState(kTDControlStateNormal), "DejaVu Sans");
    EXPECT_FLOAT_EQ(button->getTitleTTFSizeForState(kTDControlStateNormal), 30);
    EXPECT_FLOAT_EQ(button->getTitleTTFSizeForState(kTDControlStateHighlighted), 24);
    EXPECT_EQ(button->getTitleTTFForState(kTDControlStateHighlighted), "DejaVu Sans Mono");
    EXPECT_TRUE(sameColor(button->getTitleColorForState(kTDControlStateNormal), tdc3(255, 0, 0)));
    EXPECT_TRUE(sameColor(button->getTitleColorForState(kTDControlStateDisabled), tdc3(90, 90, 90)));
    // No "titleColor|2" is given, so the highlighted state answers with the normal state's red.
    EXPECT_TRUE(sameColor(button->getTitleColorForState(kTDControlStateHighlighted), tdc3(255, 0, 0)));
    // The region size tells the frames apart: 40 x 20 is btn.png, 12 x 12 is knob.png.
    EXPECT_TRUE(button->getBackgroundSpriteForState(kTDControlStateNormal)->getRegionSize().equals(TDSize(40, 20)));
    EXPECT_TRUE(
        button->getBackgroundSpriteForState(kTDControlStateHighlighted)->getRegionSize().equals(TDSize(12, 12)));
    // The null frame of state 3 sets no sprite, so the lookup falls back to the very same object
    // as the normal state, not to a copy.
    EXPECT_EQ(button->getBackgroundSpriteForState(kTDControlStateDisabled),
              button->getBackgroundSpriteForState(kTDControlStateNormal));
    EXPECT_TRUE(button->getLabelAnchorPoint().equals(TDPoint(0, 0.5f)));
    EXPECT_TRUE(button->getPreferredSize().equals(TDSize(150, 40)));
    // The preferred size also stretches the background, from its 40 x 20 region to 150 x 40.
    EXPECT_TRUE(button->getBackgroundSprite()->getContentSize().equals(TDSize(150, 40)));
    EXPECT_FALSE(button->getZoomOnTouchDown());
    EXPECT_TRUE(button->isEnabled());
    EXPECT_TRUE(button->isSelected());
    // The title shown is the normal one.
    EXPECT_STREQ(static_cast<TDLabelTTF*>(button->getTitleLabel())->getString(), "Buy");
    // A string of another name is a custom property.
    EXPECT_EQ(static_cast<TDBValue*>(
                  library->getTDNodeLoader("TDControlButton")->getCustomProperties()->objectForKey("caption"))
                  ->getStringValue(),
              "kept");

    // Drops whatever the read itself noted, so that only the calls made by the next line are
    // compared.
    screen->journal.clear();
    // The events are bits of one mask. Three are sent but the layout registered the action for
    // two, so it runs once for each of those and the cancel is not delivered: two entries, not one
    // or three.
    button->sendActionsForControlEvents(kTDControlEventTouchDown | kTDControlEventTouchUpInside |
                                        kTDControlEventTouchCancel);
    EXPECT_EQ(screen->journal, (Journal{"onPress", "onPress"}));
    EXPECT_EQ(logged.find("Unexpected property"), std::string::npos) << logged;
}

// Gravity and radius properties are given together under a single emitter mode, and all of them
// must be stored whatever the mode is. Lists of two numbers are a value followed by its variance.
TEST_F(BuiltInLoadersTest, ParticleSystemsTakeEveryEmitterPropertyAndKeepOtherFloatsAsCustomProperties)
{
    art.image("spark.png", 8, 8);
    LogCapture log;
    TDParticleSystemQuad* system =
        dynamic_cast<TDParticleSystemQuad*>(load(R"({"root": {"class": "TDParticleSystemQuad", "properties": {
      "emitterMode": 1, "posVar": [3, 4], "gravity": [0, -9], "emissionRate": 25, "duration": 2.5,
      "totalParticles": 60, "wind": 0.75, "texture": "spark.png", "blendFunc": ["GL_SRC_ALPHA", "GL_ONE"],
      "life": [2, 0.5], "startSize": [10, 1], "endSize": [4, 2], "startSpin": [5, 6], "endSpin": [7, 8],
      "angle": [90, 10], "speed": [30, 3], "tangentialAccel": [1, 2], "radialAccel": [3, 4],
      "startRadius": [50, 5], "endRadius": [0, 1], "rotatePerSecond": [45, 15],
      "startColor": {"color": [1, 0.5, 0, 1], "variance": [0, 0, 0.25, 0]},
      "endColor": {"color": [0, 0, 1, 0], "variance": [0.5, 0, 0, 0]}}}})"));
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->getEmitterMode(), 1);
    EXPECT_TRUE(system->getPosVar().equals(TDPoint(3, 4)));
    EXPECT_TRUE(system->getGravity().equals(TDPoint(0, -9)));
    EXPECT_FLOAT_EQ(system->getEmissionRate(), 25);
    EXPECT_FLOAT_EQ(system->getDuration(), 2.5f);
    EXPECT_EQ(system->getTotalParticles(), 60u);
    ASSERT_NE(system->getTexture(), nullptr);
    EXPECT_FLOAT_EQ(system->getTexture()->getContentSize().width, 8);
    EXPECT_EQ(system->getBlendFunc().dst, static_cast<GLenum>(GL_ONE));
    // Row i here is checked against row i of the expected table, so both must keep the same order.
    // A property added to one needs a row at the same place in the other.
    const struct {
        const char* name;
        float value, variance;
    } pairs[] = {
        {"life", system->getLife(), system->getLifeVar()},
        {"startSize", system->getStartSize(), system->getStartSizeVar()},
        {"endSize", system->getEndSize(), system->getEndSizeVar()},
        {"startSpin", system->getStartSpin(), system->getStartSpinVar()},
        {"endSpin", system->getEndSpin(), system->getEndSpinVar()},
        {"angle", system->getAngle(), system->getAngleVar()},
        {"speed", system->getSpeed(), system->getSpeedVar()},
        {"tangentialAccel", system->getTangentialAccel(), system->getTangentialAccelVar()},
        {"radialAccel", system->getRadialAccel(), system->getRadialAccelVar()},
        {"startRadius", system->getStartRadius(), system->getStartRadiusVar()},
        {"endRadius", system->getEndRadius(), system->getEndRadiusVar()},
        {"rotatePerSecond", system->getRotatePerSecond(), system->getRotatePerSecondVar()},
    };
    const float expected[][2] = {{2, 0.5f}, {10, 1}, {4, 2}, {5, 6},  {7, 8}, {90, 10},
                                 {30, 3},   {1, 2},  {3, 4}, {50, 5}, {0, 1}, {45, 15}};
    // The count comes from the first table alone, 12 rows at present; a shorter expected table
    // would be read past its end.
    for (size_t i = 0; i < sizeof pairs / sizeof pairs[0]; ++i) {
        SCOPED_TRACE(pairs[i].name);
        EXPECT_FLOAT_EQ(pairs[i].value, expected[i][0]);
        EXPECT_FLOAT_EQ(pairs[i].variance, expected[i][1]);
    }
    // The channel checked holds a number found nowhere else in its colour, 0.5 in [1, 0.5, 0, 1]
    // for instance, so channels read in the wrong order would show.
    EXPECT_FLOAT_EQ(system->getStartColor().g, 0.5f);
    EXPECT_FLOAT_EQ(system->getStartColorVar().b, 0.25f);
    EXPECT_FLOAT_EQ(system->getEndColor().b, 1);
    EXPECT_FLOAT_EQ(system->getEndColorVar().r, 0.5f);
    // Custom properties are kept by the loader, not by the node it made, so they are fetched
    // through the library.
    TDDictionary* custom = library->getTDNodeLoader("TDParticleSystemQuad")->getCustomProperties();
    ASSERT_NE(custom->objectForKey("wind"), nullptr);
    EXPECT_FLOAT_EQ(static_cast<TDBValue*>(custom->objectForKey("wind"))->getFloatValue(), 0.75f);
    // "emissionRate" is a float like "wind", but the loader knows it and must not keep it a second
    // time as a custom property.
    EXPECT_EQ(custom->objectForKey("emissionRate"), nullptr);
    EXPECT_FALSE(log.contains("Unexpected property")) << log.text();

    // A negative total is refused.
    LogCapture refused;
    TDParticleSystemQuad* negative = dynamic_cast<TDParticleSystemQuad*>(
        load(R"({"root": {"class": "TDParticleSystemQuad", "properties": {"totalParticles": -4}}})"));
    ASSERT_NE(negative, nullptr);
    // The node is still made, and keeps the 150 particles it had before the property was read.
    EXPECT_EQ(negative->getTotalParticles(), 150u);
    EXPECT_TRUE(refused.contains("a total of -4 particles; the total stays")) << refused.text();
}

// A name can be unknown by itself or by its state number: 0 and 4 lie outside the 1 to 3 a button
// knows. What follows depends on the value's type, as strings are kept as custom properties and
// the other types here are logged.
TEST_F(BuiltInLoadersTest, NamesALoaderDoesNotKnowGoToItsBase)
{
    LogCapture log;
    TDNode* root = load(R"({"root": {"class": "TDNode", "children": [
      {"class": "TDSprite", "properties": {"tag": 5, "title|1": "x", "normalSpriteFrame": {"type": "spriteFrame",
        "value": {"sheet": "ui.plist", "frame": "btn.png"}}}},
      {"class": "TDScale9Sprite", "properties": {"dimensions": {"type": "size", "value": [1, 1]}}},
      {"class": "TDControlButton", "properties": {"title|4": "x", "titleColor|0": [1, 1, 1], "fntFile": "a.fnt"}}
    ]}})");
    ASSERT_NE(root, nullptr);
    // The sprite's loader leaves "tag" to its base, which does know it, so this one takes effect.
    EXPECT_EQ(child(root, 0)->getTag(), 5);
    for (const char* name : {"normalSpriteFrame", "dimensions", "titleColor|0", "fntFile"}) {
        SCOPED_TRACE(name);
        // "fntFile" is among the reported names although its value looks like a string: it is read
        // as a font file, so it is not kept the way "title|4" is.
        EXPECT_TRUE(log.contains(std::string("Unexpected property: '") + name + "'!")) << log.text();
    }
    // Strings of names a loader does not know are custom properties.
    EXPECT_NE(library->getTDNodeLoader("TDSprite")->getCustomProperties()->objectForKey("title|1"), nullptr);
    EXPECT_NE(library->getTDNodeLoader("TDControlButton")->getCustomProperties()->objectForKey("title|4"), nullptr);
}

}  // namespace
}  // namespace tide::test
