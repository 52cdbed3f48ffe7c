/*
 * Plays layout timelines through an animation manager and checks what they do to the nodes. A test
 * typically reads a JSON source or a document built in memory, keeps the root entered, starts a
 * sequence by name or id, and moves time on by hand with step(), so the outcome depends on the
 * summed steps and not on a clock. Results are read from node properties, the journal a ProbeLayer
 * keeps, the sounds recorded in audioDoor, or captured log lines. manager() follows the document
 * read last, so it is asked after the read. Two later tests check that screens are freed despite
 * callbacks registered on them.
 */
#include "engine/layouts/TDBAnimationManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/TDActionEase.h"
#include "engine/core/TDArray.h"
#include "engine/core/TDLayer.h"
#include "engine/layouts/TDBActions.h"
#include "engine/layouts/TDBSequence.h"
#include "engine/render/TDSprite.h"
#include "engine/render/TDSpriteFrame.h"
#include "engine/render/TDSpriteFrameCache.h"
#include "engine/render/TDTextureCache.h"
#include "tests/layouts/LayoutTestSupport.h"
#include "tests/support/LogCapture.h"

namespace tide::test {
namespace {

using namespace extension;
namespace values = tdbi::values;

// Keeps the loaded roots alive and entered for the length of a test. Nodes given to keepRunning()
// belong to the fixture until TearDown(), so a test that expects a node to be destroyed must read
// it without load().
class TimelineTest : public LayoutTest {
protected:
    void TearDown() override
    {
        // Undoes keepRunning() for the kept nodes: onExit() answers onEnter(), and release()
        // answers retain(). A test must not release a kept node on its own account, or the count
        // would drop once too often here.
        for (TDNode* node : m_kept) {
            node->onExit();
            node->release();
        }
        LayoutTest::TearDown();
    }
    // Reads the source and puts its root in a running scene stand-in.
    TDNode* load(const std::string& source, TDObject* owner = nullptr)
    {
        TDNode* root = read(layoutSource(source), owner);
        // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and so
        // cannot be used in a function that returns one. After a failed read the caller gets null.
        EXPECT_NE(root, nullptr);
        if (root != nullptr) {
            keepRunning(root);
        }
        return root;
    }
    // The same for a document built in memory, which can hold combinations of names, types and
    // values that a test wants to put together directly.
    TDNode* load(const tdbi::Document& document)
    {
        TDNode* root = read(document);
        EXPECT_NE(root, nullptr);
        if (root != nullptr) {
            keepRunning(root);
        }
        return root;
    }
    void keepRunning(TDNode* node)
    {
        // The root comes back held by the autorelease pool, so it needs a reference of its own to
        // outlast a drain. Entering it lets its actions run when step() moves time on.
        node->retain();
        node->onEnter();
        m_kept.push_back(node);
    }
    // The node of the first child of the root.
    TDNode* child(TDNode* root, unsigned int index = 0)
    {
        // The cast is unchecked and the index must be below the child count; a test that depends
        // on the concrete class asks for it with dynamic_cast.
        return static_cast<TDNode*>(root->getChildren()->objectAtIndex(index));
    }

private:
    // Nodes on which the fixture owes one onExit() and one release().
    std::vector<TDNode*> m_kept;
};

// The root gives a base value for each property it animates, equal to the first keyframe. Its
// position is in topLeft mode, so y counts down from the top of the container. The sprite has no
// properties at all: displayFrame plays without a base value. Its two keyframes use both ways to
// name a picture, a plain file and a frame of a sheet.
const char* kEveryProperty = R"({
  "sequences": [{"name": "move", "duration": 1}],
  "root": {
    "class": "TDLayerColor",
    "properties": {
      "contentSize": [400, 300],
      "position": {"value": [0, 0], "mode": "topLeft"},
      "scale": 1, "rotationX": 0, "rotationY": 0,
      "opacity": 0, "color": [0, 0, 0], "visible": true, "skew": [0, 0]
    },
    "timelines": {"move": {
      "position": [{"time": 0, "value": [0, 0]}, {"time": 1, "value": [100, 50]}],
      "scale": [{"time": 0, "value": 1}, {"time": 1, "value": [3, 5]}],
      "rotationX": [{"time": 0, "value": 0}, {"time": 1, "value": 30}],
      "rotationY": [{"time": 0, "value": 0}, {"time": 1, "value": 60}],
      "opacity": [{"time": 0, "value": 0}, {"time": 1, "value": 200}],
      "color": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [100, 200, 250]}],
      "skew": [{"time": 0, "value": [0, 0]}, {"time": 1, "value": [10, 20]}],
      "visible": [{"time": 0, "value": true}, {"time": 1, "value": false}]
    }},
    "children": [{
      "class": "TDSprite",
      "timelines": {"move": {
        "displayFrame": [{"time": 0, "value": "a.png"}, {"time": 1, "value": {"sheet": "ui.plist", "frame": "b.png"}}]
      }}
    }]
  }
})";

