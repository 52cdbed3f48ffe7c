// The readable layout sources (content/layouts/) and the writer that compiles them.
#include "tools/content/LayoutSource.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/core/TDArray.h"
#include "engine/core/TDLayer.h"
#include "engine/layouts/TDBSequence.h"
#include "tests/layouts/LayoutTestSupport.h"
#include "tests/support/FileSandbox.h"

namespace tide::test {
namespace {

using namespace extension;
namespace values = tdbi::values;

// Reads the file in binary mode, so line ends and zero bytes come through untouched and the result
// can be compared byte for byte with a compiled layout. A file that cannot be opened gives an
// empty string, not an error.
std::string fileBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// Keeps only the message of a parse and drops the document, so a source meant to fail can be
// checked by its text.
std::string sourceError(const std::string& json)
{
    return tdbi::parseSource(json).error;
}

// The properties of the root of a source whose root has the given class and properties.
std::vector<tdbi::Property> rootProperties(const std::string& className, const std::string& properties,
                                           const char* key = "properties")
{
    // Wraps the fragment into a whole source: class "TDNode" with properties {"scale": 2} becomes
    // {"root": {"class": "TDNode", "properties": {"scale": 2}}}. The fragment must therefore bring
    // its own braces.
    return [&] {
        const tdbi::Document document =
            layoutSource(R"({"root": {"class": ")" + className + R"(", ")" + key + R"(": )" + properties + "}}");
        // The key both names the JSON member and picks the list to return; anything other than
        // "properties" gives the extra properties. The list is copied out, because the document
        // ends with the lambda.
        return std::string(key) == "properties" ? document.root.properties : document.root.extraProperties;
    }();
}

using LayoutSourceTest = LayoutTest;

// Compares the .tdbi files found in the resource directory with the same sources compiled here in
// the test, so a stale or differently written file shows up as a byte difference.
TEST_F(LayoutSourceTest, TheBuildCompiledEverySampleSourceAsTheWriterDoes)
{
    for (const char* name : {"demo_panel", "demo_popup"}) {
        SCOPED_TRACE(name);
        const std::string built = fileBytes(std::string(HARBOUR_RES_DIR) + "/tdb/" + name + ".tdbi");
        // A missing file reads as empty, so this tells "never built" apart from "built
        // differently". Being an assertion it also ends the test, and a later name is then not
        // looked at.
        ASSERT_FALSE(built.empty());
        EXPECT_EQ(built, compiledLayout(layoutSource(contentLayoutSource(name))));
    }
}

// Takes the two compiled files through the reader and then through time: load, check the tree and
// the bindings, enter, play the entrance, play "out". Each stage relies on the state the one
// before it left, so the steps cannot be reordered.
TEST_F(LayoutSourceTest, TheDemoPopupOpensWithItsEmbeddedPanelAndPlaysItsEntrance)
{
    FileSandbox sandbox;
    // Both files go into the sandbox although only the popup is opened by path, since the popup
    // embeds the panel and its file has to be found below the same "tdb/" root.
    for (const char* name : {"demo_panel", "demo_popup"}) {
        sandbox.write(sandbox.bundlePath() + "tdb/" + std::string(name) + ".tdbi",
                      fileBytes(std::string(HARBOUR_RES_DIR) + "/tdb/" + name + ".tdbi"));
    }
    // Has to happen before the read: the popup's class must have a loader that makes a ProbeLayer,
    // or the cast below gives null.
    library->registerTDNodeLoader("DemoPopupLayer", ProbeLayerLoader::create());
    // Created with one reference that belongs to this test and is given back by the release at the
    // end, after the last use of the owner's journal.
    OwnerProbe* owner = new OwnerProbe();
    reader = newReader();
    reader->setTDBRootPath("tdb/");
    ProbeLayer* popup =
        dynamic_cast<ProbeLayer*>(reader->readNodeGraphFromFile("tdb/demo_popup", owner, TDSize(960, 640)));
    // Null covers both a failed read and a root of another class; stopping here keeps the lines
    // below from using a null pointer.
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->isTouchEnabled());
    TDLayerColor* backdrop = dynamic_cast<TDLayerColor*>(popup->member("backdrop"));
    ASSERT_NE(backdrop, nullptr);
    // The same 960 by 640 that was passed to the reader as the parent size, so the backdrop fills
    // the whole space it is laid out in.
    EXPECT_TRUE(backdrop->getContentSize().equals(TDSize(960, 640)));
    TDLayerGradient* band = dynamic_cast<TDLayerGradient*>(popup->getChildren()->objectAtIndex(1));
    ASSERT_NE(band, nullptr);
    EXPECT_TRUE(band->getContentSize().equals(TDSize(960, 520)));
    EXPECT_EQ(band->getBlendFunc().src, 0x302u);

