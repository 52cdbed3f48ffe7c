/*
 * Compiles small layout documents in memory, reads them through the fixture's reader and checks
 * what the node loaders make of each property. A recording loader, registered under its own class
 * name, turns the values handed to its apply operations into text, so decoding can be compared as
 * one ordered journal. Other tests use the engine's own loaders and inspect the resulting nodes,
 * the custom properties a loader keeps and the log. Loaders belong to the library and not to a
 * single read, so journals and custom properties build up until they are cleared.
 */
#include "engine/layouts/TDNodeLoader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/core/TDArray.h"
#include "engine/core/TDDictionary.h"
#include "engine/core/TDLayer.h"
#include "engine/render/TDAnimation.h"
#include "engine/render/TDSpriteFrame.h"
#include "engine/render/TDSpriteFrameCache.h"
#include "engine/render/TDTexture2D.h"
#include "engine/render/TDTextureCache.h"
#include "tests/layouts/LayoutTestSupport.h"
#include "tests/support/FileSandbox.h"
#include "tests/support/LogCapture.h"

namespace tide::test {
namespace {

using namespace extension;
namespace values = tdbi::values;

// Formats with %g, which drops trailing zeros and rounds to six significant digits: 10.0f becomes
// "10" and 0.125f stays "0.125". The expected journals rely on this short form.
std::string text(float value)
{
    char buffer[32];
    snprintf(buffer, sizeof buffer, "%g", static_cast<double>(value));
    return buffer;
}

std::string text(float x, float y)
{
    return text(x) + "," + text(y);
}

// Gives red, green, blue and alpha in that order, as in "0.25,0.5,0.75,1".
std::string text(const tdColor4F& color)
{
    return text(color.r, color.g) + "," + text(color.b, color.a);
}

// "frame x,y wxh" (its rectangle in points), or "null".
std::string describe(TDSpriteFrame* frame)
{
    if (frame == nullptr) {
        return "null";
    }
    const TDRect& rect = frame->getRect();
    return "frame " + text(rect.origin.x, rect.origin.y) + " " + text(rect.size.width) + "x" + text(rect.size.height);
}

// "texture wxh", or "null".
std::string describe(TDTexture2D* texture)
{
    return texture == nullptr
               ? "null"
               : "texture " + text(texture->getContentSize().width) + "x" + text(texture->getContentSize().height);
}

// "animation of n frames", or "null".
std::string describe(TDAnimation* animation)
{
    return animation == nullptr ? "null"
                                : "animation of " + std::to_string(animation->getFrames()->count()) + " frames";
}

// Notes every value its apply operations receive, as "name=value".
class RecordingLoader : public TDNodeLoader {
public:
    static RecordingLoader* create() { return createLoader<RecordingLoader>(); }
    // Grows over all reads made with this loader. A test that reads twice clears it in between.
    Journal applied;

protected:
    void note(const char* name, const std::string& value) { applied.push_back(std::string(name) + "=" + value); }