// The pictures kEveryProperty shows: a.png whole (6 x 4), b.png of a sheet at (2, 2), 10 x 12.
void writeEveryPropertyArt(const LayoutArt& art)
{
    art.image("a.png", 6, 4);
    art.image("ui.png", 32, 32);
    art.sheet("ui.plist", "ui.png", {{"b.png", TDRect(2, 2, 10, 12)}});
}

// Runs one second in two halves. At 0.5 the interpolated properties stand midway, while visible
// and displayFrame still show their first keyframe; those two switch only when the second keyframe
// is reached.
TEST_F(TimelineTest, KeyframesMoveEveryAnimatedPropertyOverTime)
{
    LayoutArt art;
    // The pictures must exist before the document is loaded, since the sprite's keyframes name
    // them.
    writeEveryPropertyArt(art);
    TDNode* root = load(kEveryProperty);
    TDLayerColor* layer = dynamic_cast<TDLayerColor*>(root);
    ASSERT_NE(layer, nullptr);
    TDSprite* sprite = dynamic_cast<TDSprite*>(child(root));
    ASSERT_NE(sprite, nullptr);
    // Looks the texture up by its full path in the cache and does not load it, so a non-null
    // result also shows that loading the document has already brought a.png in.
    TDTexture2D* wholeImage =
        TDTextureCache::sharedTextureCache()->textureForKey((art.sandbox.bundlePath() + "res/a.png").c_str());
    ASSERT_NE(wholeImage, nullptr);
    const auto showsWholeImage = [&] {
        // Both parts matter: b.png differs from a.png in the texture (ui.png) and in the rectangle
        // (2, 2, 10, 12).
        return sprite->getTexture() == wholeImage && sprite->getTextureRect().equals(TDRect(0, 0, 6, 4));
    };
    manager()->runAnimationsForSequenceNamed("move");
    // A zero step starts the actions at time 0, so the steps after it add up from there. The same
    // opening is used before timed steps throughout.
    step(0);
    EXPECT_TRUE(showsWholeImage());
    step(0.5f);
    // Positions are measured as the node's own position is: from the top left of the
    // 960 x 640 container.
    EXPECT_TRUE(root->getPosition().equals(TDPoint(50, 615))) << root->getPosition().x << "," << root->getPosition().y;
    // The first scale keyframe is the single number 1, which counts for both axes. Halfway to [3,
    // 5] is therefore (1 + 3) / 2 = 2 across and (1 + 5) / 2 = 3 up.
    EXPECT_FLOAT_EQ(root->getScaleX(), 2);
    EXPECT_FLOAT_EQ(root->getScaleY(), 3);
    EXPECT_FLOAT_EQ(root->getRotationX(), 15);
    EXPECT_FLOAT_EQ(root->getRotationY(), 30);
    EXPECT_EQ(layer->getOpacity(), 100);
    EXPECT_TRUE(layer->getColor() == tdc3(50, 100, 125));
    EXPECT_FLOAT_EQ(root->getSkewX(), 5);
    EXPECT_FLOAT_EQ(root->getSkewY(), 10);
    EXPECT_TRUE(root->isVisible());
    EXPECT_TRUE(showsWholeImage());
    step(0.5f);
    EXPECT_TRUE(root->getPosition().equals(TDPoint(100, 590)));
    EXPECT_FLOAT_EQ(root->getScaleY(), 5);
    EXPECT_FLOAT_EQ(root->getRotationY(), 60);
    EXPECT_EQ(layer->getOpacity(), 200);
    EXPECT_TRUE(layer->getColor() == tdc3(100, 200, 250));
    EXPECT_FALSE(root->isVisible());
    EXPECT_TRUE(sprite->isFrameDisplayed(TDSpriteFrameCache::sharedSpriteFrameCache()->getSpriteFrame("b.png")));
}