    TDLayerColor* panel = dynamic_cast<TDLayerColor*>(popup->member("panel"));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getTag(), 20);
    // Compares pointers: the node bound to the member "panel" is the very child at index 2, after
    // the band at index 1.
    EXPECT_EQ(popup->getChildren()->objectAtIndex(2), panel);
    TDNode* titleLine = panel->getChildByTag(7);
    ASSERT_NE(titleLine, nullptr);
    EXPECT_TRUE(titleLine->getPosition().equals(TDPoint(50, 220)));
    EXPECT_TRUE(titleLine->getContentSize().equals(TDSize(320, 24)));
    // The journal fixes the order as well as the content. The backdrop is bound on the popup but
    // is missing here, so that binding was never offered to the owner.
    EXPECT_EQ(owner->journal, (Journal{"member panel", "member titleLine"}));

    // The entrance plays as soon as the screen is in the scene.
    popup->onEnter();
    // A frame of no length lets whatever is due at time 0 happen, so the sound and the starting
    // pose can be checked before the animation has moved on.
    step(0);
    EXPECT_EQ(audioDoor.played, Journal{"sound/popup_open.mp3"});
    // The panel starts below the bottom edge and, half a second later, rests at (480, 320), the
    // middle of 960 by 640: a rise of 576 points.
    EXPECT_TRUE(panel->getPosition().equals(TDPoint(480, -256))) << panel->getPosition().y;
    step(0.5f);
    EXPECT_EQ(backdrop->getOpacity(), 160);
    EXPECT_TRUE(panel->getPosition().equals(TDPoint(480, 320)));
    // Starts the closing sequence by name on the manager of the reader that loaded the popup, then
    // steps it as before: zero time first, then a quarter of a second.
    reader->getAnimationManager()->runAnimationsForSequenceNamed("out");
    step(0);
    step(0.25f);
    EXPECT_EQ(backdrop->getOpacity(), 0);
    // The recorder is not cleared between sequences, so the opening sound is still first in the
    // list.
    EXPECT_EQ(audioDoor.played, (Journal{"sound/popup_open.mp3", "sound/popup_close.mp3"}));
    // Balances the onEnter called by hand above.
    popup->onExit();
    owner->release();
}