    void applyPositionProperty(TDNode*, TDNode*, const char* name, const TDPoint& value, TDBReader*) override
    {
        note(name, text(value.x, value.y));
    }
    void applyPointProperty(TDNode*, TDNode*, const char* name, const TDPoint& value, TDBReader*) override
    {
        note(name, text(value.x, value.y));
    }
    // The "second" mark separates this from applyPointProperty, which receives the same TDPoint
    // type.
    void applySecondPointProperty(TDNode*, TDNode*, const char* name, const TDPoint& value, TDBReader*) override
    {
        note(name, "second " + text(value.x, value.y));
    }
    void applySizeProperty(TDNode*, TDNode*, const char* name, const TDSize& value, TDBReader*) override
    {
        note(name, text(value.width, value.height));
    }
    void applyScaleProperty(TDNode*, TDNode*, const char* name, const TDBFloatPair& value, TDBReader*) override
    {
        note(name, text(value[0], value[1]));
    }
    void applyFloatProperty(TDNode*, TDNode*, const char* name, float value, TDBReader*) override
    {
        note(name, text(value));
    }
    void applyDegreesProperty(TDNode*, TDNode*, const char* name, float value, TDBReader*) override
    {
        note(name, text(value) + " degrees");
    }
    void applyScaledFloatProperty(TDNode*, TDNode*, const char* name, float value, TDBReader*) override
    {
        note(name, text(value) + " scaled");
    }
    void applyIntegerProperty(TDNode*, TDNode*, const char* name, int value, TDBReader*) override
    {
        note(name, std::to_string(value));
    }
    void applyLabeledIntegerProperty(TDNode*, TDNode*, const char* name, int value, TDBReader*) override
    {
        note(name, std::to_string(value) + " labelled");
    }
    // Written as base+-variance, so a base of 2 with a variance of 0.5 reads "2+-0.5".
    void applyFloatVarianceProperty(TDNode*, TDNode*, const char* name, const TDBFloatPair& value, TDBReader*) override
    {
        note(name, text(value[0]) + "+-" + text(value[1]));
    }
    void applyFloatPairProperty(TDNode*, TDNode*, const char* name, const TDBFloatPair& value, TDBReader*) override
    {
        note(name, "pair " + text(value[0], value[1]));
    }
    void applyCheckProperty(TDNode*, TDNode*, const char* name, bool value, TDBReader*) override
    {
        note(name, value ? "true" : "false");
    }
    void applySpriteFrameProperty(TDNode*, TDNode*, const char* name, TDSpriteFrame* value, TDBReader*) override
    {
        note(name, describe(value));
    }
    void applyAnimationProperty(TDNode*, TDNode*, const char* name, TDAnimation* value, TDBReader*) override
    {
        note(name, describe(value));
    }
    void applyTextureProperty(TDNode*, TDNode*, const char* name, TDTexture2D* value, TDBReader*) override
    {
        note(name, describe(value));
    }
    // The unsigned char is promoted to int by std::to_string, so it prints as a number and not as
    // a character.
    void applyByteProperty(TDNode*, TDNode*, const char* name, unsigned char value, TDBReader*) override
    {
        note(name, std::to_string(value) + " byte");
    }
    void applyColorProperty(TDNode*, TDNode*, const char* name, const tdColor3B& value, TDBReader*) override
    {
        note(name, std::to_string(value.r) + "," + std::to_string(value.g) + "," + std::to_string(value.b));
    }
    // The base colour stands before the slash and its variance after it, each as four components.
    void applyColorVarianceProperty(TDNode*, TDNode*, const char* name, const TDBColorVariance& value,
                                    TDBReader*) override
    {
        note(name, text(value[0]) + "/" + text(value[1]));
    }
    // One character per axis, with a dash for an axis that is not flipped: horizontal only gives
    // "x-".
    void applyFlipProperty(TDNode*, TDNode*, const char* name, const TDBFlip& value, TDBReader*) override
    {
        note(name, std::string(value[0] ? "x" : "-") + (value[1] ? "y" : "-"));
    }
    void applyBlendFuncProperty(TDNode*, TDNode*, const char* name, const tdBlendFunc& value, TDBReader*) override
    {
        note(name, std::to_string(value.src) + "," + std::to_string(value.dst));
    }
    void applyFontFileProperty(TDNode*, TDNode*, const char* name, const std::string& value, TDBReader*) override
    {
        note(name, "font file " + value);
    }
    void applyStringProperty(TDNode*, TDNode*, const char* name, const std::string& value, TDBReader*) override
    {
        note(name, "string " + value);
    }
    void applyTextProperty(TDNode*, TDNode*, const char* name, const std::string& value, TDBReader*) override
    {
        note(name, "text " + value);
    }
    void applyFontNameProperty(TDNode*, TDNode*, const char* name, const std::string& value, TDBReader*) override
    {
        note(name, "font " + value);
    }
    // A null block is a normal value here: a menu callback that could not be resolved still
    // arrives, and is noted as "no block".
    void applyBlockProperty(TDNode*, TDNode*, const char* name, MenuBlockData* block, TDBReader* reader) override
    {
        note(name, block == nullptr ? "no block" : target(block->target, reader));
    }
    // Reads the block without a null check, because an unresolved control callback does not reach
    // this operation. The callbacks test below relies on that difference from menu blocks.
    void applyControlBlockProperty(TDNode*, TDNode*, const char* name, ControlBlockData* block,
                                   TDBReader* reader) override
    {
        note(name, target(block->target, reader) + " events " + std::to_string(block->controlEvents));
    }
    void applyLayoutFileProperty(TDNode*, TDNode*, const char* name, TDNode* value, TDBReader*) override
    {
        note(name, value != nullptr ? "document" : "none");
    }

private:
    // Names the target by identity. The root is compared first, so an object that was both root
    // and owner would be noted as "root".
    static std::string target(TDObject* object, TDBReader* reader)
    {
        return object == reader->getAnimationManager()->getRootNode() ? "root"
               : object == reader->getOwner()                         ? "owner"
                                                                      : "other";
    }
};

class NodeLoaderTest : public LayoutTest {
protected:
    // The base fixture has to run first, since it provides the library that the recorder is
    // registered with. The recorder pointer is a plain one; the library's registration keeps the
    // loader alive during the test.
    void SetUp() override
    {
        LayoutTest::SetUp();
        recorder = RecordingLoader::create();
        library->registerTDNodeLoader("Recorder", recorder);
    }
    // The class name must be registered, as the looked-up loader is used without a null check. The
    // dictionary belongs to the loader, so it can still be read after the document has been
    // loaded.
    TDDictionary* customProperties(const char* className)
    {
        return library->getTDNodeLoader(className)->getCustomProperties();
    }
    RecordingLoader* recorder = nullptr;
};

TEST_F(NodeLoaderTest, EveryPropertyTypeReachesItsApplyOperationAsWritten)
{
    // The pictures, sheet and animation file must be in place before the read below, which loads
    // them while it decodes the properties.
    LayoutArt art;
    art.image("ui.png", 64, 64);
    art.sheet("ui.plist", "ui.png", {{"btn.png", TDRect(8, 4, 20, 10)}});
    art.image("tex.png", 16, 8);
    // Animation files are named by their last path component only.
    art.animations("walk.plist", {{"walk", {"btn.png", "btn.png"}}});
    // Binary fractions such as 0.25 and 0.125 are exact in a float, so they print without rounding
    // noise.
    const float color[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    const float variance[4] = {0.125f, 0, 0, 0.5f};
    // One node carries every property type under test. The recorder ignores what the names mean
    // and only notes them, so names like "end" or "skew" need no matching node feature. The
    // journal must come out in the order the properties are listed.
    tdbi::Node recorded = layoutNode(
        "Recorder",
        {layoutProperty(kPropertyPosition, "position", values::position(10, 20, kPositionTopLeft)),
         layoutProperty(kPropertySize, "contentSize", values::size(100, 50)),
         layoutProperty(kPropertyPoint, "anchorPoint", values::point(0.25f, 0.75f)),
         layoutProperty(kPropertySecondPoint, "end", values::point(1, 2)),
         layoutProperty(kPropertyScale, "scale", values::scale(2, 3, kScaleMultiplyResolution)),
         layoutProperty(kPropertyDegrees, "rotation", values::number(45)),
         layoutProperty(kPropertyInteger, "count", values::integer(-7)),
         layoutProperty(kPropertyFloat, "ratio", values::number(0.125f)),
         layoutProperty(kPropertyFloatVariance, "life", values::floatVariance(2, 0.5f)),
         layoutProperty(kPropertyCheck, "flag", values::check(true)),
         layoutProperty(kPropertySpriteFrame, "frame", values::spriteFrame("ui.plist", "btn.png")),
         layoutProperty(kPropertyTexture, "texture", values::text("tex.png")),
         layoutProperty(kPropertyByte, "opacity", values::byte(200)),
         layoutProperty(kPropertyColor, "color", values::color(1, 2, 3)),
         layoutProperty(kPropertyColorVariance, "startColor", values::colorVariance(color, variance)),
         layoutProperty(kPropertyFlip, "flip", values::flip(true, false)),
         layoutProperty(kPropertyBlendFunc, "blendFunc", values::blendFunc(0x302, 0x303)),
         layoutProperty(kPropertyFontFile, "fntFile", values::text("fonts/a.fnt")),
         layoutProperty(kPropertyText, "string", values::text("Hello")),
         layoutProperty(kPropertyFontName, "fontName", values::text("DejaVu Sans")),
         layoutProperty(kPropertyLabeledInteger, "alignment", values::integer(2)),
         layoutProperty(kPropertyBlock, "block", values::block("onOk", kTargetDocumentRoot)),
         layoutProperty(kPropertyAnimation, "animation", values::animation("anims/walk.plist", "folder/walk")),
         layoutProperty(kPropertyString, "title|1", values::text("Hi")),
         layoutProperty(kPropertyControlBlock, "tdControl", values::controlBlock("onPress", kTargetDocumentRoot, 33)),
         layoutProperty(kPropertyScaledFloat, "fontSize", values::scaledFloat(12, kScaleMultiplyResolution)),
         layoutProperty(kPropertyFloatPair, "skew", values::point(5, 6))});
    // The outer layer takes 100 percent of the reader's parent size, so the recorded child is
    // measured in a container 640 high. That gives the top-left position its expected y of 640 -
    // 20 = 620.
    tdbi::Node screen = layoutNode(
        "ProbeLayer", {layoutProperty(kPropertySize, "contentSize", values::size(100, 100, kSizePercent))}, {recorded});
    ASSERT_NE(read(layoutDocument(screen)), nullptr);
    // Some values change form on the way. The blend factors 0x302 and 0x303 print in decimal as
    // 770 and 771, the font file gains the "res/" root path, and the animation is found although
    // it was stored with folders in both its file and its name. The font name and the texts arrive
    // unchanged.
    EXPECT_EQ(recorder->applied, (Journal{
                                     "position=10,620",
                                     "contentSize=100,50",
                                     "anchorPoint=0.25,0.75",
                                     "end=second 1,2",
                                     "scale=2,3",
                                     "rotation=45 degrees",
                                     "count=-7",
                                     "ratio=0.125",
                                     "life=2+-0.5",
                                     "flag=true",
                                     "frame=frame 8,4 20x10",
                                     "texture=texture 16x8",
                                     "opacity=200 byte",
                                     "color=1,2,3",
                                     "startColor=0.25,0.5,0.75,1/0.125,0,0,0.5",
                                     "flip=x-",
                                     "blendFunc=770,771",
                                     "fntFile=font file res/fonts/a.fnt",
                                     "string=text Hello",
                                     "fontName=font DejaVu Sans",
                                     "alignment=2 labelled",
                                     "block=root",
                                     "animation=animation of 2 frames",
                                     "title|1=string Hi",
                                     "tdControl=root events 33",
                                     "fontSize=12 scaled",
                                     "skew=pair 5,6",
                                 }));
    // Sheets and images are named below the root path.
    EXPECT_TRUE(TDSpriteFrameCache::sharedSpriteFrameCache()->isLoaded("res/ui.plist"));
}

// Answers every callback name, as a reader's own resolver.
class ResolveEverything : public TDBSelectorResolver {
public:
    // Ignores both the target and the name, so any menu callback that reaches this resolver
    // succeeds. That makes it visible whether the reader asked it at all.
    SEL_MenuHandler resolveMenuItemSelector(TDObject* target, const char* name) override
    {
        return static_cast<SEL_MenuHandler>(&ProbeLayer::onOk);
    }
    // Control callbacks find nothing here, so they stay unresolved even with this resolver in
    // place.
    SEL_TDControlHandler resolveControlSelector(TDObject* target, const char* name) override { return nullptr; }
};

TEST_F(NodeLoaderTest, CallbacksResolveOnTheirTargetThenOnTheReadersResolver)
{
    // Covers a known name, an unknown name, the owner as target, an empty name and a target type
    // of 3, followed by one control callback that resolves and one that does not.
    tdbi::Node callbacks = layoutNode(
        "Recorder",
        {layoutProperty(kPropertyBlock, "ok", values::block("onOk", kTargetDocumentRoot)),
         layoutProperty(kPropertyBlock, "unknown", values::block("onNothing", kTargetDocumentRoot)),
         layoutProperty(kPropertyBlock, "owned", values::block("onAnything", kTargetOwner)),
         layoutProperty(kPropertyBlock, "nameless", values::block("", kTargetDocumentRoot)),
         layoutProperty(kPropertyBlock, "nobody", values::block("onOk", 3)),
         layoutProperty(kPropertyControlBlock, "press", values::controlBlock("onPress", kTargetDocumentRoot, 33)),
         layoutProperty(kPropertyControlBlock, "unpressed", values::controlBlock("onNope", kTargetDocumentRoot, 1))});
    const tdbi::Document document = layoutDocument(layoutNode("ProbeLayer", {}, {callbacks}));
    // The test holds its own reference until the last line, as both reads below use this object as
    // their owner.
    OwnerProbe* owner = new OwnerProbe();
    // Forgets layers made earlier, so that made[0] below is the root of this document.
    probeLoader->made.clear();
    ASSERT_NE(read(document, owner), nullptr);
    // Failed menu callbacks are still applied, with a null block, while the failed control
    // callback "unpressed" leaves no entry at all.
    EXPECT_EQ(recorder->applied, (Journal{"ok=root", "unknown=no block", "owned=owner", "nameless=no block",
                                          "nobody=no block", "press=root events 33"}));
    // The root is asked once for each named callback aimed at it. The empty name and target type 3
    // lead to no question. "loaded" comes last because the child's callbacks are resolved before
    // the root is told that loading has finished.
    EXPECT_EQ(probeLoader->made[0]->journal,
              (Journal{"menu selector onOk", "menu selector onNothing", "control selector onPress",
                       "control selector onNope", "loaded"}));
    // The owner knows this name itself, so the reader needs no resolver of its own for it.
    EXPECT_EQ(owner->journal, Journal{"menu selector onAnything"});

    // A name the target does not know goes to the reader's own resolver.
    ResolveEverything fallback;
    // Without this the second read would append to the first journal, and index 1 would still show
    // the old result.
    recorder->applied.clear();
    // This reader is built by hand because it needs the extra resolver as its third argument. It
    // replaces the fixture's reader and is left to the autorelease pool.
    reader = new TDBReader(library, nullptr, &fallback, nullptr);
    reader->autorelease();
    const std::string bytes = compiledLayout(document);
    // Passes the size explicitly, since compiled bytes can contain zeros that would end a C string
    // early.
    TDData* data = new TDData(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    ASSERT_NE(reader->readNodeGraphFromData(data, owner, TDSize(960, 640)), nullptr);
    data->release();
    // Index 1 is the second property, "unknown". The root still does not know "onNothing", but the
    // resolver now supplies a selector, so the block exists and keeps the root as its target.
    EXPECT_EQ(recorder->applied[1], "unknown=root");
    owner->release();
}

TEST_F(NodeLoaderTest, ThePlainLoaderSetsNodePropertiesKeepsCustomOnesAndLogsTheRest)
{
    // Three groups in one node: properties the plain loader sets on the node, properties with
    // unfamiliar names whose types it keeps as custom values, and properties it can only report.
    // Integer, float, check and string types belong to the second group when their name is not a
    // node property.
    tdbi::Node plain = layoutNode(
        "TDNode",
        {// Reading any position moves the node; only "position" is then applied as well.
         layoutProperty(kPropertyPosition, "where", values::position(1, 1)),
         layoutProperty(kPropertyPosition, "position", values::position(30, 40)),
         layoutProperty(kPropertySize, "contentSize", values::size(64, 32)),
         layoutProperty(kPropertyPoint, "anchorPoint", values::point(0.5f, 1)),
         layoutProperty(kPropertyScale, "scale", values::scale(2, 0.5f)),
         layoutProperty(kPropertyDegrees, "rotationX", values::number(10)),
         layoutProperty(kPropertyDegrees, "rotationY", values::number(20)),
         layoutProperty(kPropertyInteger, "tag", values::integer(42)),
         layoutProperty(kPropertyCheck, "visible", values::check(false)),
         layoutProperty(kPropertyCheck, "ignoreAnchorPointForPosition", values::check(true)),
         layoutProperty(kPropertyFloatPair, "skew", values::point(7, 8)),
         layoutProperty(kPropertyInteger, "level", values::integer(4)),
         layoutProperty(kPropertyFloat, "ratio", values::number(0.25f)),
         layoutProperty(kPropertyCheck, "shiny", values::check(true)),
         layoutProperty(kPropertyString, "caption", values::text("Harbour")),
         layoutProperty(kPropertyControlBlock, "unresolved", values::controlBlock("onPress", kTargetNone, 1)),
         layoutProperty(kPropertySecondPoint, "end", values::point(1, 2)),
         layoutProperty(kPropertyFloatVariance, "life", values::floatVariance(1, 0)),
         layoutProperty(kPropertySpriteFrame, "displayFrame", values::spriteFrame("", "a.png")),
         layoutProperty(kPropertyTexture, "texture", values::text("a.png")),
         layoutProperty(kPropertyByte, "opacity", values::byte(1)),
         layoutProperty(kPropertyColor, "color", values::color(1, 2, 3)),
         layoutProperty(kPropertyFlip, "flip", values::flip(true, true)),
         layoutProperty(kPropertyBlendFunc, "blendFunc", values::blendFunc(1, 0)),
         layoutProperty(kPropertyFontFile, "fntFile", values::text("a.fnt")),
         layoutProperty(kPropertyText, "string", values::text("a")),
         layoutProperty(kPropertyFontName, "fontName", values::text("a")),
         layoutProperty(kPropertyLabeledInteger, "alignment", values::integer(1)),
         layoutProperty(kPropertyBlock, "block", values::block("onOk", kTargetNone)),
         layoutProperty(kPropertyAnimation, "animation", values::animation("a.plist", "a")),
         layoutProperty(kPropertyScaledFloat, "fontSize", values::scaledFloat(1)),
         layoutProperty(kPropertyFloatPair, "offset", values::point(1, 1))});
    // Must exist before the read, so that it catches the messages logged while the properties are
    // applied.
    LogCapture log;
    TDNode* node = read(layoutDocument(plain));
    log.text();
    ASSERT_NE(node, nullptr);
    // "where" moved the node to 1,1 while it was read, and the later "position" moved it on to
    // 30,40. The order of the two in the document decides the result.
    EXPECT_TRUE(node->getPosition().equals(TDPoint(30, 40)));
    EXPECT_TRUE(node->getContentSize().equals(TDSize(64, 32)));
    EXPECT_TRUE(node->getAnchorPoint().equals(TDPoint(0.5f, 1)));
    EXPECT_FLOAT_EQ(node->getScaleX(), 2);
    EXPECT_FLOAT_EQ(node->getScaleY(), 0.5f);
    EXPECT_FLOAT_EQ(node->getRotationX(), 10);
    EXPECT_FLOAT_EQ(node->getRotationY(), 20);
    EXPECT_EQ(node->getTag(), 42);
    EXPECT_FALSE(node->isVisible());
    EXPECT_TRUE(node->isIgnoreAnchorPointForPosition());
    // A float pair named "skew" sets both axes at once, x from the first number and y from the
    // second.
    EXPECT_FLOAT_EQ(node->getSkewX(), 7);
    EXPECT_FLOAT_EQ(node->getSkewY(), 8);

    TDDictionary* custom = customProperties("TDNode");
    // The four are level, ratio, shiny and caption. "tag" is also an integer property, but it was
    // used up by the node and so is not kept.
    ASSERT_EQ(custom->count(), 4u);
    EXPECT_EQ(custom->objectForKey("tag"), nullptr);
    // The cast is unchecked and the result is used directly, so the name must be present. The
    // count above guards against an empty or overfull dictionary, though not against a wrong key.
    auto value = [&](const char* name) { return static_cast<TDBValue*>(custom->objectForKey(name)); };
    // The stored type follows the property type in the document, so an integer, a float and a
    // check each keep their own kind.
    EXPECT_EQ(value("level")->getType(), TDBValue::kIntValue);
    EXPECT_EQ(value("level")->getIntValue(), 4);
    EXPECT_EQ(value("ratio")->getType(), TDBValue::kFloatValue);
    EXPECT_FLOAT_EQ(value("ratio")->getFloatValue(), 0.25f);
    EXPECT_EQ(value("shiny")->getType(), TDBValue::kBoolValue);
    EXPECT_TRUE(value("shiny")->getBoolValue());
    EXPECT_EQ(value("caption")->getStringValue(), "Harbour");

    // Each of these names reached an apply operation that had no use for it. "offset" has the same
    // type as "skew" and "where" the same type as "position", so here it is the name that makes
    // them unexpected.
    for (const char* name :
         {"where", "end", "life", "displayFrame", "texture", "opacity", "color", "flip", "blendFunc", "fntFile",
          "string", "fontName", "alignment", "block", "animation", "fontSize", "offset"}) {
        EXPECT_TRUE(log.contains(std::string("Unexpected property: '") + name + "'!")) << name;
    }
    // A control block that resolves to nothing is not applied at all.
    EXPECT_FALSE(log.contains("'unresolved'"));
}

TEST_F(NodeLoaderTest, PositionsAreMeasuredInTheParentsContainer)
{
    // The same stored position and container are used for a root and for its child, so one
    // expected point serves both.
    struct Case {
        TDSize container;
        TDPoint stored;
        int type;
        TDPoint expected;
    };
    // Corner types measure inwards from their corner: top right turns 10,20 into 960 - 10 = 950
    // and 640 - 20 = 620. Percent takes a share of each side, so 50,25 gives 480,160. Percent
    // results lose their fraction: 33.3 becomes 33, and -33.3 becomes -33, which rounding down
    // would have made -34. The unknown type 9 yields 0,0.
    const Case cases[] = {
        {TDSize(960, 640), TDPoint(10, 20), kPositionBottomLeft, TDPoint(10, 20)},
        {TDSize(960, 640), TDPoint(10, 20), kPositionTopLeft, TDPoint(10, 620)},
        {TDSize(960, 640), TDPoint(10, 20), kPositionTopRight, TDPoint(950, 620)},
        {TDSize(960, 640), TDPoint(10, 20), kPositionBottomRight, TDPoint(950, 20)},
        {TDSize(960, 640), TDPoint(50, 25), kPositionPercent, TDPoint(480, 160)},
        {TDSize(100, 100), TDPoint(33.3f, 33.3f), kPositionPercent, TDPoint(33, 33)},
        {TDSize(100, 100), TDPoint(-33.3f, 33.3f), kPositionPercent, TDPoint(-33, 33)},
        {TDSize(960, 640), TDPoint(10, 20), kPositionMultiplyResolution, TDPoint(10, 20)},
        {TDSize(960, 640), TDPoint(10, 20), 9, TDPoint(0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // The root measures against the parent size given to the reader, a child against its
        // parent's content size.
        TDNode* root =
            read(layoutDocument(layoutNode(
                     "TDNode",
                     {layoutProperty(kPropertySize, "contentSize", values::size(c.container.width, c.container.height)),
                      layoutProperty(kPropertyPosition, "position", values::position(c.stored.x, c.stored.y, c.type))},
                     {layoutNode("TDNode", {layoutProperty(kPropertyPosition, "position",
                                                           values::position(c.stored.x, c.stored.y, c.type))})})),
                 nullptr, c.container);
        ASSERT_NE(root, nullptr);
        // Index 0 is the one child in the document; the cast relies on the children array holding
        // nodes.
        TDNode* child = static_cast<TDNode*>(root->getChildren()->objectAtIndex(0));
        EXPECT_TRUE(root->getPosition().equals(c.expected)) << root->getPosition().x << "," << root->getPosition().y;
        EXPECT_TRUE(child->getPosition().equals(c.expected)) << child->getPosition().x << "," << child->getPosition().y;
    }
}

TEST_F(NodeLoaderTest, SizesAreMeasuredInTheParentsContainer)
{
    struct Case {
        int type;
        TDSize expected;
    };
    // The stored size is 100 by 50 in a parent of 960 by 640. Percent gives 100% of 960 = 960 and
    // 50% of 640 = 320. Relative to the container subtracts instead: 960 - 100 = 860 and 640 - 50
    // = 590. The horizontal and vertical types convert one side and keep the other. The unknown
    // type 7 leaves the stored size as it is.
    const Case cases[] = {
        {kSizeAbsolute, TDSize(100, 50)},
        {kSizePercent, TDSize(960, 320)},
        {kSizeRelativeContainer, TDSize(860, 590)},
        {kSizeHorizontalPercent, TDSize(960, 50)},
        {kSizeVerticalPercent, TDSize(100, 320)},
        {kSizeMultiplyResolution, TDSize(100, 50)},
        {7, TDSize(100, 50)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // A fresh capture for each case keeps the message of one type from counting for another.
        LogCapture log;
        TDNode* root = read(layoutDocument(
            layoutNode("TDNode", {layoutProperty(kPropertySize, "contentSize", values::size(100, 50, c.type))})));
        ASSERT_NE(root, nullptr);
        EXPECT_TRUE(root->getContentSize().equals(c.expected));
        // Tests both directions: the unknown type must be logged, and the known types must not be.
        EXPECT_EQ(log.contains("Unknown TDB type."), c.type == 7);
    }
}

TEST_F(NodeLoaderTest, OnlyPlatformBytesZeroAndOneApplyButPositionAndScaleAlwaysMove)
{
    // 0 and 1 are the accepted platform bytes, 2 is the first one refused, and 255 is the largest
    // a byte can hold.
    for (int platform : {0, 1, 2, 255}) {
        SCOPED_TRACE(platform);
        TDNode* node = read(layoutDocument(
            layoutNode("TDNode", {layoutProperty(kPropertyPosition, "position", values::position(5, 6), platform),
                                  layoutProperty(kPropertyScale, "scale", values::scale(3, 3), platform),
                                  layoutProperty(kPropertyDegrees, "rotation", values::number(30), platform),
                                  layoutProperty(kPropertyInteger, "tag", values::integer(9), platform)})));
        ASSERT_NE(node, nullptr);
        const bool applies = platform <= 1;
        // Position and scale are set on the node while their values are being read, before the
        // platform decides whether the property is applied. They therefore change even for
        // platform 2 or 255, unlike rotation and tag below.
        EXPECT_TRUE(node->getPosition().equals(TDPoint(5, 6)));
        EXPECT_FLOAT_EQ(node->getScaleX(), 3);
        EXPECT_FLOAT_EQ(node->getRotation(), applies ? 30 : 0);
        // A tag that was not applied leaves the node with its default, kNodeTagInvalid.
        EXPECT_EQ(node->getTag(), applies ? 9 : kNodeTagInvalid);
    }
}

TEST_F(NodeLoaderTest, ALoadersCustomPropertiesGatherOverEveryNodeItReads)
{
    // Both children share a class and hence a loader. "level" appears in the first child only,
    // while "name" appears in both.
    tdbi::Node first = layoutNode("TDNode", {layoutProperty(kPropertyInteger, "level", values::integer(1)),
                                             layoutProperty(kPropertyString, "name", values::text("first"))});
    tdbi::Node second = layoutNode("TDNode", {layoutProperty(kPropertyString, "name", values::text("second"))});
    ASSERT_NE(read(layoutDocument(layoutNode("TDNode", {}, {first, second}))), nullptr);
    TDDictionary* custom = customProperties("TDNode");
    // The dictionary is not reset between nodes: "level" survives from the first child, and the
    // second child's "name" replaces the first one's. Code that wants the values of a single node
    // has to take them before the next node of that class is read.
    EXPECT_EQ(custom->count(), 2u);
    EXPECT_EQ(static_cast<TDBValue*>(custom->objectForKey("level"))->getIntValue(), 1);
    EXPECT_EQ(static_cast<TDBValue*>(custom->objectForKey("name"))->getStringValue(), "second");
}

TEST_F(NodeLoaderTest, SpriteFramesComeFromSheetsLoadedOncePerReaderOrFromWholeImages)
{
    LayoutArt art;
    art.image("ui.png", 64, 64);
    // The rectangles differ in origin and size, so a mix-up of the two frames would show in the
    // journal.
    art.sheet("ui.plist", "ui.png", {{"one.png", TDRect(0, 0, 10, 20)}, {"two.png", TDRect(10, 0, 30, 5)}});
    art.image("whole.png", 12, 6);
    // The first two frames share a sheet, and the third has no sheet and takes a whole image. The
    // rest fail in turn on an empty frame name, a missing image, a frame the sheet lacks and a
    // missing sheet.
    tdbi::Node node =
        layoutNode("Recorder", {layoutProperty(kPropertySpriteFrame, "a", values::spriteFrame("ui.plist", "one.png")),
                                layoutProperty(kPropertySpriteFrame, "b", values::spriteFrame("ui.plist", "two.png")),
                                layoutProperty(kPropertySpriteFrame, "c", values::spriteFrame("", "whole.png")),
                                layoutProperty(kPropertySpriteFrame, "d", values::spriteFrame("ui.plist", "")),
                                layoutProperty(kPropertySpriteFrame, "e", values::spriteFrame("", "gone.png")),
                                layoutProperty(kPropertySpriteFrame, "f", values::spriteFrame("ui.plist", "nope.png")),
                                layoutProperty(kPropertySpriteFrame, "g", values::spriteFrame("none.plist", "x.png"))});
    const tdbi::Document document = layoutDocument(node);
    LogCapture log;
    ASSERT_NE(read(document), nullptr);
    // The whole image becomes a frame at 0,0 with the picture's full size. Failures do not stop
    // the read: each is applied as a null frame, so a loader's apply operation has to accept null.
    EXPECT_EQ(recorder->applied, (Journal{"a=frame 0,0 10x20", "b=frame 10,0 30x5", "c=frame 0,0 12x6", "d=null",
                                          "e=null", "f=null", "g=null"}));
    // A missing picture, frame or sheet is said once each.
    EXPECT_TRUE(log.contains("cannot read")) << log.text();
    EXPECT_TRUE(log.contains("TDBReader: the sheet 'res/ui.plist' has no frame 'nope.png'")) << log.text();
    EXPECT_TRUE(log.contains("res/none.plist is no sprite sheet")) << log.text();
    // The set also holds the sheet that could not be loaded, so an entry means the reader has
    // tried that sheet, not that its frames exist. "res/ui.plist" appears once although four
    // properties name it.
    EXPECT_EQ(reader->getLoadedSpriteSheets(), (std::set<std::string>{"res/ui.plist", "res/none.plist"}));
    // A new reader loads its sheets again: here into a cache that lost them.
    TDSpriteFrameCache::purgeSharedSpriteFrameCache();
    // Needed so that front() below shows the second read and not the first.
    recorder->applied.clear();
    ASSERT_NE(read(document), nullptr);
    EXPECT_EQ(recorder->applied.front(), "a=frame 0,0 10x20");
}

TEST_F(NodeLoaderTest, TexturesAndAnimationsComeFromTheirCaches)
{
    // Only "pic.png", the sheet and the "idle" animation exist. "gone.png" and the animation "run"
    // are asked for without being there.
    LayoutArt art;
    art.image("pic.png", 4, 2);
    art.image("ui.png", 64, 64);
    art.sheet("ui.plist", "ui.png", {{"a.png", TDRect(0, 0, 8, 8)}});
    // The animation's sheet is loaded first by the layout's own frame.
    art.animations("anims.plist", {{"idle", {"a.png"}}});
    LogCapture log;
    ASSERT_NE(read(layoutDocument(layoutNode(
                  "Recorder", {layoutProperty(kPropertySpriteFrame, "frame", values::spriteFrame("ui.plist", "a.png")),
                               layoutProperty(kPropertyTexture, "texture", values::text("pic.png")),
                               layoutProperty(kPropertyTexture, "missing", values::text("gone.png")),
                               layoutProperty(kPropertyTexture, "none", values::text("")),
                               layoutProperty(kPropertyAnimation, "idle", values::animation("x/anims.plist", "idle")),
                               layoutProperty(kPropertyAnimation, "run", values::animation("anims.plist", "run")),
                               layoutProperty(kPropertyAnimation, "nameless", values::animation("anims.plist", ""))}))),
              nullptr);
    // Missing and empty names both end as null, for textures and for animations alike. "idle" is
    // found because its stored path "x/anims.plist" is cut down to "anims.plist".
    EXPECT_EQ(recorder->applied, (Journal{"frame=frame 0,0 8x8", "texture=texture 4x2", "missing=null", "none=null",
                                          "idle=animation of 1 frames", "run=null", "nameless=null"}));
    // The cache key is the full path, bundle folder and "res/" included, and not the short name
    // written in the document. Finding the texture under that key shows that the loader went
    // through the shared cache.
    TDTexture2D* texture =
        TDTextureCache::sharedTextureCache()->textureForKey((art.sandbox.bundlePath() + "res/pic.png").c_str());
    ASSERT_NE(texture, nullptr);
    // The message names both the animation and the file, so a file that was read but lacks the
    // animation can be told from other failures.
    EXPECT_TRUE(log.contains("TDNodeLoader: no animation 'run' after reading 'anims.plist'")) << log.text();
}

TEST_F(NodeLoaderTest, LayersTakeTheirInputSwitchesAndIgnoreThoseOfOtherPlatforms)
{
    LogCapture log;
    TDNode* root = read(layoutDocument(
        layoutNode("TDLayer", {layoutProperty(kPropertyCheck, "isTouchEnabled", values::check(true)),
                               layoutProperty(kPropertyCheck, "isAccelerometerEnabled", values::check(true)),
                               layoutProperty(kPropertyCheck, "isMouseEnabled", values::check(true)),
                               layoutProperty(kPropertyCheck, "isKeyboardEnabled", values::check(true))})));
    // The cast gives null when the class name produced some other kind of node, and the assertion
    // then ends the test before the pointer is used.
    TDLayer* layer = dynamic_cast<TDLayer*>(root);
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(layer->isTouchEnabled());
    EXPECT_TRUE(layer->isAccelerometerEnabled());
    // The mouse and keyboard switches are recognised by name and dropped. Were they passed on to
    // the plain loader like other check properties, they would be kept here as two custom values.
    EXPECT_EQ(customProperties("TDLayer")->count(), 0u);
    EXPECT_FALSE(log.contains("Unexpected property"));
}

TEST_F(NodeLoaderTest, ColourLayersTakeColourOpacityAndBlending)
{
    LogCapture log;
    // The last property is a gradient's, added to see how a plain colour layer treats it.
    TDNode* root = read(layoutDocument(
        layoutNode("TDLayerColor", {layoutProperty(kPropertyColor, "color", values::color(10, 20, 30)),
                                    layoutProperty(kPropertyByte, "opacity", values::byte(99)),
                                    layoutProperty(kPropertyBlendFunc, "blendFunc", values::blendFunc(1, 0x303)),
                                    layoutProperty(kPropertyPoint, "vector", values::point(1, 0))})));
    TDLayerColor* layer = dynamic_cast<TDLayerColor*>(root);
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(layer->getColor() == tdc3(10, 20, 30));
    EXPECT_EQ(layer->getOpacity(), 99);
    // Source 1 and destination 0x303 differ, so swapped factors would be noticed.
    EXPECT_EQ(layer->getBlendFunc().src, 1u);
    EXPECT_EQ(layer->getBlendFunc().dst, 0x303u);
    // Only gradients have a vector.
    EXPECT_TRUE(log.contains("Unexpected property: 'vector'!"));
}

TEST_F(NodeLoaderTest, GradientLayersTakeBothEndsTheirDirectionAndBlending)
{
    // The two colours and the two opacities all differ, so a value that landed on the wrong end
    // would fail. "vector" and "anchorPoint" share the point type and are told apart by name.
    TDNode* root = read(layoutDocument(
        layoutNode("TDLayerGradient", {layoutProperty(kPropertyColor, "startColor", values::color(1, 2, 3)),
                                       layoutProperty(kPropertyColor, "endColor", values::color(4, 5, 6)),
                                       layoutProperty(kPropertyByte, "startOpacity", values::byte(200)),
                                       layoutProperty(kPropertyByte, "endOpacity", values::byte(50)),
                                       layoutProperty(kPropertyPoint, "vector", values::point(1, 0)),
                                       layoutProperty(kPropertyPoint, "anchorPoint", values::point(0, 0)),
                                       layoutProperty(kPropertyBlendFunc, "blendFunc", values::blendFunc(1, 1))})));
    TDLayerGradient* layer = dynamic_cast<TDLayerGradient*>(root);
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(layer->getStartColor() == tdc3(1, 2, 3));
    EXPECT_TRUE(layer->getEndColor() == tdc3(4, 5, 6));
    EXPECT_EQ(layer->getStartOpacity(), 200);
    EXPECT_EQ(layer->getEndOpacity(), 50);
    EXPECT_TRUE(layer->getVector().equals(TDPoint(1, 0)));
    // An anchor point is still handled as on any node, although this loader also takes points for
    // its own vector.
    EXPECT_TRUE(layer->getAnchorPoint().equals(TDPoint(0, 0)));
    EXPECT_EQ(layer->getBlendFunc().dst, 1u);
}

}  // namespace
}  // namespace tide::test