// Compares a timeline with one eased keyframe pair against a plain node running the ease action it
// should match. The curves themselves are not written out here: both nodes are stepped together
// and must agree at 0, 0.3 and 0.6 seconds. For "linear" that means 0, 30 and 60 degrees.
TEST_F(TimelineTest, EachEasingTypeShapesTheTweenAsItsEaseAction)
{
    // easing is the word put into the source; reference wraps the plain rotation in the matching
    // ease action, or returns it as it is where no easing is expected.
    struct Case {
        const char* easing;
        std::function<TDActionInterval*(TDActionInterval*)> reference;
    };
    // All sources carry the option 2. It is the rate or period argument of the in, out and elastic
    // references, while the bounce, back and instant ones take no such argument, so there the
    // option must make no difference.
    const Case cases[] = {
        {"linear", [](TDActionInterval* a) { return a; }},
        {"in", [](TDActionInterval* a) { return TDEaseIn::create(a, 2); }},
        {"out", [](TDActionInterval* a) { return TDEaseOut::create(a, 2); }},
        {"inOut", [](TDActionInterval* a) { return TDEaseInOut::create(a, 2); }},
        {"elasticIn", [](TDActionInterval* a) { return TDEaseElasticIn::create(a, 2); }},
        {"elasticOut", [](TDActionInterval* a) { return TDEaseElasticOut::create(a, 2); }},
        {"elasticInOut", [](TDActionInterval* a) { return TDEaseElasticInOut::create(a, 2); }},
        {"bounceIn", [](TDActionInterval* a) { return TDEaseBounceIn::create(a); }},
        {"bounceOut", [](TDActionInterval* a) { return TDEaseBounceOut::create(a); }},
        {"bounceInOut", [](TDActionInterval* a) { return TDEaseBounceInOut::create(a); }},
        {"backIn", [](TDActionInterval* a) { return TDEaseBackIn::create(a); }},
        {"backOut", [](TDActionInterval* a) { return TDEaseBackOut::create(a); }},
        {"backInOut", [](TDActionInterval* a) { return TDEaseBackInOut::create(a); }},
        // Jumps to the next keyframe at once.
        {"instant", [](TDActionInterval* a) { return TDBEaseInstant::create(a); }},
        // Unknown: no easing, and a line.
        {"20", [](TDActionInterval* a) { return a; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.easing);
        // The unknown type goes into the JSON as the bare number 20, the others as quoted words.
        const std::string easing = std::string(c.easing) == "20" ? "20" : std::string("\"") + c.easing + "\"";
        TDNode* root = load(std::string(R"({"sequences": [{"name": "turn", "duration": 1}],
            "root": {"class": "TDNode", "properties": {"rotation": 0}, "timelines": {"turn": {"rotation": [
              {"time": 0, "value": 0, "easing": )") +
                            easing + R"(, "option": 2},
              {"time": 1, "value": 100}]}}}})");
        TDNode* reference = TDNode::create();
        keepRunning(reference);
        // Starts from a new node's rotation, 0, and goes to 100 in one second, the same span as
        // the two keyframes.
        reference->runAction(c.reference(TDBRotateTo::create(1, 100)));
        // Made anew for each case, so that the line about type 20 is looked for only in the run
        // that should write it and must be missing from the others.
        LogCapture log;
        manager()->runAnimationsForSequenceNamed("turn");
        EXPECT_EQ(log.contains("TDBReader: Unkown easing type 20"), easing == "20");
        for (float dt : {0.0f, 0.3f, 0.3f}) {
            step(dt);
            EXPECT_FLOAT_EQ(root->getRotation(), reference->getRotation());
        }
    }
    EXPECT_FLOAT_EQ(TDNode::create()->getRotation(), 0);
}

// Starting a sequence also resets what earlier ones changed: a property that the new sequence does
// not animate goes back to the value given under "properties". No step() is needed, because single
// keyframes and base values are applied inside the run call itself.
TEST_F(TimelineTest, PropertiesASequenceLeavesAloneReturnToTheirBaseValues)
{
    TDNode* root = load(R"({
      "sequences": [{"name": "a", "duration": 1}, {"name": "b", "duration": 1}, {"name": "c", "duration": 1}],
      "root": {"class": "TDLayerColor",
        "properties": {"position": [10, 10], "opacity": 255, "rotation": 5},
        "timelines": {
          "a": {"position": [{"time": 0, "value": [100, 100]}], "opacity": [{"time": 0, "value": 0}]},
          "b": {"opacity": [{"time": 0, "value": 50}]},
          "c": {"rotation": []}
        }}})");
    TDLayerColor* layer = static_cast<TDLayerColor*>(root);
    // One keyframe: set at the start, nothing runs after it.
    manager()->runAnimationsForSequenceNamed("a");
    EXPECT_TRUE(root->getPosition().equals(TDPoint(100, 100)));
    EXPECT_EQ(layer->getOpacity(), 0);
    EXPECT_EQ(root->numberOfRunningActions(), 1u);  // the completion only
    manager()->runAnimationsForSequenceNamed("b");
    // Sequence "b" has no position timeline, so the (100, 100) left by "a" gives way to the base
    // (10, 10), while opacity takes the keyframe's 50 and not the base 255.
    EXPECT_TRUE(root->getPosition().equals(TDPoint(10, 10)));
    EXPECT_EQ(layer->getOpacity(), 50);
    // No keyframes at all: the base value.
    root->setRotation(77);
    manager()->runAnimationsForSequenceNamed("c");
    EXPECT_FLOAT_EQ(root->getRotation(), 5);
    EXPECT_EQ(layer->getOpacity(), 255);
}