// Writes one property of each listed type with its type spelled out, builds the same node by hand
// and compares the compiled bytes. A failure shows that the bytes differ, not which property
// caused it.
TEST_F(LayoutSourceTest, EveryPropertyTypeWrittenInASourceIsStoredAsTheModelSaysIt)
{
    const std::string source = R"({"root": {"class": "TDNode", "properties": {
      "a": {"type": "position", "value": [1, 2], "mode": "topRight"},
      "b": {"type": "size", "value": [3, 4], "mode": "percentHeight"},
      "c": {"type": "point", "value": [5, 6]},
      "d": {"type": "secondPoint", "value": [7, 8]},
      "e": {"type": "scale", "value": 2, "mode": "scaled"},
      "f": {"type": "degrees", "value": 90},
      "g": {"type": "integer", "value": -4},
      "h": {"type": "float", "value": 0.25},
      "i": {"type": "floatVariance", "value": [1, 0.5]},
      "j": {"type": "check", "value": true},
      "k": {"type": "spriteFrame", "value": {"sheet": "ui.plist", "frame": "k.png"}},
      "l": {"type": "texture", "value": "l.png"},
      "m": {"type": "byte", "value": 255},
      "n": {"type": "color", "value": [1, 2, 3]},
      "o": {"type": "colorVariance", "value": {"color": [0.5, 0.5, 0.5, 1], "variance": [0, 0, 0, 0.25]}},
      "p": {"type": "flip", "value": [false, true]},
      "q": {"type": "blendFunc", "value": ["GL_ONE", 771]},
      "r": {"type": "fontFile", "value": "r.fnt"},
      "s": {"type": "text", "value": "Harbour"},
      "t": {"type": "fontName", "value": "DejaVu Sans"},
      "u": {"type": "labeledInteger", "value": 1},
      "v": {"type": "block", "value": {"selector": "onV", "target": "owner"}},
      "w": {"type": "animation", "value": {"file": "w.plist", "name": "walk"}},
      "x": {"type": "layoutFile", "value": "panel"},
      "y": {"type": "string", "value": "why"},
      "z": {"type": "controlBlock", "value": {"selector": "onZ", "target": "root", "events": ["touchDown", "touchUpInside"]}},
      "za": {"type": "scaledFloat", "value": 12, "mode": "scaled", "platform": 2},
      "zb": {"type": "floatPair", "value": [9, 10]}
    }}})";
    // These fractions are exact in binary floating point, so parsing them from text cannot
    // introduce a rounding difference into the byte comparison.
    const float color[4] = {0.5f, 0.5f, 0.5f, 1};
    const float variance[4] = {0, 0, 0, 0.25f};
    // Shows what the short forms turn into: the single scale 2 fills both axes, "GL_ONE" becomes 1
    // while 771 passes through as a number, and the two control events merge into the one value
    // 33. Only "za" names a platform; the others keep the default 0.
    const tdbi::Node expected = layoutNode(
        "TDNode", {layoutProperty(kPropertyPosition, "a", values::position(1, 2, kPositionTopRight)),
                   layoutProperty(kPropertySize, "b", values::size(3, 4, kSizeVerticalPercent)),
                   layoutProperty(kPropertyPoint, "c", values::point(5, 6)),
                   layoutProperty(kPropertySecondPoint, "d", values::point(7, 8)),
                   layoutProperty(kPropertyScale, "e", values::scale(2, 2, kScaleMultiplyResolution)),
                   layoutProperty(kPropertyDegrees, "f", values::number(90)),
                   layoutProperty(kPropertyInteger, "g", values::integer(-4)),
                   layoutProperty(kPropertyFloat, "h", values::number(0.25f)),
                   layoutProperty(kPropertyFloatVariance, "i", values::floatVariance(1, 0.5f)),
                   layoutProperty(kPropertyCheck, "j", values::check(true)),
                   layoutProperty(kPropertySpriteFrame, "k", values::spriteFrame("ui.plist", "k.png")),
                   layoutProperty(kPropertyTexture, "l", values::text("l.png")),
                   layoutProperty(kPropertyByte, "m", values::byte(255)),
                   layoutProperty(kPropertyColor, "n", values::color(1, 2, 3)),
                   layoutProperty(kPropertyColorVariance, "o", values::colorVariance(color, variance)),
                   layoutProperty(kPropertyFlip, "p", values::flip(false, true)),
                   layoutProperty(kPropertyBlendFunc, "q", values::blendFunc(1, 771)),
                   layoutProperty(kPropertyFontFile, "r", values::text("r.fnt")),
                   layoutProperty(kPropertyText, "s", values::text("Harbour")),
                   layoutProperty(kPropertyFontName, "t", values::text("DejaVu Sans")),
                   layoutProperty(kPropertyLabeledInteger, "u", values::integer(1)),
                   layoutProperty(kPropertyBlock, "v", values::block("onV", kTargetOwner)),
                   layoutProperty(kPropertyAnimation, "w", values::animation("w.plist", "walk")),
                   layoutProperty(kPropertyLayoutFile, "x", values::text("panel")),
                   layoutProperty(kPropertyString, "y", values::text("why")),
                   layoutProperty(kPropertyControlBlock, "z", values::controlBlock("onZ", kTargetDocumentRoot, 33)),
                   layoutProperty(kPropertyScaledFloat, "za", values::scaledFloat(12, kScaleMultiplyResolution), 2),
                   layoutProperty(kPropertyFloatPair, "zb", values::point(9, 10))});
    EXPECT_EQ(compiledLayout(layoutSource(source)), compiledLayout(layoutDocument(expected)));
}

