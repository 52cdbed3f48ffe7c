/*
 * Builds the documents that start off the layout reader's fuzz target, first as trees of nodes in
 * memory and then as encoded bytes. Small helpers fill in nodes, properties, keyframes and
 * sequences; larger functions join them into whole documents, and tdbiSeeds encodes these and adds
 * some byte strings cut or put together by hand. The panel is also available by itself, because
 * the target writes it to disk for other documents to embed. Class, picture and frame names have
 * to agree with what the target registers and stores, or a seed meant to load ends up testing a
 * failed look-up.
 */
#include "tests/fuzz/TdbiSeeds.h"

#include "tools/content/LayoutEncoder.h"

namespace tide::fuzz {

using namespace tide::extension;
using tdbi::Document;
using tdbi::Node;
using tdbi::Property;
namespace values = tdbi::values;

namespace {

// Sets just the class, properties and children. Bindings, extra properties and timelines keep
// their defaults until the caller fills them in on the returned node.
Node node(const std::string& className, std::vector<Property> properties = {}, std::vector<Node> children = {})
{
    Node made;
    made.className = className;
    made.properties = std::move(properties);
    made.children = std::move(children);
    return made;
}

// The platform comes last here but third in the struct, so that callers can leave it out. One
// property in this file, the texture in screen(), sets it to 2; the others keep 0.
Property property(int type, const std::string& name, tdbi::Value value, int platform = 0)
{
    return Property{type, name, platform, std::move(value)};
}

// A chained id of -1 stands for no following sequence; any other number names the sequence to play
// next.
tdbi::Sequence sequence(const std::string& name, int id, float duration, int chained = -1)
{
    tdbi::Sequence made;
    made.name = name;
    made.id = id;
    made.duration = duration;
    made.chainedId = chained;
    return made;
}

// The option is the easing's own parameter, such as the 2 given with kEasingIn in screen().
tdbi::Keyframe keyframe(float time, tdbi::Value value, int easing = kEasingLinear, float option = 0)
{
    return tdbi::Keyframe{time, easing, option, std::move(value)};
}

// A node that stands in for another document, named without its extension. It brings a position
// and a tag of its own, for the reader to combine with the embedded root.
Node placeholder(const std::string& file)
{
    return node("TDBFile", {property(kPropertyPosition, "position", values::position(50, 50, kPositionPercent)),
                            property(kPropertyInteger, "tag", values::integer(20)),
                            property(kPropertyLayoutFile, "tdbFile", values::text(file))});
}

// Keeps the bytes and drops whatever else the encoder reports.
std::string bytesOf(const Document& document)
{
    return tdbi::encode(document).bytes;
}

// A screen with every engine class, bindings, callbacks, an embedded panel with overrides,
// timelines of every animated property and chained sequences with both channels.
Document screen()
{
    // Base and spread of a colour with four channels: here the spread of 0.5 touches just the last
    // channel.
    const float color[4] = {1, 0.5f, 0.25f, 1};
    const float variance[4] = {0, 0, 0, 0.5f};
    Node root = node(
        "FuzzScreen",
        {property(kPropertySize, "contentSize", values::size(100, 100, kSizePercent)),
         property(kPropertyCheck, "isTouchEnabled", values::check(true)),
         property(kPropertyColorVariance, "startColor", values::colorVariance(color, variance))},
        {node("TDLayerColor", {property(kPropertyPosition, "position", values::position(10, 20, kPositionTopRight)),
                               property(kPropertyByte, "opacity", values::byte(128)),
                               property(kPropertyColor, "color", values::color(1, 2, 3)),
                               property(kPropertyScale, "scale", values::scale(1, 1)),
                               property(kPropertyDegrees, "rotation", values::number(0)),
                               property(kPropertyCheck, "visible", values::check(true)),
                               property(kPropertyBlendFunc, "blendFunc", values::blendFunc(1, 0x303))}),
         node("TDLayerGradient", {property(kPropertyColor, "startColor", values::color(9, 9, 9)),
                                  property(kPropertyPoint, "vector", values::point(0, 1))}),
         node("TDNode",
              {property(kPropertyBlock, "block", values::block("onOk", kTargetDocumentRoot)),
               property(kPropertyControlBlock, "tdControl", values::controlBlock("onPress", kTargetOwner, 33)),
               property(kPropertySpriteFrame, "displayFrame", values::spriteFrame("ui.plist", "a.png")),
               property(kPropertyAnimation, "animation", values::animation("a/b.plist", "c/walk")),
               property(kPropertyTexture, "texture", values::text("t.png"), 2),
               property(kPropertyFloatPair, "skew", values::point(1, 2))}),
         placeholder("panel")});
    // The bindings below reach the children by index: 0 is the colour layer and 3 the embedded
    // panel. Putting a new child in front of them would bind the wrong nodes.
    root.memberTarget = kTargetOwner;
    root.memberName = "screen";
    // The two possible holders of a member are both tried: the root is bound on the owner, this
    // layer on the document's root.
    root.children[0].memberTarget = kTargetDocumentRoot;
    root.children[0].memberName = "backdrop";
    // These are meant for the embedded document's root. The panel declares "level" with the value
    // 1, which the 3 here overrides; it declares no "ghost", so that name has nothing to match.
    root.children[3].extraProperties = {property(kPropertyInteger, "level", values::integer(3)),
                                        property(kPropertyInteger, "ghost", values::integer(1))};
    root.extraProperties = {property(kPropertyString, "caption", values::text("Harbour"))};
    // The 0 ties this timeline to the sequence with id 0, "in"; the sequence "out" has no timeline
    // of its own.
    tdbi::NodeTimeline timeline{0, {}};
    // The last keyframe is at 0.5 while the sequence lasts 1 second, so the value has to hold for
    // the second half.
    timeline.properties.push_back(
        {"position",
         kPropertyPosition,
         {keyframe(0, values::point(0, 0), kEasingBackOut), keyframe(0.5f, values::point(10, 20))}});
    timeline.properties.push_back(
        {"scale",
         kPropertyScale,
         {keyframe(0, values::point(1, 1), kEasingIn, 2), keyframe(0.5f, values::point(2, 3))}});
    // An instant step in place of a gradual turn, with a target of two full turns.
    timeline.properties.push_back({"rotation",
                                   kPropertyDegrees,
                                   {keyframe(0, values::number(0), kEasingInstant), keyframe(1, values::number(720))}});
    // An elastic curve with its option at 0, the edge value for that parameter.
    timeline.properties.push_back(
        {"opacity",
         kPropertyByte,
         {keyframe(0, values::byte(0), kEasingElasticOut, 0), keyframe(1, values::byte(255))}});
    timeline.properties.push_back(
        {"color", kPropertyColor, {keyframe(0, values::color(0, 0, 0)), keyframe(1, values::color(255, 0, 0))}});
    // A single keyframe, away from the start, so there is no pair of values to move between.
    timeline.properties.push_back({"visible", kPropertyCheck, {keyframe(0.5f, values::check(false))}});
    // Neither of these pictures is among the files the target writes, so playing this property
    // tries frames that cannot be found.
    timeline.properties.push_back(
        {"displayFrame",
         kPropertySpriteFrame,
         {keyframe(0, values::spriteFrame("", "x.png")), keyframe(1, values::spriteFrame("s.plist", "y.png"))}});
    // The 20 lands in the easing's place and not in the option's, so the second keyframe has a
    // bare number for its easing.
    timeline.properties.push_back(
        {"skew", kPropertyFloatPair, {keyframe(0, values::point(0, 0)), keyframe(1, values::point(5, 5), 20)}});
    // The timeline is copied in here, so properties added to it after this line would be lost.
    root.children[0].timelines.push_back(timeline);
    Document document;
    document.root = root;
    // Id 0, one second long, followed by sequence 1: "in" runs into "out", which takes another
    // half second.
    tdbi::Sequence in = sequence("in", 0, 1, 1);
    // The same callback name is sent to the document's root at 0.25 and to the owner at 0.5, so
    // both kinds of target are resolved.
    in.callbacks = {{0.25f, "onCue", kTargetDocumentRoot}, {0.5f, "onCue", kTargetOwner}};
    in.sounds = {{0, "sound/open.mp3", 1, 0, 1}, {0.75f, "sound/tick.mp3", 1.5f, -1, 0.5f}};
    document.sequences = {in, sequence("out", 1, 0.5f)};
    // Names a sequence by its id, not by its place in the list; this one starts by itself when the
    // document is loaded.
    document.autoPlaySequenceId = 0;
    return document;
}

// A chain of the given number of nodes, one inside the next. It is built from the innermost
// outwards: depth 3 starts with one node and wraps it twice, and a depth of 1 or less gives a
// single node.
Node nested(int depth)
{
    Node root = node("TDNode");
    for (int level = 1; level < depth; ++level) {
        Node parent = node("TDNode");
        // Moving the subtree keeps each step cheap; copying it would repeat the whole chain at
        // every level.
        parent.children.push_back(std::move(root));
        root = std::move(parent);
    }
    return root;
}

// A document with nothing but a root: no sequences, and the other fields at their defaults.
Document of(Node root)
{
    Document document;
    document.root = std::move(root);
    return document;
}

// Every widget class the engine loads, each with every property its loader knows, over
// the fuzz target's sheet and images; and some that are wrong (insets wider than the image,
// insets without an image, a negative particle total).
Document widgets()
{
    const float color[4] = {1, 0.5f, 0.25f, 1};
    // The particles use these two arrays both ways round, so the end colour has a spread larger
    // than its base.
    const float variance[4] = {0.1f, 0, 0, 0.5f};
    // These three are shared by several widgets below, so a change to one reaches them all.
    const Property tint = property(kPropertyColor, "color", values::color(200, 100, 50));
    const Property fade = property(kPropertyByte, "opacity", values::byte(128));
    const Property blend = property(kPropertyBlendFunc, "blendFunc", values::blendFunc(0x302, 0x303));
    Node sprite =
        node("TDSprite", {property(kPropertySpriteFrame, "displayFrame", values::spriteFrame("ui.plist", "a.png")),
                          property(kPropertyFlip, "flip", values::flip(true, false)), tint, fade, blend});
    // Switches from a whole image, given with an empty sheet name, to the turned frame of the
    // sheet, so both ways of naming a picture are animated.
    tdbi::NodeTimeline frames{0, {}};
    frames.properties.push_back(
        {"displayFrame",
         kPropertySpriteFrame,
         {keyframe(0, values::spriteFrame("", "t.png")), keyframe(0.5f, values::spriteFrame("ui.plist", "r.png"))}});
    sprite.timelines.push_back(frames);
    // The size sets a width of 80 and a height of 0, so the text box is given in one direction
    // only.
    Node ttf = node("TDLabelTTF", {property(kPropertyFontName, "fontName", values::text("DejaVu Sans")),
                                   property(kPropertyScaledFloat, "fontSize", values::scaledFloat(14)),
                                   property(kPropertyText, "string", values::text("Harbour")),
                                   property(kPropertyLabeledInteger, "horizontalAlignment", values::integer(2)),
                                   property(kPropertyLabeledInteger, "verticalAlignment", values::integer(7)),
                                   property(kPropertySize, "dimensions", values::size(80, 0)), tint, fade, blend});
    // The target writes no such font file, so this takes the path of a bitmap font that cannot be
    // loaded.
    Node bitmapFont = node("TDLabelBMFont", {property(kPropertyFontFile, "fntFile", values::text("none.fnt")),
                                             property(kPropertyText, "string", values::text("42")), tint, fade, blend});
    // Insets that fit: r.png is 12 x 6, so 2 + 3 leaves 7 across and 1 + 1 leaves 4 down. The
    // content size of 5 x 5 is just as wide as the two side insets together, which leaves no
    // middle until the preferred size of 40 x 30 follows.
    Node nineSlice =
        node("TDScale9Sprite", {property(kPropertySpriteFrame, "spriteFrame", values::spriteFrame("ui.plist", "r.png")),
                                tint, fade, blend, property(kPropertySize, "contentSize", values::size(5, 5)),
                                property(kPropertySize, "preferedSize", values::size(40, 30)),
                                property(kPropertyFloat, "insetLeft", values::number(2)),
                                property(kPropertyFloat, "insetTop", values::number(1)),
                                property(kPropertyFloat, "insetRight", values::number(3)),
                                property(kPropertyFloat, "insetBottom", values::number(1))});
    // a.png is 9 wide, so a left inset of 100 leaves less than nothing for the middle and right
    // parts.
    Node tooWide =
        node("TDScale9Sprite", {property(kPropertySpriteFrame, "spriteFrame", values::spriteFrame("ui.plist", "a.png")),
                                property(kPropertyFloat, "insetLeft", values::number(100)),
                                property(kPropertySize, "preferedSize", values::size(1, 1))});
    // The inset and the size arrive with no picture to apply them to, and the height asked for is
    // 0.
    Node imageless = node("TDScale9Sprite", {property(kPropertyFloat, "insetRight", values::number(4)),
                                             property(kPropertySize, "preferedSize", values::size(20, 0))});
    // The item is switched off, so the picture for that state is the one needed, and "gone.png" is
    // not among the target's files.
    Node item = node("TDMenuItemImage",
                     {property(kPropertyBlock, "block", values::block("onOk", kTargetDocumentRoot)),
                      property(kPropertyCheck, "isEnabled", values::check(false)),
                      property(kPropertySpriteFrame, "normalSpriteFrame", values::spriteFrame("ui.plist", "a.png")),
                      property(kPropertySpriteFrame, "selectedSpriteFrame", values::spriteFrame("ui.plist", "r.png")),
                      property(kPropertySpriteFrame, "disabledSpriteFrame", values::spriteFrame("", "gone.png"))});
    Node menu = node("TDMenu", {property(kPropertyCheck, "isTouchEnabled", values::check(true))}, {item});
    // The number after the bar is the control state a property is meant for. "title|3" has the
    // bits of 1 and 2 together, unlike the other entries, which name one bit each. The 511 in the
    // callback sets the lowest nine event bits.
    Node button =
        node("TDControlButton",
             {property(kPropertyString, "title|1", values::text("Go")),
              property(kPropertyString, "title|3", values::text("-")),
              property(kPropertyFontName, "titleTTF|1", values::text("DejaVu Sans")),
              property(kPropertyScaledFloat, "titleTTFSize|1", values::scaledFloat(16)),
              property(kPropertyColor, "titleColor|2", values::color(0, 255, 0)),
              property(kPropertySpriteFrame, "backgroundSpriteFrame|1", values::spriteFrame("ui.plist", "a.png")),
              property(kPropertySpriteFrame, "backgroundSpriteFrame|2", values::spriteFrame("ui.plist", "r.png")),
              property(kPropertyPoint, "labelAnchorPoint", values::point(0, 0.5f)),
              property(kPropertySize, "preferedSize", values::size(60, 0)),
              property(kPropertyCheck, "zoomOnTouchDown", values::check(false)),
              property(kPropertyCheck, "enabled", values::check(true)),
              property(kPropertyCheck, "selected", values::check(false)),
              property(kPropertyControlBlock, "tdControl", values::controlBlock("onPress", kTargetDocumentRoot, 511))});
    // The duration of -1 makes the emitter run on without an end. Gravity and start radius are
    // both listed although they belong to different emitter modes, so the loader has to cope with
    // a value that does not suit the mode set before it.
    Node particles = node(
        "TDParticleSystemQuad",
        {property(kPropertyLabeledInteger, "emitterMode", values::integer(1)),
         property(kPropertyPoint, "posVar", values::point(4, 4)),
         property(kPropertyPoint, "gravity", values::point(0, -10)),
         property(kPropertyFloat, "emissionRate", values::number(30)),
         property(kPropertyFloat, "duration", values::number(-1)), property(kPropertyFloat, "wind", values::number(2)),
         property(kPropertyInteger, "totalParticles", values::integer(40)),
         property(kPropertyFloatVariance, "life", values::floatVariance(1, 0.5f)),
         property(kPropertyFloatVariance, "startRadius", values::floatVariance(10, 2)),
         property(kPropertyColorVariance, "startColor", values::colorVariance(color, variance)),
         property(kPropertyColorVariance, "endColor", values::colorVariance(variance, color)), blend,
         property(kPropertyTexture, "texture", values::text("t.png"))});
    // Kept apart from the working emitter, so that the bad total does not stand in the way of the
    // properties above.
    Node negative = node("TDParticleSystemQuad", {property(kPropertyInteger, "totalParticles", values::integer(-5))});
    Document document = of(node(
        "FuzzScreen", {}, {sprite, ttf, bitmapFont, nineSlice, tooWide, imageless, menu, button, particles, negative}));
    // This is the sequence the sprite's timeline belongs to. No automatic start is set for it
    // here; the target runs the sequences it finds by itself.
    document.sequences = {sequence("frames", 0, 1)};
    return document;
}

}  // namespace

// Used in two ways: as a seed in its own right, and as the file behind each placeholder that names
// "panel".
Document tdbiPanelSeed()
{
    Node panel = node("FuzzScreen", {property(kPropertyScale, "scale", values::scale(1, 1))},
                      {node("TDNode", {property(kPropertyInteger, "tag", values::integer(7))})});
    // The inner node is bound on the owner, so an embedded panel still reaches past its own root
    // for this member.
    panel.children[0].memberTarget = kTargetOwner;
    panel.children[0].memberName = "titleLine";
    // The declared value, which an embedding document may override under the same name, as
    // screen() does with 3.
    panel.extraProperties = {property(kPropertyInteger, "level", values::integer(1))};
    // Scale grows from 1 to 1.5 in both directions, and the last keyframe falls right at the end
    // of the 0.3 second sequence.
    panel.timelines.push_back(
        {0,
         {{"scale", kPropertyScale, {keyframe(0, values::point(1, 1)), keyframe(0.3f, values::point(1.5f, 1.5f))}}}});
    Document document = of(panel);
    document.sequences = {sequence("pulse", 0, 0.3f)};
    document.autoPlaySequenceId = 0;
    return document;
}

// Pairs of a seed's name and its bytes. The order has no meaning for the seeds themselves; each is
// complete without the others.
std::vector<std::pair<std::string, std::string>> tdbiSeeds()
{
    // Encoded once and used three times: as a seed, as the source of the header, and as the
    // document that gets cut short.
    const std::string full = bytesOf(screen());
    // The hand-made seeds begin with the same six bytes as a valid document. Taking them from the
    // encoder's output keeps them in step with it.
    const std::string header = full.substr(0, 6);

    // Labels whose sizes are far past any picture: each is refused, not cast to a whole number.
    const auto label = [](float fontSize, float width) {
        // Only the font size and the width vary; the height stays 0.
        return node("TDLabelTTF", {property(kPropertyFontName, "fontName", values::text("DejaVu Sans")),
                                   property(kPropertyScaledFloat, "fontSize", values::scaledFloat(fontSize)),
                                   property(kPropertyText, "string", values::text("Harbour")),
                                   property(kPropertySize, "dimensions", values::size(width, 0))});
    };
    // One value is out of range at a time: a huge size, the same below zero, and a huge width with
    // a normal size of 14. 1.8e25 is far above the largest 64-bit whole number, about 9.2e18, and
    // in C++ such a cast has no defined result.
    Node hugeLabels = node("FuzzScreen", {}, {label(1.8e25f, 80), label(-1.8e25f, 80), label(14, 1.8e25f)});

    // The same content as the plain screen, so any difference in reading comes from the script
    // flag and the controller's name.
    Document scriptControlled = screen();
    scriptControlled.jsControlled = true;
    scriptControlled.root.controllerName = "ScreenController";

    // A script-controlled root listed as its own outlet: the root holds the manager that lists it.
    Node selfOutlet = node("TDNode");
    // The target is the document's root, which is this very node.
    selfOutlet.memberTarget = kTargetDocumentRoot;
    selfOutlet.memberName = "self";
    Document scriptRootOutlet = of(selfOutlet);
    scriptRootOutlet.jsControlled = true;

    // Apart from its version this is about the smallest document there is, so the version is what
    // decides the outcome.
    Document wrongVersion = of(node("TDNode"));
    wrongVersion.version = 6;

    // Keyframes of the wrong shape, without a base value, of a name nothing animates.
    Node odd = node("TDLayerColor");
    // The position has the right type, but the node sets no base value for it. The colour is given
    // as bytes and the opacity as degrees, which do not suit those names, and "wobble" is unknown.
    odd.timelines.push_back(
        {0,
         {{"position", kPropertyPosition, {keyframe(0, values::point(1, 1))}},
          {"color", kPropertyByte, {keyframe(0, values::byte(1)), keyframe(1, values::byte(2))}},
          {"opacity", kPropertyDegrees, {keyframe(0, values::number(1))}},
          {"wobble", kPropertyDegrees, {keyframe(0, values::number(1)), keyframe(1, values::number(2))}}}});
    Document oddKeyframes = of(odd);
    oddKeyframes.sequences = {sequence("odd", 0, 1)};

    // A sequence that chains to itself, and one that chains nowhere known.
    Document chainLoop = of(node("FuzzScreen"));
    // "again" has id 0 and names 0 as its follower; "lost" names 42, which no sequence has. The
    // loop cannot hang the target, since that advances time in a fixed number of steps.
    chainLoop.sequences = {sequence("again", 0, 0.25f, 0), sequence("lost", 1, 0.25f, 42)};

    // A scroll view over an embedded container, with a child that goes into the container.
    Node scrollView = node("TDScrollView",
                           {property(kPropertySize, "contentSize", values::size(400, 300)),
                            property(kPropertyCheck, "clipsToBounds", values::check(false)),
                            property(kPropertyCheck, "bounces", values::check(false)),
                            property(kPropertyLayoutFile, "container", values::text("panel")),
                            property(kPropertyFloat, "scale", values::number(2)),
                            property(kPropertyLabeledInteger, "direction", values::integer(1))},
                           {node("TDNode", {property(kPropertyInteger, "tag", values::integer(3))})});

    // The unknown class sits two levels down under classes that do load, so reading fails in the
    // middle of a tree and not at its root.
    Node unknownInside = node("FuzzScreen", {}, {node("TDNode", {}, {node("Missing")})});
    // A property type of 30 with no value, followed by a known type that also has none, so the
    // second is read right after the unknown one.
    Node unknownType = node("TDNode", {property(30, "future", {}), property(kPropertyInteger, "tag", {})});

    // The byte string for "bad_string_index" is given its length of 7, because it contains a zero
    // byte and would otherwise end after the first character. "truncated" drops the last 7 bytes
    // of the full screen, and "zero_run" puts nine zero bytes and one of all ones after the
    // header. "deep_nesting" is 300 nodes deep.
    return {
        {"screen", full},
        {"widgets", bytesOf(widgets())},
        {"panel", bytesOf(tdbiPanelSeed())},
        {"script_controlled", bytesOf(scriptControlled)},
        {"script_root_outlet", bytesOf(scriptRootOutlet)},
        {"self_embedding", bytesOf(of(node("TDNode", {}, {placeholder("self")})))},
        {"root_is_embedded", bytesOf(of(placeholder("panel")))},
        {"empty_placeholder", bytesOf(of(node("TDNode", {}, {node("TDBFile")})))},
        {"missing_embedded", bytesOf(of(node("TDNode", {}, {placeholder("gone")})))},
        {"odd_keyframes", bytesOf(oddKeyframes)},
        {"chain_loop", bytesOf(chainLoop)},
        {"deep_nesting", bytesOf(of(nested(300)))},
        {"unknown_class_inside", bytesOf(of(unknownInside))},
        {"unknown_property_type", bytesOf(of(unknownType))},
        {"wrong_version", bytesOf(wrongVersion)},
        {"truncated", full.substr(0, full.size() - 7)},
        {"zero_run", header + std::string(9, '\0') + "\xFF"},
        {"bad_string_index", header + std::string("\x02\x00\x01X\x01\x02\x0A", 7)},
        {"scroll_view", bytesOf(of(node("FuzzScreen", {}, {scrollView})))},
        {"huge_label_sizes", bytesOf(of(hugeLabels))},
    };
}

}  // namespace tide::fuzz