// A tween time of 0.5 puts a passage from the current state in front of the sequence. Position
// slides to its first keyframe during that time, visible switches at its end, and the completion
// comes after tween plus duration: 0.5 + 1 = 1.5 seconds.
TEST_F(TimelineTest, ATweenReachesTheFirstFrameOverTimeAndDelaysTheCompletion)
{
    ProbeLayer* screen = nullptr;
    TDNode* root = load(R"({
      "sequences": [{"name": "show", "duration": 1}],
      "root": {"class": "TDLayer", "customClass": "ProbeLayer",
        "properties": {"position": [0, 0], "visible": true},
        "timelines": {"show": {
          "position": [{"time": 0, "value": [100, 0]}],
          "visible": [{"time": 0, "value": false}]}}}})");
    screen = static_cast<ProbeLayer*>(root);
    manager()->setAnimationCompletedCallback(screen, callfunc_selector(ProbeLayer::onDone));
    manager()->runAnimationsForSequenceId(manager()->getSequenceId("show"), 0.5f);
    step(0);
    step(0.25f);
    // Half of the tween has passed, so position is midway between the current 0 and the keyframe's
    // 100.
    EXPECT_TRUE(root->getPosition().equals(TDPoint(50, 0)));
    EXPECT_TRUE(root->isVisible());
    step(0.25f);
    EXPECT_TRUE(root->getPosition().equals(TDPoint(100, 0)));
    EXPECT_FALSE(root->isVisible());
    // 0.25 + 0.25 + 0.9 = 1.4 seconds, still short of 1.5; the last 0.1 brings the completion.
    step(0.9f);
    EXPECT_EQ(screen->journal, (Journal{"loaded"}));
    step(0.1f);
    EXPECT_EQ(screen->journal, (Journal{"loaded", "done"}));
}

// Sequence "a" animates nothing and merely takes one second before handing over to "b", which has
// no successor. "b" turns 0 to 50 in half a second, so rotation tells how far it has come: 25
// degrees at 0.25 seconds.
const char* kTwoSequences = R"({
  "sequences": [{"name": "a", "duration": 1, "next": "b"}, {"name": "b", "duration": 0.5}],
  "root": {"class": "TDLayer", "customClass": "ProbeLayer", "properties": {"rotation": 0},
    "timelines": {"b": {"rotation": [{"time": 0, "value": 0}, {"time": 0.5, "value": 50}]}}}})";