// Checks how a type is found when the source gives none, and that a written type wins over the
// name: "rotation" declared as a float stays a float.
TEST_F(LayoutSourceTest, TypesAreTakenFromTheNameTheClassOrTheValue)
{
    struct Case {
        const char* className;
        const char* properties;
        int type;
    };
    // The same name can differ by class: "scale" is a scale on TDNode but a float on TDScrollView,
    // and "startColor" changes between the gradient and the particle system. Names with no known
    // type, such as "level" or "glow", go by their value: 3 is an integer, 0.5 a float.
    const Case cases[] = {
        {"TDNode", R"({"position": [1, 2]})", kPropertyPosition},
        {"TDNode", R"({"scale": 2})", kPropertyScale},
        {"TDScrollView", R"({"scale": 2})", kPropertyFloat},
        {"TDLayerGradient", R"({"startColor": [1, 2, 3]})", kPropertyColor},
        {"TDParticleSystemQuad", R"({"startColor": {"color": [1, 1, 1, 1], "variance": [0, 0, 0, 0]}})",
         kPropertyColorVariance},
        {"TDControlButton", R"({"title|2": "OK"})", kPropertyString},
        {"TDControlButton", R"({"titleColor|3": [1, 2, 3]})", kPropertyColor},
        {"TDSprite", R"({"displayFrame": "a.png"})", kPropertySpriteFrame},
        {"TDNode", R"({"skew": [1, 2]})", kPropertyFloatPair},
        {"TDNode", R"({"level": 3})", kPropertyInteger},
        {"TDNode", R"({"glow": 0.5})", kPropertyFloat},
        {"TDNode", R"({"shiny": true})", kPropertyCheck},
        {"TDNode", R"({"caption": "Harbour"})", kPropertyString},
        {"TDNode", R"({"rotation": {"type": "float", "value": 3}})", kPropertyFloat},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.properties);
        const std::vector<tdbi::Property> properties = rootProperties(c.className, c.properties);
        // Guards the index below; an empty list would otherwise be read out of bounds.
        ASSERT_EQ(properties.size(), 1u);
        EXPECT_EQ(properties[0].type, c.type);
    }
    // Custom properties are numbers, switches or texts, whatever their names.
    EXPECT_EQ(rootProperties("TDNode", R"({"scale": 2})", "customProperties")[0].type, kPropertyInteger);
}

// Follows names from the source into the ids and constants of the parsed document, including
// references to a sequence and values that were left out.
TEST_F(LayoutSourceTest, SequencesTargetsAndEasingsAreWrittenByName)
{
    // "in" names "idle" as its successor before "idle" has been declared, so names must resolve
    // regardless of order. The root sets "scale" itself because a timeline may only animate a
    // property the node has.
    const tdbi::Document document = layoutSource(R"({
      "sequences": [
        {"name": "in", "duration": 0.5, "next": "idle",
         "callbacks": [{"time": 0.5, "selector": "onShown", "target": "owner"}],
         "sounds": [{"time": 0, "file": "a.mp3"}]},
        {"name": "idle", "id": 7}
      ],
      "autoPlay": "idle",
      "root": {"class": "TDNode", "member": {"name": "me", "target": "root"}, "properties": {"scale": 1},
        "timelines": {"idle": {"scale": [{"time": 0, "value": 1, "easing": "elasticOut", "period": 0.3}]}}}})");
    ASSERT_EQ(document.sequences.size(), 2u);
    // No id was written for "in", so it is given 0, while "idle" keeps its own 7.
    EXPECT_EQ(document.sequences[0].id, 0);
    EXPECT_EQ(document.sequences[0].chainedId, 7);
    // A sequence without "next" is stored with -1, which cannot be mistaken for the valid id 0.
    EXPECT_EQ(document.sequences[1].chainedId, -1);
    EXPECT_EQ(document.sequences[0].callbacks[0].target, kTargetOwner);
    // The source gives this sound only a time and a file; the pitch falls back to 1.
    EXPECT_FLOAT_EQ(document.sequences[0].sounds[0].pitch, 1);
    // Holds the sequence's id 7, not its position 1 in the list. The timeline below is tied to its
    // sequence in the same way.
    EXPECT_EQ(document.autoPlaySequenceId, 7);
    EXPECT_EQ(document.root.memberTarget, kTargetDocumentRoot);
    ASSERT_EQ(document.root.timelines.size(), 1u);
    EXPECT_EQ(document.root.timelines[0].sequenceId, 7);
    const tdbi::Keyframe& keyframe = document.root.timelines[0].properties[0].keyframes[0];
    EXPECT_EQ(keyframe.easing, kEasingElasticOut);
    // The easing's "period" is kept in the general option field of the keyframe.
    EXPECT_FLOAT_EQ(keyframe.easingOption, 0.3f);
}