// Fixes the order at the end of a sequence: it stops being the running one, then the callback is
// called, and then the chained sequence starts.
TEST_F(TimelineTest, CompletionCallsTheCallbackThenRunsTheChainedSequence)
{
    ProbeLayer* screen = static_cast<ProbeLayer*>(load(kTwoSequences));
    manager()->setAnimationCompletedCallback(screen, callfunc_selector(ProbeLayer::onDone));
    // Checked from inside the callback, which is the one place where the gap between two chained
    // sequences can be seen. The hook stays set, so the end of "b" is checked as well.
    screen->onDoneHook = [&] { EXPECT_EQ(manager()->getRunningSequence(), nullptr); };
    manager()->runAnimationsForSequenceNamed("a");
    step(0);
    step(0.5f);
    EXPECT_EQ(screen->journal, Journal{"loaded"});
    step(0.5f);
    EXPECT_EQ(screen->journal, (Journal{"loaded", "done"}));
    EXPECT_EQ(manager()->getLastCompletedSequenceName(), "a");
    ASSERT_NE(manager()->getRunningSequence(), nullptr);
    EXPECT_EQ(manager()->getRunningSequence()->getName(), "b");
    // "b" was started by the completion during the previous step, so its own time has to be opened
    // with a zero step too.
    step(0);
    step(0.25f);
    EXPECT_FLOAT_EQ(screen->getRotation(), 25);
    step(0.25f);
    EXPECT_EQ(screen->journal, (Journal{"loaded", "done", "done"}));
    EXPECT_EQ(manager()->getLastCompletedSequenceName(), "b");
}

// "a" has 0.1 seconds left when "b" starts. If its completion stayed scheduled, "done" would
// appear during the next 0.4 seconds, and a second one would follow from "b".
TEST_F(TimelineTest, ASequenceRunBeforeTheLastEndsReplacesItsCompletion)
{
    ProbeLayer* screen = static_cast<ProbeLayer*>(load(kTwoSequences));
    manager()->setAnimationCompletedCallback(screen, callfunc_selector(ProbeLayer::onDone));
    manager()->runAnimationsForSequenceNamed("a");
    step(0);
    step(0.9f);
    manager()->runAnimationsForSequenceNamed("b");
    step(0);
    step(0.4f);
    EXPECT_EQ(screen->journal, Journal{"loaded"});
    step(0.1f);
    EXPECT_EQ(screen->journal, (Journal{"loaded", "done"}));
    EXPECT_EQ(manager()->getLastCompletedSequenceName(), "b");
}

// Two callbacks are registered at once, and the arguments decide between them. With one argument
// set, the two-argument callback is called in place of the plain one; one of the two may be null.
TEST_F(TimelineTest, TheTwoArgumentCallbackIsCalledOnlyWhenAnArgumentIsSet)
{
    ProbeLayer* screen = static_cast<ProbeLayer*>(load(kTwoSequences));
    TDObject* argument = TDNode::create();
    manager()->setAnimationCompletedCallback(screen, callfunc_selector(ProbeLayer::onDone));
    manager()->setAnimationCompletedCallbackWithArgs(screen, static_cast<SEL_CallFuncOO>(&ProbeLayer::onDoneWith),
                                                     argument, nullptr);
    manager()->runAnimationsForSequenceNamed("b");
    step(0);
    step(0.5f);
    manager()->setAnimationCompletedCallbackWithArgs(screen, static_cast<SEL_CallFuncOO>(&ProbeLayer::onDoneWith),
                                                     nullptr, nullptr);
    manager()->runAnimationsForSequenceNamed("b");
    step(0);
    step(0.5f);
    // With both arguments null the plain callback, registered before, is the one called.
    EXPECT_EQ(screen->journal, (Journal{"loaded", "doneWith object null", "done"}));
}

TEST_F(TimelineTest, CallbackAndSoundKeyframesFireAtTheirTimes)
{
    // Made with new, so the test holds the one reference and gives it back after the steps that
    // pass the owner's keyframe at 0.5.
    OwnerProbe* owner = new OwnerProbe();
    ProbeLayer* screen = static_cast<ProbeLayer*>(load(R"({
      "sequences": [{"name": "in", "duration": 1,
        "callbacks": [{"time": 0.25, "selector": "onCue", "target": "root"},
                      {"time": 0.5, "selector": "onCue", "target": "owner"},
                      {"time": 0.75, "selector": "onNothing", "target": "root"}],
        "sounds": [{"time": 0, "file": "sound/a.mp3"}, {"time": 0.75, "file": "sound/b.mp3", "gain": 0.5}]}],
      "root": {"class": "TDLayer", "customClass": "ProbeLayer"}})",
                                                       owner));
    manager()->runAnimationsForSequenceNamed("in");
    step(0);
    EXPECT_EQ(audioDoor.played, Journal{"sound/a.mp3"});
    step(0.2f);
    EXPECT_EQ(screen->journal, Journal{"loaded"});
    step(0.1f);
    // The owner resolves no timeline callbacks; the screen resolves "onCue" only.
    EXPECT_EQ(screen->journal, (Journal{"loaded", "onCue"}));
    // Passes 0.5 and 0.75 in a single step: the two callbacks that cannot be resolved leave no
    // entry, and the sound at 0.75 still plays.
    step(0.5f);
    EXPECT_EQ(screen->journal, (Journal{"loaded", "onCue"}));
    EXPECT_EQ(audioDoor.played, (Journal{"sound/a.mp3", "sound/b.mp3"}));
    owner->release();
}

// A request that cannot be met must not stop or reset what is playing. Sequence "b" is therefore
// halfway through when the three bad requests come, and has to finish at 50 degrees afterwards.
TEST_F(TimelineTest, AnUnknownSequenceLogsAndChangesNothing)
{
    ProbeLayer* screen = static_cast<ProbeLayer*>(load(kTwoSequences));
    manager()->runAnimationsForSequenceNamed("b");
    step(0);
    step(0.25f);
    LogCapture log;
    manager()->runAnimationsForSequenceNamed("missing");
    // -1 is what getSequenceId() returns for an unknown name, so a caller may pass it straight on;
    // 9 belongs to neither of the two sequences.
    manager()->runAnimationsForSequenceId(-1, 0);
    manager()->runAnimationsForSequenceId(9, 0);
    EXPECT_TRUE(log.contains("TDBAnimationManager: no sequence named 'missing'"));
    EXPECT_TRUE(log.contains("TDBAnimationManager: no sequence with id -1"));
    EXPECT_TRUE(log.contains("TDBAnimationManager: no sequence with id 9"));
    EXPECT_EQ(manager()->getSequenceId("missing"), -1);
    EXPECT_EQ(manager()->getRunningSequence()->getName(), "b");
    step(0.25f);
    EXPECT_FLOAT_EQ(screen->getRotation(), 50);
}