// Feeds one mistake at a time to the parser and expects a message that starts from the path to the
// faulty element, such as root.children[0] or sequences[1].
TEST_F(LayoutSourceTest, MistakesAreReportedWithTheirPlace)
{
    struct Case {
        std::string source;
        std::string error;
    };
    // An opening shared by many cases, left unclosed after the comma: each case adds the next key
    // and then closes both the node and the document.
    const std::string node = R"({"class": "TDNode", )";
    // Messages that list the known types or easings are cut off after "one of: ", so adding a new
    // one does not break these cases. For a repeated sequence name the second entry, index 1, is
    // the one reported.
    const Case cases[] = {
        {"{\"root\": ", "not valid JSON"},
        {"{}", "layout: \"root\" is missing"},
        {R"({"root": {"class": "TDNode", "children": [{"class": "TDNode", "propertise": {}}]}})",
         "root.children[0]: unknown key \"propertise\""},
        {R"({"root": )" + node + R"("properties": {"position": [1]}}})", "root.properties.position: expected [x, y]"},
        {R"({"root": )" + node + R"("properties": {"x": {"type": "vector", "value": 1}}}})",
         "root.properties.x.type: not a known property type; one of: "},
        {R"({"root": )" + node + R"("properties": {"thing": [1, 2]}}})",
         "root.properties.thing: cannot tell the type of this property; give it a \"type\""},
        {R"({"root": )" + node + R"("properties": {"opacity": 256}}})",
         "root.properties.opacity: expected a whole number from 0 to 255"},
        {R"({"root": )" + node + R"("properties": {"tag": 1.5}}})", "root.properties.tag: expected a whole number"},
        {R"({"root": )" + node + R"("properties": {"rotation": {"value": 1, "mode": "scaled"}}}})",
         "root.properties.rotation.mode: this type has no mode"},
        {R"({"root": )" + node + R"("properties": {"position": {"value": [1, 2], "mode": "middle"}}}})",
         "root.properties.position.mode: not a known mode; one of: bottomLeft, bottomRight, percent, scaled, topLeft, "
         "topRight"},
        {R"({"root": )" + node + R"("timelines": {"nope": {}}}})",
         "root.timelines.nope: no sequence is named \"nope\""},
        {R"({"sequences": [{"name": "a"}, {"name": "a"}], "root": {"class": "TDNode"}})",
         "sequences[1]: a sequence of this name or id comes twice"},
        {R"({"sequences": [{"name": "a", "next": "b"}], "root": {"class": "TDNode"}})",
         "sequences[0].next: no sequence is named \"b\""},
        {R"({"sequences": [{"name": "a"}], "root": )" + node + R"("timelines": {"a": {"position": []}}}})",
         "root.timelines.a.position: the node sets no \"position\" to animate from"},
        {R"({"sequences": [{"name": "a"}], "root": )" + node + R"("timelines": {"a": {"tag": []}}}})",
         "root.timelines.a.tag: timelines cannot animate this property"},
        {R"({"sequences": [{"name": "a"}], "root": )" + node +
             R"("properties": {"rotation": 0}, "timelines": {"a": {"rotation": [{"time": 0, "value": 1, "easing": "wobbly"}]}}}})",
         "root.timelines.a.rotation[0].easing: not a known easing; one of: "},
        {R"({"root": )" + node + R"("member": {"name": "x", "target": "parent"}}})",
         "root.member.target: not a known target; one of: none, owner, root"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        const std::string error = sourceError(c.source);
        // Looks for the expected text anywhere in the message. A source that parses without error
        // gives an empty message and so fails here too.
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

// Runs the real writer program, once on a good source and once on a bad one, and checks its exit
// status, its output file and its error text.
TEST_F(LayoutSourceTest, TheCommandLineWriterWritesTheFileOrSaysWhereTheSourceIsWrong)
{
    FileSandbox sandbox;
    const std::string good = sandbox.write("good.json", R"({"root": {"class": "TDNode", "properties": {"tag": 5}}})");
    const std::string bad = sandbox.write("bad.json", R"({"root": {"class": "TDNode", "properties": {"tag": "x"}}})");
    const std::string output = sandbox.root() + "out/tdb/good.tdbi";
    const std::string errors = sandbox.root() + "errors.txt";
    // The call waits for the program to end, so the output can be read on the next line. Zero is
    // the status for success.
    EXPECT_EQ(std::system((std::string(LAYOUT_WRITER) + " " + good + " " + output).c_str()), 0);
    // Ties the program to the in-process writer: the same source must give the same bytes by
    // either way.
    EXPECT_EQ(FileSandbox::read(output), compiledLayout(layoutSource(FileSandbox::read(good))));
    // The shell's 2> sends the error stream to a file, so that the message can be read back
    // afterwards.
    EXPECT_NE(
        std::system((std::string(LAYOUT_WRITER) + " " + bad + " " + sandbox.root() + "bad.tdbi 2>" + errors).c_str()),
        0);
    // A failed run must leave no output behind, or a later step could take it for a finished
    // layout.
    EXPECT_FALSE(FileSandbox::exists(sandbox.root() + "bad.tdbi"));
    // Compares the whole stream, final line break included, so the writer may print nothing beyond
    // this one line with the source's path and the place of the mistake.
    EXPECT_EQ(FileSandbox::read(errors), "layout-writer: " + bad + ": root.properties.tag: expected a whole number\n");
}

}  // namespace
}  // namespace tide::test