// Builds a node whose single base value is for rotation, then gives it five timelines that cannot
// be played and one that can. The good one comes last, so it is reached only if the earlier ones
// are skipped one by one.
TEST_F(TimelineTest, KeyframesWithoutABaseOrOfTheWrongShapeAreSkippedWithALine)
{
    tdbi::Node node = layoutNode("TDLayerColor", {layoutProperty(kPropertyDegrees, "rotation", values::number(0))});
    // The first field is the id of the sequence this timeline belongs to, 0 for the first one in
    // the document. The keyframes below list time, easing, option and value, in that order.
    tdbi::NodeTimeline timeline{0, {}};
    timeline.properties.push_back({"position", kPropertyPosition, {{0, 1, 0, values::point(1, 1)}}});
    // These values have a fitting shape but no base value, so they are refused for that reason.
    // Position has one keyframe and scale two, which covers both a value set at the start and one
    // tweened.
    timeline.properties.push_back(
        {"scale", kPropertyScale, {{0, 1, 0, values::point(2, 2)}, {1, 1, 0, values::point(3, 3)}}});
    // Here the name is known and the value does not suit it: a single byte for color, and on the
    // next line a point for opacity.
    timeline.properties.push_back({"color", kPropertyByte, {{0, 1, 0, values::byte(3)}}});
    timeline.properties.push_back({"opacity", kPropertyPosition, {{0, 1, 0, values::point(1, 1)}}});
    timeline.properties.push_back(
        {"wobble", kPropertyDegrees, {{0, 1, 0, values::number(1)}, {1, 1, 0, values::number(2)}}});
    timeline.properties.push_back(
        {"rotation", kPropertyDegrees, {{0, 1, 0, values::number(0)}, {1, 1, 0, values::number(10)}}});
    node.timelines.push_back(timeline);
    tdbi::Document document = layoutDocument(node);
    tdbi::Sequence sequence;
    sequence.name = "odd";
    sequence.duration = 1;
    document.sequences.push_back(sequence);
    TDNode* root = load(document);
    LogCapture log;
    manager()->runAnimationsForSequenceNamed("odd");
    step(0);
    step(1);
    log.text();
    EXPECT_TRUE(log.contains("TDBAnimationManager: no base value for 'position'"));
    EXPECT_TRUE(log.contains("TDBAnimationManager: no base value for 'scale'"));
    EXPECT_TRUE(log.contains("TDBAnimationManager: a keyframe value of 'color' has the wrong shape"));
    EXPECT_TRUE(log.contains("TDBAnimationManager: a keyframe value of 'opacity' has the wrong shape"));
    // An unknown property name gives two lines, one for the name and one for the animation that
    // could not be made from its two keyframes.
    EXPECT_TRUE(log.contains("unsupported property name is wobble"));
    EXPECT_TRUE(log.contains("TDBReader: Failed to create animation for property: wobble"));
    // The rest plays.
    EXPECT_FLOAT_EQ(root->getRotation(), 10);
}

// Stopped at half of "b", the rotation must stay at 25 although 0.5 more seconds pass, and the
// completion due at 0.5 must not be called. That covers both the property actions and the
// completion action on the root.
TEST_F(TimelineTest, StoppingEverythingStopsTheRootAndEveryAnimatedNode)
{
    ProbeLayer* screen = static_cast<ProbeLayer*>(load(kTwoSequences));
    manager()->setAnimationCompletedCallback(screen, callfunc_selector(ProbeLayer::onDone));
    manager()->runAnimationsForSequenceNamed("b");
    step(0);
    step(0.25f);
    manager()->stopAllAnimations("b");
    step(0.5f);
    EXPECT_FLOAT_EQ(screen->getRotation(), 25);
    EXPECT_EQ(screen->journal, Journal{"loaded"});
}

// Runs the timeline actions without a document. They are run as copies where fields matter, since
// a field left out of copy() would show only there.
TEST_F(TimelineTest, TheTimelineActionsTurnTheLongWayPlayAndCopyWithTheirFields)
{
    TDNode* node = TDNode::create();
    keepRunning(node);
    TDBRotateXTo* original = TDBRotateXTo::create(1, 720);
    original->setTag(5);
    TDBRotateXTo* copy = static_cast<TDBRotateXTo*>(original->copy());
    node->runAction(copy);
    // copy() hands over a reference, and the running action is held by the node, so the test can
    // let go of its own. The copy may still be read below because it is only half played.
    copy->release();
    step(0);
    step(0.5f);
    // Half of 720 is 360: the action goes through both full turns instead of taking the shorter
    // way to an equal angle, which would be no turn at all.
    EXPECT_FLOAT_EQ(node->getRotationX(), 360);
    EXPECT_FLOAT_EQ(node->getRotationY(), 0);
    EXPECT_EQ(copy->getTag(), 5);

    TDBSoundEffect* sound = TDBSoundEffect::create("sound/a.mp3", 1.5f, -1, 0.5f);
    TDBSoundEffect* soundCopy = static_cast<TDBSoundEffect*>(sound->copy());
    EXPECT_EQ(soundCopy->getSoundFile(), "sound/a.mp3");
    EXPECT_FLOAT_EQ(soundCopy->getPitch(), 1.5f);
    EXPECT_FLOAT_EQ(soundCopy->getPan(), -1);
    EXPECT_FLOAT_EQ(soundCopy->getGain(), 0.5f);
    node->runAction(soundCopy);
    soundCopy->release();
    TDSprite* sprite = TDSprite::create();
    keepRunning(sprite);
    TDSpriteFrame* frame =
        TDSpriteFrame::createWithTexture(textureFromPixels(quadrantPicture(4, 4), 4, 4), TDRect(0, 0, 2, 2));
    TDBSetSpriteFrame* show = static_cast<TDBSetSpriteFrame*>(TDBSetSpriteFrame::create(frame)->copy());
    sprite->runAction(show);
    show->release();
    // A null frame is accepted and changes nothing: the frame set by the action before it is still
    // displayed at the end.
    sprite->runAction(TDBSetSpriteFrame::create(nullptr));
    // Only sprites show frames.
    node->runAction(TDBSetSpriteFrame::create(frame));
    // Opened after the frame action was given to the plain node, yet it catches the line, because
    // the action does its work in step() and not in runAction().
    LogCapture log;
    // Under the instant easing the turn is complete on the zero step, so 30 degrees are expected
    // without any time passing.
    node->runAction(TDBEaseInstant::create(TDBRotateYTo::create(1, 30)));
    step(0);
    EXPECT_EQ(audioDoor.played, Journal{"sound/a.mp3"});
    EXPECT_TRUE(sprite->isFrameDisplayed(frame));
    EXPECT_TRUE(log.contains("a display frame for a node that is no sprite")) << log.text();
    EXPECT_FLOAT_EQ(node->getRotationY(), 30);
}

// A parent that shows screens, as a scene does.
class ScreenHost : public TimelineTest {
protected:
    ProbeLayer* showScreen(const std::string& source, Journal* destroyed)
    {
        // Only the host is kept running. The screen comes from read() and not load(), so the
        // fixture holds no reference to it and its destruction can be observed.
        host = TDNode::create();
        keepRunning(host);
        ProbeLayer* screen = static_cast<ProbeLayer*>(read(layoutSource(source)));
        screen->label = "screen";
        // Written when the screen is destroyed, so the journal must outlive it; the tests declare
        // it as a local before the screen is made.
        screen->destroyed = destroyed;
        host->addChild(screen);
        return screen;
    }
    TDNode* host = nullptr;
};

// The callback drops the last reference to the screen in the middle of the manager's own
// completion. The manager must get through that, and must not go on to start "b" for a screen that
// has gone.
TEST_F(ScreenHost, AScreenThatRemovesItselfInItsCompletionGoesAndItsChainedSequenceNeverRuns)
{
    Journal destroyed;
    ProbeLayer* screen = showScreen(kTwoSequences, &destroyed);
    // Taken once here, as a plain pointer, and used only before the pool is drained.
    TDBAnimationManager* screenManager = manager();
    screenManager->setAnimationCompletedCallback(screen, callfunc_selector(ProbeLayer::onDone));
    screen->onDoneHook = [screen] { screen->removeFromParent(); };
    screenManager->runAnimationsForSequenceNamed("a");
    // Only the scene and the pool hold the screen.
    TDPoolManager::sharedPoolManager()->pop();
    // The drained pool is replaced at once, so that objects autoreleased later have a pool to go
    // to.
    TDPoolManager::sharedPoolManager()->push();
    step(0);
    LogCapture log;
    step(1);
    // The length of "b", so that it would have had time to play if it had been started. The empty
    // log shows that nothing complained either.
    step(0.5f);
    const std::string logged = log.text();
    EXPECT_EQ(destroyed, Journal{"screen.destroyed"});
    EXPECT_EQ(host->getChildrenCount(), 0u);
    EXPECT_EQ(logged, "");
}

// The screen holds its manager, and the manager has the screen as callback target. If that target
// were a counted reference, the two would keep each other alive and the journal would stay empty
// after the screen leaves its parent.
TEST_F(ScreenHost, AScreenWaitingForItsOwnTimelineIsFreedWhenItLeaves)
{
    Journal destroyed;
    ProbeLayer* screen = showScreen(kTwoSequences, &destroyed);
    manager()->setAnimationCompletedCallback(screen, callfunc_selector(ProbeLayer::onDone));
    TDPoolManager::sharedPoolManager()->pop();
    TDPoolManager::sharedPoolManager()->push();
    screen->removeFromParent();
    EXPECT_EQ(destroyed, Journal{"screen.destroyed"});
}

}  // namespace
}  // namespace tide::test
