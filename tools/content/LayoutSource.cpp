/*
 * Reads a layout written as JSON into a Document, inlining the fragments it names. The sequences
 * are read first, because autoPlay and the nodes' timelines refer to them by name; then the node
 * tree is walked from the root. A node that uses a fragment is replaced by a copy of the
 * fragment's JSON with the use's overrides merged in, and that copy goes through the same node
 * reading. The tables turn names into the numbers the format stores. A mistake is thrown as a
 * SourceError with the path to the place, and parseSource turns it into the result's error text.
 */
#include "tools/content/LayoutSource.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>
#include <utility>
#include <vector>

namespace tdbi {

using namespace tide::extension;
// Keys keep the order they are written in: properties are stored in the source's order.
using Json = nlohmann::ordered_json;

namespace {

// A type of its own, so that inlinedSize can swallow mistakes in a fragment and parseSource can
// tell them from the JSON library's exceptions, which get a different message.
class SourceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Being noreturn, it can end a function that returns a value, as in named and inferredType. The
// path comes first in the message, as in "root.children[2]: expected an object".
[[noreturn]] void fail(const std::string& where, const std::string& what)
{
    throw SourceError(where + ": " + what);
}

enum TooLarge { kTooManyNodes, kTooManyBytes };

// Shared by the early refusal of a fragment and by the counts kept while reading, so that both
// give the same message.
[[noreturn]] void failTooLarge(const std::string& where, TooLarge which)
{
    fail(where, which == kTooManyNodes
                    ? "the layout grows past " + std::to_string(kMaxSourceNodes) + " nodes with its fragments inlined"
                    : "the layout grows past " + std::to_string(kMaxInlinedBytes) + " bytes of inlined fragments");
}

// The names accepted where a source writes a "type" out, on a property or on an animated one;
// propertyTypeByName looks them up too.
const std::map<std::string, int> kTypeNames = {
    {"position", kPropertyPosition},
    {"size", kPropertySize},
    {"point", kPropertyPoint},
    {"secondPoint", kPropertySecondPoint},
    {"scale", kPropertyScale},
    {"degrees", kPropertyDegrees},
    {"integer", kPropertyInteger},
    {"float", kPropertyFloat},
    {"floatVariance", kPropertyFloatVariance},
    {"check", kPropertyCheck},
    {"spriteFrame", kPropertySpriteFrame},
    {"texture", kPropertyTexture},
    {"byte", kPropertyByte},
    {"color", kPropertyColor},
    {"colorVariance", kPropertyColorVariance},
    {"flip", kPropertyFlip},
    {"blendFunc", kPropertyBlendFunc},
    {"fontFile", kPropertyFontFile},
    {"text", kPropertyText},
    {"fontName", kPropertyFontName},
    {"labeledInteger", kPropertyLabeledInteger},
    {"block", kPropertyBlock},
    {"animation", kPropertyAnimation},
    {"layoutFile", kPropertyLayoutFile},
    {"string", kPropertyString},
    {"controlBlock", kPropertyControlBlock},
    {"scaledFloat", kPropertyScaledFloat},
    {"floatPair", kPropertyFloatPair},
};

// The type of a property the engine's loaders know, by name (the part of a per-state
// name such as "title|1" before the "|").
const std::map<std::string, int> kTypesByName = {
    {"position", kPropertyPosition},
    {"contentSize", kPropertySize},
    {"dimensions", kPropertySize},
    {"preferedSize", kPropertySize},
    {"anchorPoint", kPropertyPoint},
    {"vector", kPropertyPoint},
    {"labelAnchorPoint", kPropertyPoint},
    {"posVar", kPropertyPoint},
    {"gravity", kPropertyPoint},
    {"scale", kPropertyScale},
    {"rotation", kPropertyDegrees},
    {"rotationX", kPropertyDegrees},
    {"rotationY", kPropertyDegrees},
    {"skew", kPropertyFloatPair},
    {"tag", kPropertyInteger},
    {"totalParticles", kPropertyInteger},
    {"visible", kPropertyCheck},
    {"ignoreAnchorPointForPosition", kPropertyCheck},
    {"isTouchEnabled", kPropertyCheck},
    {"isAccelerometerEnabled", kPropertyCheck},
    {"isMouseEnabled", kPropertyCheck},
    {"isKeyboardEnabled", kPropertyCheck},
    {"isEnabled", kPropertyCheck},
    {"enabled", kPropertyCheck},
    {"selected", kPropertyCheck},
    {"zoomOnTouchDown", kPropertyCheck},
    {"clipsToBounds", kPropertyCheck},
    {"bounces", kPropertyCheck},
    {"displayFrame", kPropertySpriteFrame},
    {"normalSpriteFrame", kPropertySpriteFrame},
    {"selectedSpriteFrame", kPropertySpriteFrame},
    {"disabledSpriteFrame", kPropertySpriteFrame},
    {"spriteFrame", kPropertySpriteFrame},
    {"backgroundSpriteFrame", kPropertySpriteFrame},
    {"texture", kPropertyTexture},
    {"opacity", kPropertyByte},
    {"startOpacity", kPropertyByte},
    {"endOpacity", kPropertyByte},
    {"color", kPropertyColor},
    {"startColor", kPropertyColor},
    {"endColor", kPropertyColor},
    {"titleColor", kPropertyColor},
    {"blendFunc", kPropertyBlendFunc},
    {"flip", kPropertyFlip},
    {"fntFile", kPropertyFontFile},
    {"string", kPropertyText},
    {"fontName", kPropertyFontName},
    {"titleTTF", kPropertyFontName},
    {"fontSize", kPropertyScaledFloat},
    {"titleTTFSize", kPropertyScaledFloat},
    {"horizontalAlignment", kPropertyLabeledInteger},
    {"verticalAlignment", kPropertyLabeledInteger},
    {"emitterMode", kPropertyLabeledInteger},
    {"direction", kPropertyLabeledInteger},
    {"block", kPropertyBlock},
    {"tdControl", kPropertyControlBlock},
    {"tdbFile", kPropertyLayoutFile},
    {"container", kPropertyLayoutFile},
    {"title", kPropertyString},
    {"insetLeft", kPropertyFloat},
    {"insetTop", kPropertyFloat},
    {"insetRight", kPropertyFloat},
    {"insetBottom", kPropertyFloat},
    {"emissionRate", kPropertyFloat},
    {"duration", kPropertyFloat},
    {"life", kPropertyFloatVariance},
    {"startSize", kPropertyFloatVariance},
    {"endSize", kPropertyFloatVariance},
    {"startSpin", kPropertyFloatVariance},
    {"endSpin", kPropertyFloatVariance},
    {"angle", kPropertyFloatVariance},
    {"speed", kPropertyFloatVariance},
    {"tangentialAccel", kPropertyFloatVariance},
    {"radialAccel", kPropertyFloatVariance},
    {"startRadius", kPropertyFloatVariance},
    {"endRadius", kPropertyFloatVariance},
    {"rotatePerSecond", kPropertyFloatVariance},
};

// Where one class reads a name differently.
const std::map<std::pair<std::string, std::string>, int> kTypesByClassAndName = {
    {{"TDScrollView", "scale"}, kPropertyFloat},
    {{"TDParticleSystemQuad", "startColor"}, kPropertyColorVariance},
    {{"TDParticleSystemQuad", "endColor"}, kPropertyColorVariance},
};

// The types of the properties timelines animate.
const std::map<std::string, int> kTimelineTypes = {
    {"position", kPropertyPosition}, {"scale", kPropertyScale},
    {"skew", kPropertyFloatPair},    {"rotation", kPropertyDegrees},
    {"rotationX", kPropertyDegrees}, {"rotationY", kPropertyDegrees},
    {"opacity", kPropertyByte},      {"color", kPropertyColor},
    {"visible", kPropertyCheck},     {"displayFrame", kPropertySpriteFrame},
};

// A position without a mode is stored with 0 by modeOf and does not go through this table.
const std::map<std::string, int> kPositionModes = {
    {"bottomLeft", kPositionBottomLeft},   {"topLeft", kPositionTopLeft}, {"topRight", kPositionTopRight},
    {"bottomRight", kPositionBottomRight}, {"percent", kPositionPercent}, {"scaled", kPositionMultiplyResolution},
};

const std::map<std::string, int> kSizeModes = {
    {"absolute", kSizeAbsolute},
    {"percent", kSizePercent},
    {"inset", kSizeRelativeContainer},
    {"percentWidth", kSizeHorizontalPercent},
    {"percentHeight", kSizeVerticalPercent},
    {"scaled", kSizeMultiplyResolution},
};

// Used for scales and for scaled floats. "absolute" gives the same 0 as leaving the mode out.
const std::map<std::string, int> kScaleModes = {{"absolute", 0}, {"scaled", kScaleMultiplyResolution}};

// Who a name or selector is bound to; shared by node members, callback keyframes, blocks and
// control blocks.
const std::map<std::string, int> kTargets = {
    {"none", kTargetNone}, {"root", kTargetDocumentRoot}, {"owner", kTargetOwner}};

// Names for a keyframe's easing. Whether the option written beside it is stored is decided by the
// encoder from the easing's number.
const std::map<std::string, int> kEasings = {
    {"instant", kEasingInstant},
    {"linear", kEasingLinear},
    {"in", kEasingIn},
    {"out", kEasingOut},
    {"inOut", kEasingInOut},
    {"elasticIn", kEasingElasticIn},
    {"elasticOut", kEasingElasticOut},
    {"elasticInOut", kEasingElasticInOut},
    {"bounceIn", kEasingBounceIn},
    {"bounceOut", kEasingBounceOut},
    {"bounceInOut", kEasingBounceInOut},
    {"backIn", kEasingBackIn},
    {"backOut", kEasingBackOut},
    {"backInOut", kEasingBackInOut},
};

// Each event is a bit of its own, so a list can be combined with OR: touchDown and touchUpInside
// together give 33.
const std::map<std::string, int> kControlEvents = {
    {"touchDown", 1},      {"dragInside", 2},      {"dragOutside", 4},   {"dragEnter", 8},      {"dragExit", 16},
    {"touchUpInside", 32}, {"touchUpOutside", 64}, {"touchCancel", 128}, {"valueChanged", 256},
};

// The numbers are OpenGL's own constants for these names. A factor can also be written as a
// number, since named accepts one.
const std::map<std::string, int> kBlendFactors = {
    {"GL_ZERO", 0},
    {"GL_ONE", 1},
    {"GL_SRC_COLOR", 0x300},
    {"GL_ONE_MINUS_SRC_COLOR", 0x301},
    {"GL_SRC_ALPHA", 0x302},
    {"GL_ONE_MINUS_SRC_ALPHA", 0x303},
    {"GL_DST_ALPHA", 0x304},
    {"GL_ONE_MINUS_DST_ALPHA", 0x305},
    {"GL_DST_COLOR", 0x306},
    {"GL_ONE_MINUS_DST_COLOR", 0x307},
    {"GL_SRC_ALPHA_SATURATE", 0x308},
};

// ---- JSON values ----

void expectObject(const Json& json, const std::string& where, std::initializer_list<const char*> keys)
{
    if (!json.is_object()) {
        fail(where, "expected an object");
    }
    for (const auto& member : json.items()) {
        // A "comment" key is accepted in all objects checked here, as JSON has no comments. Other
        // unknown keys are refused, so that a misspelled key is reported instead of silently
        // ignored.
        bool known = member.key() == "comment";
        for (const char* key : keys) {
            known = known || member.key() == key;
        }
        if (!known) {
            fail(where, "unknown key \"" + member.key() + "\"");
        }
    }
}

// A null member counts as absent, so "pitch": null keeps the default. The pointer leads into the
// object and holds as long as that is not changed.
const Json* memberOf(const Json& object, const char* key)
{
    auto found = object.find(key);
    return found != object.end() && !found->is_null() ? &*found : nullptr;
}

// Null is reported as missing too, because the lookup goes through memberOf.
const Json& required(const Json& object, const char* key, const std::string& where)
{
    const Json* member = memberOf(object, key);
    if (member == nullptr) {
        fail(where, std::string("\"") + key + "\" is missing");
    }
    return *member;
}

// Accepts whole numbers and fractions. The value is narrowed to float, the precision in which the
// format stores it.
float number(const Json& json, const std::string& where)
{
    if (!json.is_number()) {
        fail(where, "expected a number");
    }
    return static_cast<float>(json.get<double>());
}

// Both bounds are included. The library reads 2.0 as a floating number, so it is refused even
// though its value is whole.
long long integer(const Json& json, const std::string& where, long long least, long long most)
{
    if (!json.is_number_integer()) {
        fail(where, "expected a whole number");
    }
    // An unsigned number above the range of long long would turn negative when converted. It is
    // replaced by most + 1, which the test below refuses; the largest bound passed in is 2^32 - 1,
    // so the addition cannot overflow.
    const long long value = json.is_number_unsigned() && json.get<unsigned long long>() > 0x7fffffffffffffffULL
                                ? most + 1
                                : json.get<long long>();
    if (value < least || value > most) {
        fail(where, "expected a whole number from " + std::to_string(least) + " to " + std::to_string(most));
    }
    return value;
}

int signedInt(const Json& json, const std::string& where)
{
    return static_cast<int>(
        integer(json, where, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

unsigned unsignedInt(const Json& json, const std::string& where)
{
    return static_cast<unsigned>(integer(json, where, 0, std::numeric_limits<uint32_t>::max()));
}

// 0 and 1 are not taken as switches.
bool boolean(const Json& json, const std::string& where)
{
    if (!json.is_boolean()) {
        fail(where, "expected true or false");
    }
    return json.get<bool>();
}

std::string text(const Json& json, const std::string& where)
{
    if (!json.is_string()) {
        fail(where, "expected a text");
    }
    return json.get<std::string>();
}

// Returns the array it was given, so that a caller can check and bind it in one step. The shape is
// the wording for the message, such as "[x, y]".
const Json& arrayOf(const Json& json, size_t count, const std::string& where, const std::string& shape)
{
    if (!json.is_array() || json.size() != count) {
        fail(where, "expected " + shape);
    }
    return json;
}

// A mistake in either number is reported at the pair's own path, without an index.
std::pair<float, float> pairOf(const Json& json, const std::string& where, const std::string& shape)
{
    const Json& pair = arrayOf(json, 2, where, shape);
    return {number(pair[0], where), number(pair[1], where)};
}

// A name of the table, or a whole number as the file stores it.
int named(const Json& json, const std::map<std::string, int>& table, const std::string& where, const char* what)
{
    // A number skips the table, so a value that has no name there can still be written. It is
    // tested for range, not for being a value the format knows.
    if (json.is_number_integer()) {
        return static_cast<int>(integer(json, where, 0, std::numeric_limits<int32_t>::max()));
    }
    if (json.is_string()) {
        auto found = table.find(json.get<std::string>());
        if (found != table.end()) {
            return found->second;
        }
    }
    // The map is sorted, so the message lists the names in alphabetical order.
    std::string names;
    for (const auto& entry : table) {
        names += (names.empty() ? "" : ", ") + entry.first;
    }
    fail(where, std::string("not a known ") + what + "; one of: " + names);
}

// The path gets ".mode" here, so callers pass the path of the property itself.
int modeOf(const Json* mode, const std::map<std::string, int>& table, const std::string& where)
{
    return mode != nullptr ? named(*mode, table, where + ".mode", "mode") : 0;
}

std::string join(const std::string& where, const std::string& key)
{
    return where + "." + key;
}

std::string indexed(const std::string& where, size_t index)
{
    return where + "[" + std::to_string(index) + "]";
}

// ---- the document ----

bool isFragmentName(const std::string& name)
{
    // The name becomes part of a file name in fragmentFolder, so dots and slashes are refused. The
    // ASCII ranges are written out so that the result does not depend on the locale.
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    });
}

// The node and its descendants, as the source gives them, each once.
template <typename Visit>
void forEachSourceNode(const Json& node, const std::string& where, const Visit& visit)
{
    // A node that is not an object is passed over here; parseNode reports it with its path when
    // the tree is read.
    if (!node.is_object()) {
        return;
    }
    visit(node, where);
    const Json* children = memberOf(node, "children");
    if (children != nullptr && children->is_array()) {
        for (size_t index = 0; index < children->size(); ++index) {
            forEachSourceNode((*children)[index], indexed(join(where, "children"), index), visit);
        }
    }
}

// Searches the node before its children and returns the first match, which can be changed in
// place. Fragments used inside the tree are not expanded yet, so their slots are not found: a use
// reaches the slots of the fragment it names and no deeper.
Json* findSlot(Json& node, const std::string& name)
{
    if (!node.is_object()) {
        return nullptr;
    }
    const Json* slot = memberOf(node, "slot");
    if (slot != nullptr && slot->is_string() && slot->get<std::string>() == name) {
        return &node;
    }
    auto children = node.find("children");
    if (children != node.end() && children->is_array()) {
        for (Json& child : *children) {
            if (Json* found = findSlot(child, name)) {
                return found;
            }
        }
    }
    return nullptr;
}

// Reads one document. The node and byte counts, the sequence names and the fragment cache build up
// over the whole reading, so a second document needs a new parser. The fragment lookup is held by
// reference and must outlive it.
class SourceParser {
public:
    explicit SourceParser(const FragmentLookup& fragments) : m_fragments(fragments) {}

    Document parse(const Json& top)
    {
        expectObject(top, "layout", {"scriptControlled", "sequences", "autoPlay", "root"});
        if (const Json* controlled = memberOf(top, "scriptControlled")) {
            m_document.jsControlled = boolean(*controlled, "scriptControlled");
        }
        if (const Json* sequences = memberOf(top, "sequences")) {
            parseSequences(*sequences);
        }
        if (const Json* autoPlay = memberOf(top, "autoPlay")) {
            // Without autoPlay the id keeps its default of -1.
            m_document.autoPlaySequenceId = sequenceId(*autoPlay, "autoPlay");
        }
        m_document.root = parseNode(required(top, "root", "layout"), "root");
        return m_document;
    }

private:
    void parseSequences(const Json& sequences)
    {
        if (!sequences.is_array()) {
            fail("sequences", "expected an array");
        }
        // Catches repeated ids; repeated names are caught by m_sequenceIds, which the rest of the
        // reading uses to turn names into ids.
        std::set<int> ids;
        for (size_t index = 0; index < sequences.size(); ++index) {
            const std::string where = indexed("sequences", index);
            const Json& json = sequences[index];
            expectObject(json, where, {"name", "id", "duration", "next", "callbacks", "sounds"});
            Sequence sequence;
            sequence.name = text(required(json, "name", where), join(where, "name"));
            const Json* id = memberOf(json, "id");
            // Without an id the sequence takes its position. That can meet a written one: if the
            // first sequence says id 1 and the second says nothing, both have 1 and the second is
            // refused.
            sequence.id = id != nullptr ? static_cast<int>(integer(*id, join(where, "id"), 0, 0x7fffffff))
                                        : static_cast<int>(index);
            // insert and emplace report through .second whether the entry is new, so this both
            // registers the sequence and finds the duplicate.
            if (!ids.insert(sequence.id).second || !m_sequenceIds.emplace(sequence.name, sequence.id).second) {
                fail(where, "a sequence of this name or id comes twice");
            }
            if (const Json* duration = memberOf(json, "duration")) {
                sequence.duration = number(*duration, join(where, "duration"));
            }
            if (const Json* callbacks = memberOf(json, "callbacks")) {
                sequence.callbacks = parseCallbacks(*callbacks, join(where, "callbacks"));
            }
            if (const Json* sounds = memberOf(json, "sounds")) {
                sequence.sounds = parseSounds(*sounds, join(where, "sounds"));
            }
            m_document.sequences.push_back(sequence);
        }
        // Names may point forward, so the chain is resolved once all are known.
        for (size_t index = 0; index < sequences.size(); ++index) {
            // Each entry of the source added one sequence above, so the index is the same in both
            // lists. Without "next" the chained id stays -1.
            if (const Json* next = memberOf(sequences[index], "next")) {
                m_document.sequences[index].chainedId = sequenceId(*next, join(indexed("sequences", index), "next"));
            }
        }
    }

    // Takes the sequence's name, not its number. The sequences have to be registered before this
    // is called.
    int sequenceId(const Json& name, const std::string& where)
    {
        auto found = m_sequenceIds.find(text(name, where));
        if (found == m_sequenceIds.end()) {
            fail(where, "no sequence is named \"" + name.get<std::string>() + "\"");
        }
        return found->second;
    }

    // All three keys are required. The keyframes keep the order of the source and are not sorted
    // by time.
    static std::vector<CallbackKeyframe> parseCallbacks(const Json& json, const std::string& where)
    {
        if (!json.is_array()) {
            fail(where, "expected an array");
        }
        std::vector<CallbackKeyframe> callbacks;
        for (size_t index = 0; index < json.size(); ++index) {
            const std::string at = indexed(where, index);
            expectObject(json[index], at, {"time", "selector", "target"});
            CallbackKeyframe callback;
            callback.time = number(required(json[index], "time", at), join(at, "time"));
            callback.selector = text(required(json[index], "selector", at), join(at, "selector"));
            callback.target = named(required(json[index], "target", at), kTargets, join(at, "target"), "target");
            callbacks.push_back(callback);
        }
        return callbacks;
    }

    // Only the time and file are required. The others keep the struct's defaults: pitch 1, pan 0
    // and gain 1.
    static std::vector<SoundKeyframe> parseSounds(const Json& json, const std::string& where)
    {
        if (!json.is_array()) {
            fail(where, "expected an array");
        }
        std::vector<SoundKeyframe> sounds;
        for (size_t index = 0; index < json.size(); ++index) {
            const std::string at = indexed(where, index);
            const Json& entry = json[index];
            expectObject(entry, at, {"time", "file", "pitch", "pan", "gain"});
            SoundKeyframe sound;
            sound.time = number(required(entry, "time", at), join(at, "time"));
            sound.file = text(required(entry, "file", at), join(at, "file"));
            if (const Json* pitch = memberOf(entry, "pitch")) {
                sound.pitch = number(*pitch, join(at, "pitch"));
            }
            if (const Json* pan = memberOf(entry, "pan")) {
                sound.pan = number(*pan, join(at, "pan"));
            }
            if (const Json* gain = memberOf(entry, "gain")) {
                sound.gain = number(*gain, join(at, "gain"));
            }
            sounds.push_back(sound);
        }
        return sounds;
    }

    // Reads a node and its subtree, or hands it to parseFragmentUse, which calls back here with
    // the expanded tree.
    Node parseNode(const Json& json, const std::string& where)
    {
        // A use is counted here, and the fragment root that takes its place is counted again, so
        // using a one-node fragment costs two. inlinedTree counts the same way, and the two must
        // stay in step.
        if (++m_nodeCount > kMaxSourceNodes) {
            failTooLarge(where, kTooManyNodes);
        }
        // Tests for the key and not for its value, so "fragment": null is reported as a missing
        // fragment rather than as a node without a class.
        if (json.is_object() && json.contains("fragment")) {
            return parseFragmentUse(json, where);
        }
        // Outside a fragment nothing could override a slot, so the key is refused there as
        // unknown.
        if (m_using.empty()) {
            expectObject(json, where,
                         {"class", "customClass", "controller", "member", "properties", "customProperties", "timelines",
                          "children"});
        } else {
            // Inside a fragment a node may be named as a slot its users override.
            expectObject(json, where,
                         {"class", "customClass", "controller", "member", "properties", "customProperties", "timelines",
                          "children", "slot"});
        }
        Node node;
        const std::string baseClass = text(required(json, "class", where), join(where, "class"));
        const Json* customClass = memberOf(json, "customClass");
        // The custom class is the name stored, but the properties are still typed by "class",
        // which stays required. A custom class over TDScrollView thus still reads its "scale" as a
        // plain float.
        node.className = customClass != nullptr ? text(*customClass, join(where, "customClass")) : baseClass;
        // Kept whether or not the layout is script-controlled; the encoder writes it only when it
        // is.
        if (const Json* controller = memberOf(json, "controller")) {
            node.controllerName = text(*controller, join(where, "controller"));
        }
        if (const Json* member = memberOf(json, "member")) {
            parseMember(*member, join(where, "member"), node);
        }
        // Must come before the timelines, which look in node.properties for the position or scale
        // they animate.
        if (const Json* properties = memberOf(json, "properties")) {
            node.properties = parseProperties(*properties, baseClass, join(where, "properties"), false);
        }
        // The last argument keeps the name tables out of it: a custom property called "position"
        // has its type told from its value.
        if (const Json* custom = memberOf(json, "customProperties")) {
            node.extraProperties = parseProperties(*custom, baseClass, join(where, "customProperties"), true);
        }
        if (const Json* timelines = memberOf(json, "timelines")) {
            parseTimelines(*timelines, node, join(where, "timelines"));
        }
        if (const Json* children = memberOf(json, "children")) {
            if (!children->is_array()) {
                fail(join(where, "children"), "expected an array");
            }
            for (size_t index = 0; index < children->size(); ++index) {
                node.children.push_back(parseNode((*children)[index], indexed(join(where, "children"), index)));
            }
        }
        return node;
    }

    // Needs both the name and the target. It is static and fills the node it is given, which lets
    // applyOverrides check a member against a scratch node.
    static void parseMember(const Json& member, const std::string& at, Node& node)
    {
        expectObject(member, at, {"name", "target"});
        node.memberName = text(required(member, "name", at), join(at, "name"));
        node.memberTarget = named(required(member, "target", at), kTargets, join(at, "target"), "target");
    }

    // ---- fragments ----

    // A use: the fragment's tree with the use's overrides on its root and on its slots, read as
    // if it were written in place.
    Node parseFragmentUse(const Json& use, const std::string& where)
    {
        // A use has no "class" or "timelines" of its own, since those come from the fragment.
        // "slot" is allowed when the use itself stands in a fragment.
        if (m_using.empty()) {
            expectObject(use, where, {"fragment", "properties", "member", "slots", "children"});
        } else {
            expectObject(use, where, {"fragment", "properties", "member", "slots", "slot", "children"});
        }
        const std::string at = join(where, "fragment");
        const std::string name = text(required(use, "fragment", where), at);
        // A copy, because the overrides below change it while the cached root has to stay as
        // written for later uses. Passing m_using refuses a fragment that is already being inlined
        // around this use.
        Json expanded = fragmentRoot(name, at, m_using);
        // The whole of the fragment as it will be inlined, before any of it is: one that doubles
        // at each level is refused at its outermost use, not once thousands of nodes are made.
        const Inlined inlined = inlinedSize(name);
        // The use is already in m_nodeCount, so the fragment's tree alone is added. The inlined
        // counts stop at one past the limit, so the sum stays small.
        if (m_nodeCount + inlined.nodes > kMaxSourceNodes) {
            failTooLarge(at, kTooManyNodes);
        }
        if (m_inlinedBytes + inlined.bytes > kMaxInlinedBytes) {
            failTooLarge(at, kTooManyBytes);
        }
        // Adds this fragment's own text; the fragments inside it add theirs when their uses are
        // read. If one of 100 bytes uses another of 50 bytes twice, the test above adds 200 at
        // once, while the running total grows by 100, 50 and 50.
        m_inlinedBytes += m_fragmentSizes[name];
        // Catches what the early count leaves out, such as fragments nested deeper than it
        // follows.
        if (m_inlinedBytes > kMaxInlinedBytes) {
            failTooLarge(at, kTooManyBytes);
        }
        // Comes before the slots, so when the fragment's root is itself a slot, the slot's
        // overrides win over the use's.
        applyOverrides(expanded, use, where);
        if (const Json* slots = memberOf(use, "slots")) {
            const std::string slotsAt = join(where, "slots");
            if (!slots->is_object()) {
                fail(slotsAt, "expected an object of overrides by slot name");
            }
            for (const auto& slot : slots->items()) {
                const std::string slotAt = join(slotsAt, slot.key());
                // A slot takes properties and a member; its class, children and timelines remain
                // the fragment's.
                expectObject(slot.value(), slotAt, {"properties", "member"});
                Json* target = findSlot(expanded, slot.key());
                if (target == nullptr) {
                    fail(slotAt, "the fragment \"" + name + "\" has no slot of this name");
                }
                applyOverrides(*target, slot.value(), slotAt);
            }
        }
        // Children of a use follow the fragment root's own (a cell that adds a part to a
        // shared body).
        if (const Json* extra = memberOf(use, "children")) {
            if (!extra->is_array()) {
                fail(join(where, "children"), "expected an array");
            }
            // Indexing creates a null member when the root has no children, and the test below
            // then turns it into an array.
            Json& children = expanded["children"];
            if (!children.is_array()) {
                children = Json::array();
            }
            for (const Json& child : *extra) {
                children.push_back(child);
            }
        }
        // Pushed only while the expanded tree is read, so that uses nested in it see this fragment
        // in their chain. It also makes parseNode accept "slot".
        m_using.push_back(name);
        // The fragment's name goes into the path, giving places such as "root.children[0](fragment
        // button).children[1]".
        Node node = parseNode(expanded, where + "(fragment " + name + ")");
        m_using.pop_back();
        return node;
    }

    // The use's properties replace the node's of the same name in place and the others follow
    // them; its member replaces the node's. Both are checked here, so that a mistake is
    // reported where the use is written.
    void applyOverrides(Json& node, const Json& overrides, const std::string& where)
    {
        if (const Json* properties = memberOf(overrides, "properties")) {
            // The result is dropped: the call is made for the errors it throws, and the merged
            // properties are parsed again when the node is read. The class is needed because some
            // names are typed by it.
            parseProperties(*properties, baseClassOf(node, where), join(where, "properties"), false);
            // If the node is itself a use of another fragment, these become that use's overrides
            // and are handed down one more level when it is read.
            Json& merged = node["properties"];
            if (!merged.is_object()) {
                merged = Json::object();
            }
            for (const auto& property : properties->items()) {
                // Replaces the whole entry, so a mode or platform in the fragment's long form is
                // lost unless the override repeats it. The ordered JSON keeps an existing key in
                // its place and appends a new one.
                merged[property.key()] = property.value();
            }
        }
        if (const Json* member = memberOf(overrides, "member")) {
            // A scratch node, filled only so that a bad member is reported at the override.
            Node checked;
            parseMember(*member, join(where, "member"), checked);
            node["member"] = *member;
        }
    }

    // What a fragment adds to the layout once inlined, counted as the reading counts it (a use is
    // a node, and so is the root it stands for) with the fragments it uses inlined too: at most
    // one past the limits. Each fragment is counted once. One that cannot be read, or that
    // includes itself, counts as nothing more: the reading of its use names the mistake.
    struct Inlined {
        size_t nodes = 0;
        size_t bytes = 0;
        void add(const Inlined& more)
        {
            // One past the limit is enough to know the layout is too large, and stopping there
            // keeps the sums from overflowing however often fragments double.
            nodes = std::min(nodes + more.nodes, kMaxSourceNodes + 1);
            bytes = std::min(bytes + more.bytes, kMaxInlinedBytes + 1);
        }
    };

    // Counts without building nodes. The result is kept by name, so a fragment used many times is
    // walked once; without that, fragments that double at each level would make the count itself
    // grow exponentially.
    Inlined inlinedSize(const std::string& name)
    {
        auto counted = m_inlined.find(name);
        if (counted != m_inlined.end()) {
            return counted->second;
        }
        // Deeper than this, the fragments are counted as they are read (the reading's own count
        // stays the rule; this one only refuses early).
        constexpr size_t kDeepestCount = 64;
        // A fragment already being counted includes itself. Returning nothing ends the recursion,
        // and the reading reports it later.
        if (m_counting.size() >= kDeepestCount ||
            std::find(m_counting.begin(), m_counting.end(), name) != m_counting.end()) {
            return Inlined();
        }
        const Json* root = nullptr;
        try {
            // Cycles are caught by m_counting, so the chain is empty; the path is empty because
            // the message is thrown away below. The pointer stays good while the count loads more
            // fragments, since a std::map does not move its entries.
            root = &fragmentRoot(name, std::string(), std::vector<std::string>());
        } catch (const SourceError&) {
            return Inlined();
        }
        m_counting.push_back(name);
        Inlined size;
        // fragmentRoot has recorded the size by now, whether it read the fragment or found it in
        // the cache.
        size.bytes = m_fragmentSizes[name];
        size.add(inlinedTree(*root));
        m_counting.pop_back();
        return m_inlined[name] = size;
    }

    // Counts the JSON as written plus the fragments it uses. A root with two children that each
    // use a one-node fragment gives 1 + 2 * (1 + 1) = 5. Children written on a use count as well,
    // since they are appended to the fragment's root.
    Inlined inlinedTree(const Json& node)
    {
        Inlined size;
        size.nodes = 1;
        // Still counted as a node, since parseNode counts before it looks at the shape.
        if (!node.is_object()) {
            return size;
        }
        const Json* fragment = memberOf(node, "fragment");
        if (fragment != nullptr && fragment->is_string()) {
            size.add(inlinedSize(fragment->get<std::string>()));
        }
        const Json* children = memberOf(node, "children");
        if (children != nullptr && children->is_array()) {
            for (const Json& child : *children) {
                size.add(inlinedTree(child));
            }
        }
        return size;
    }

    // The engine class a node is read as (it decides how some property names are typed):
    // through the fragments it names, down to a written "class".
    std::string baseClassOf(const Json& node, const std::string& where)
    {
        // A copy, so that the walk can add the fragments it passes through; a cycle among them is
        // then refused by fragmentRoot instead of looping.
        std::vector<std::string> chain = m_using;
        const Json* current = &node;
        while (current->is_object() && current->contains("fragment")) {
            const Json& name = (*current)["fragment"];
            if (!name.is_string()) {
                // An empty class matches no entry of the class table, so names get their general
                // type. The wrong name itself is reported when the use is read.
                return std::string();
            }
            current = &fragmentRoot(name.get<std::string>(), join(where, "fragment"), chain);
            chain.push_back(name.get<std::string>());
        }
        const Json* baseClass = current->is_object() ? memberOf(*current, "class") : nullptr;
        return baseClass != nullptr && baseClass->is_string() ? baseClass->get<std::string>() : std::string();
    }

    // The root of the fragment, read once; chain holds the fragments being inlined around the
    // use, so that one that includes itself is caught before it is read again.
    const Json& fragmentRoot(const std::string& name, const std::string& at, const std::vector<std::string>& chain)
    {
        if (!isFragmentName(name)) {
            fail(at, "a fragment's name is made of letters, digits, \"_\" and \"-\"");
        }
        // Comes before the cache lookup, because a fragment that includes itself is found in the
        // cache. The message shows the way round, such as "a > b > a".
        if (std::find(chain.begin(), chain.end(), name) != chain.end()) {
            std::string path;
            for (const std::string& link : chain) {
                path += link + " > ";
            }
            fail(at, "the fragment \"" + name + "\" includes itself (" + path + name + ")");
        }
        auto cached = m_fragmentRoots.find(name);
        if (cached != m_fragmentRoots.end()) {
            return cached->second;
        }
        // Calling an empty std::function throws, so a parser given no lookup treats all fragments
        // as unknown.
        const std::optional<std::string> source = m_fragments ? m_fragments(name) : std::nullopt;
        if (!source.has_value()) {
            fail(at, "no fragment is named \"" + name + "\"");
        }
        Json top;
        try {
            // Caught here so that the message names the fragment; left to parseSource it would
            // read as a mistake in the layout's own text.
            top = Json::parse(*source);
        } catch (const Json::exception& error) {
            fail(at, "the fragment \"" + name + "\" is not valid JSON: " + error.what());
        }
        const std::string where = "fragment " + name;
        expectObject(top, where, {"root"});
        const Json& root = required(top, "root", where);
        if (!root.is_object()) {
            fail(join(where, "root"), "expected an object");
        }
        // Slot names must differ within a fragment, which makes the first match in findSlot the
        // only one. Fragments used inside are not looked into, so they may repeat a name.
        std::set<std::string> slots;
        forEachSourceNode(root, join(where, "root"), [&slots](const Json& node, const std::string& place) {
            if (const Json* slot = memberOf(node, "slot")) {
                if (!slots.insert(text(*slot, join(place, "slot"))).second) {
                    fail(join(place, "slot"), "the slot \"" + slot->get<std::string>() + "\" comes twice");
                }
            }
        });
        // The length of the text as read, white space and comments included.
        m_fragmentSizes[name] = source->size();
        // Stored after all the checks, so a fragment that fails one is not cached. References to
        // the entry hold for the parser's lifetime, as entries are neither moved nor removed.
        return m_fragmentRoots.emplace(name, root).first->second;
    }

    // Keeps the source's order. An empty object gives an empty list; an array is refused.
    std::vector<Property> parseProperties(const Json& json, const std::string& baseClass, const std::string& where,
                                          bool custom)
    {
        if (!json.is_object()) {
            fail(where, "expected an object of properties by name");
        }
        std::vector<Property> properties;
        for (const auto& member : json.items()) {
            properties.push_back(
                parseProperty(baseClass, member.key(), member.value(), join(where, member.key()), custom));
        }
        return properties;
    }

    static int inferredType(const std::string& baseClass, const std::string& name, const Json& value,
                            const std::string& where, bool custom)
    {
        if (!custom) {
            // "title|1" becomes "title". Without a "|", find returns npos and substr gives the
            // whole name.
            const std::string stem = name.substr(0, name.find('|'));
            // The class table goes first, because its entries are exceptions to the general one:
            // "startColor" is a plain color except on TDParticleSystemQuad.
            auto byClass = kTypesByClassAndName.find({baseClass, stem});
            if (byClass != kTypesByClassAndName.end()) {
                return byClass->second;
            }
            auto byName = kTypesByName.find(stem);
            if (byName != kTypesByName.end()) {
                return byName->second;
            }
        }
        // Custom properties are numbers, switches or texts.
        if (value.is_number_integer()) {
            // Also reached by an ordinary property whose name is in neither table. The notation
            // decides: 3 is an integer, while 3.0 is a float.
            return kPropertyInteger;
        }
        if (value.is_number_float()) {
            return kPropertyFloat;
        }
        if (value.is_boolean()) {
            return kPropertyCheck;
        }
        if (value.is_string()) {
            return kPropertyString;
        }
        // Arrays, objects and null end here, as several types share those shapes.
        fail(where, "cannot tell the type of this property; give it a \"type\"");
    }

    static Property parseProperty(const std::string& baseClass, const std::string& name, const Json& spec,
                                  const std::string& where, bool custom)
    {
        Property property;
        property.name = name;
        const Json* value = &spec;
        const Json* mode = nullptr;
        // -1 marks a type not given yet; a "type" written as a number cannot be negative, so the
        // two do not mix.
        property.type = -1;
        // The long form: {"type": ..., "value": ..., "mode": ..., "platform": ...}.
        if (spec.is_object() && spec.contains("value")) {
            // An object without "value" is itself the value, such as a block's {"selector",
            // "target"}. This works because no type's value has a key called "value"; a new type
            // must keep to that.
            expectObject(spec, where, {"type", "value", "mode", "platform"});
            // Read directly and not through memberOf, because null is a real value for a sprite
            // frame.
            value = &spec["value"];
            mode = memberOf(spec, "mode");
            if (const Json* type = memberOf(spec, "type")) {
                property.type = named(*type, kTypeNames, join(where, "type"), "property type");
            }
            if (const Json* platform = memberOf(spec, "platform")) {
                // Limited to what fits in the single byte the encoder writes.
                property.platform = static_cast<int>(integer(*platform, join(where, "platform"), 0, 255));
            }
        }
        if (property.type < 0) {
            property.type = inferredType(baseClass, name, *value, where, custom);
        }
        property.value = parseValue(property.type, *value, mode, where);
        return property;
    }

    static Value spriteFrameValue(const Json& json, const std::string& where)
    {
        // Null stores two empty texts, and a plain text below is the file with an empty sheet.
        // Both strings are stored in all three forms.
        if (json.is_null()) {
            return values::spriteFrame("", "");
        }
        if (json.is_string()) {
            return values::spriteFrame("", json.get<std::string>());
        }
        expectObject(json, where, {"sheet", "frame"});
        return values::spriteFrame(text(required(json, "sheet", where), join(where, "sheet")),
                                   text(required(json, "frame", where), join(where, "frame")));
    }

    static Value colorValue(const Json& json, const std::string& where)
    {
        // Exactly three whole numbers from 0 to 255; a fourth one for alpha is refused.
        const Json& rgb = arrayOf(json, 3, where, "[red, green, blue]");
        return values::color(static_cast<int>(integer(rgb[0], where, 0, 255)),
                             static_cast<int>(integer(rgb[1], where, 0, 255)),
                             static_cast<int>(integer(rgb[2], where, 0, 255)));
    }

    static Value scaleValue(const Json& json, const std::string& where, int type)
    {
        // A single number scales both axes: 2 is stored as 2, 2.
        if (json.is_number()) {
            const float both = number(json, where);
            return values::scale(both, both, type);
        }
        const auto [x, y] = pairOf(json, where, "a number or [x, y]");
        return values::scale(x, y, type);
    }

    // An unused mode is an error, not ignored, so the author learns that it has no effect.
    static void refuseMode(const Json* mode, const std::string& where)
    {
        if (mode != nullptr) {
            fail(join(where, "mode"), "this type has no mode");
        }
    }

    // Turns JSON into the fields the type stores. The first switch holds the types that end in a
    // mode and returns for each of them; the second holds the rest, for which a mode is refused in
    // between. A new type with a mode belongs in the first.
    static Value parseValue(int type, const Json& json, const Json* mode, const std::string& where)
    {
        switch (type) {
            case kPropertyPosition: {
                const auto [x, y] = pairOf(json, where, "[x, y]");
                return values::position(x, y, modeOf(mode, kPositionModes, where));
            }
            case kPropertySize: {
                const auto [width, height] = pairOf(json, where, "[width, height]");
                return values::size(width, height, modeOf(mode, kSizeModes, where));
            }
            case kPropertyScale:
                return scaleValue(json, where, modeOf(mode, kScaleModes, where));
            case kPropertyScaledFloat:
                return values::scaledFloat(number(json, where), modeOf(mode, kScaleModes, where));
            default:
                break;
        }
        // Only types without a mode get this far, including numbers the format does not know.
        refuseMode(mode, where);
        switch (type) {
            case kPropertyPoint:
            case kPropertySecondPoint:
            case kPropertyFloatPair: {
                const auto [x, y] = pairOf(json, where, "[x, y]");
                // The three types are stored alike, as two floats.
                return values::point(x, y);
            }
            case kPropertyDegrees:
            case kPropertyFloat:
                return values::number(number(json, where));
            case kPropertyInteger:
            // Both are written as signed integers, so a labeled integer takes its number and not a
            // label.
            case kPropertyLabeledInteger:
                return values::integer(signedInt(json, where));
            case kPropertyFloatVariance: {
                const auto [value, variance] = pairOf(json, where, "[value, variance]");
                return values::floatVariance(value, variance);
            }
            case kPropertyCheck:
                return values::check(boolean(json, where));
            case kPropertySpriteFrame:
                return spriteFrameValue(json, where);
            case kPropertyTexture:
            case kPropertyFontFile:
            case kPropertyText:
            case kPropertyFontName:
            case kPropertyLayoutFile:
            case kPropertyString:
                return values::text(text(json, where));
            case kPropertyByte:
                return values::byte(static_cast<int>(integer(json, where, 0, 255)));
            case kPropertyColor:
                return colorValue(json, where);
            case kPropertyColorVariance: {
                expectObject(json, where, {"color", "variance"});
                // The first row is the color and the second the variance, in the order of the keys
                // below. Unlike a plain color, the components are floats and have no range test.
                float colors[2][4];
                const char* keys[2] = {"color", "variance"};
                for (int which = 0; which < 2; ++which) {
                    const std::string at = join(where, keys[which]);
                    const Json& rgba = arrayOf(required(json, keys[which], where), 4, at, "[red, green, blue, alpha]");
                    for (size_t component = 0; component < 4; ++component) {
                        colors[which][component] = number(rgba[component], at);
                    }
                }
                return values::colorVariance(colors[0], colors[1]);
            }
            case kPropertyFlip: {
                const Json& flip = arrayOf(json, 2, where, "[flip x, flip y]");
                return values::flip(boolean(flip[0], where), boolean(flip[1], where));
            }
            case kPropertyBlendFunc: {
                const Json& blend = arrayOf(json, 2, where, "[source, destination]");
                return values::blendFunc(static_cast<unsigned>(named(blend[0], kBlendFactors, where, "blend factor")),
                                         static_cast<unsigned>(named(blend[1], kBlendFactors, where, "blend factor")));
            }
            case kPropertyBlock: {
                expectObject(json, where, {"selector", "target"});
                return values::block(text(required(json, "selector", where), join(where, "selector")),
                                     named(required(json, "target", where), kTargets, join(where, "target"), "target"));
            }
            case kPropertyControlBlock: {
                expectObject(json, where, {"selector", "target", "events"});
                return values::controlBlock(
                    text(required(json, "selector", where), join(where, "selector")),
                    named(required(json, "target", where), kTargets, join(where, "target"), "target"),
                    controlEvents(required(json, "events", where), join(where, "events")));
            }
            case kPropertyAnimation: {
                expectObject(json, where, {"file", "name"});
                return values::animation(text(required(json, "file", where), join(where, "file")),
                                         text(required(json, "name", where), join(where, "name")));
            }
            default:
                // A type this format does not have stores no value (tests of the reader use it).
                return {};
        }
    }

    // A number is taken as a finished mask. A list is combined with OR, so ["touchDown",
    // "valueChanged"] gives 257, a repeated event changes nothing and an empty list gives 0.
    static unsigned controlEvents(const Json& json, const std::string& where)
    {
        if (!json.is_array()) {
            return unsignedInt(json, where);
        }
        unsigned events = 0;
        for (size_t index = 0; index < json.size(); ++index) {
            events |= static_cast<unsigned>(named(json[index], kControlEvents, indexed(where, index), "control event"));
        }
        return events;
    }

    // Reads an object whose keys are sequence names, each holding keyframe lists by property name.
    // The node's own properties must already be filled in.
    void parseTimelines(const Json& json, Node& node, const std::string& where)
    {
        if (!json.is_object()) {
            fail(where, "expected an object of timelines by sequence name");
        }
        for (const auto& sequence : json.items()) {
            const std::string at = join(where, sequence.key());
            NodeTimeline timeline;
            // The key is wrapped as JSON because sequenceId expects a JSON text. A name that
            // matches no sequence is refused.
            timeline.sequenceId = sequenceId(Json(sequence.key()), at);
            if (!sequence.value().is_object()) {
                fail(at, "expected an object of keyframe lists by property name");
            }
            for (const auto& property : sequence.value().items()) {
                timeline.properties.push_back(
                    parseAnimatedProperty(property.key(), property.value(), join(at, property.key()), node));
            }
            node.timelines.push_back(timeline);
        }
    }

    static AnimatedProperty parseAnimatedProperty(const std::string& name, const Json& json, const std::string& where,
                                                  const Node& node)
    {
        AnimatedProperty property;
        property.name = name;
        property.type = -1;
        const Json* keyframes = &json;
        if (json.is_object()) {
            expectObject(json, where, {"type", "keyframes"});
            // The long form gives the type itself, so it can animate a name that is not in the
            // table. Both of its keys are required.
            property.type = named(required(json, "type", where), kTypeNames, join(where, "type"), "property type");
            keyframes = &required(json, "keyframes", where);
        } else {
            auto found = kTimelineTypes.find(name);
            if (found == kTimelineTypes.end()) {
                fail(where, "timelines cannot animate this property");
            }
            property.type = found->second;
        }
        // Positions and scales are measured as the node's own property says.
        if (property.type == kPropertyPosition || property.type == kPropertyScale) {
            bool hasBase = false;
            for (const Property& stored : node.properties) {
                // Compares the stored name in full and looks only at the ordinary properties, so a
                // custom property of the same name does not count.
                hasBase = hasBase || stored.name == name;
            }
            if (!hasBase) {
                fail(where, "the node sets no \"" + name + "\" to animate from");
            }
        }
        if (!keyframes->is_array()) {
            fail(where, "expected an array of keyframes");
        }
        for (size_t index = 0; index < keyframes->size(); ++index) {
            property.keyframes.push_back(parseKeyframe((*keyframes)[index], property.type, indexed(where, index)));
        }
        return property;
    }

    // Keyframe values are laid out differently from property values, which is why parseValue is
    // not used here: positions and scales are stored without their mode.
    static Keyframe parseKeyframe(const Json& json, int type, const std::string& where)
    {
        expectObject(json, where, {"time", "value", "easing", "rate", "period", "option"});
        Keyframe keyframe;
        keyframe.time = number(required(json, "time", where), join(where, "time"));
        if (const Json* easing = memberOf(json, "easing")) {
            keyframe.easing = named(*easing, kEasings, join(where, "easing"), "easing");
        }
        // Three names for the one stored number. If several are given, the last in this order
        // wins, so "option" goes over "period" and "period" over "rate".
        for (const char* key : {"rate", "period", "option"}) {
            if (const Json* option = memberOf(json, key)) {
                keyframe.easingOption = number(*option, join(where, key));
            }
        }
        // May be absent here, since a sprite frame can do without it; the other types below that
        // store a value ask for it through required.
        const Json* value = memberOf(json, "value");
        const std::string at = join(where, "value");
        switch (type) {
            case kPropertyPosition:
            case kPropertyFloatPair: {
                const auto [x, y] = pairOf(required(json, "value", where), at, "[x, y]");
                keyframe.value = values::point(x, y);
                break;
            }
            case kPropertyScale: {
                // Takes a single number or a pair, like the property. The third field is the mode,
                // which a keyframe does not store, so the first two are kept.
                const Value scale = scaleValue(required(json, "value", where), at, 0);
                keyframe.value = {scale[0], scale[1]};
                break;
            }
            case kPropertyDegrees:
                keyframe.value = values::number(number(required(json, "value", where), at));
                break;
            case kPropertyCheck:
                keyframe.value = values::check(boolean(required(json, "value", where), at));
                break;
            case kPropertySpriteFrame:
                // A missing or null value becomes JSON null, which spriteFrameValue stores as two
                // empty texts.
                keyframe.value = spriteFrameValue(value != nullptr ? *value : Json(), at);
                break;
            case kPropertyByte:
                keyframe.value = values::byte(static_cast<int>(integer(required(json, "value", where), at, 0, 255)));
                break;
            case kPropertyColor:
                keyframe.value = colorValue(required(json, "value", where), at);
                break;
            default:
                // Other types keep no keyframe value.
                break;
        }
        return keyframe;
    }

    const FragmentLookup& m_fragments;
    // Checked fragment roots by name, left as written: uses work on copies.
    std::map<std::string, Json> m_fragmentRoots;
    std::map<std::string, size_t> m_fragmentSizes;
    // The finished counts of inlinedSize, by fragment name.
    std::map<std::string, Inlined> m_inlined;
    // The fragments being counted by inlinedSize, outermost first.
    std::vector<std::string> m_counting;
    // The text of all fragments inlined so far; one that is used twice counts twice.
    size_t m_inlinedBytes = 0;
    // The fragments being inlined, outermost first.
    std::vector<std::string> m_using;
    // Nodes read so far over the whole layout, with uses and the roots they stand for counted
    // separately.
    size_t m_nodeCount = 0;
    Document m_document;
    std::map<std::string, int> m_sequenceIds;
};

}  // namespace

// -1 for an unknown name, which is not a valid type.
int propertyTypeByName(const std::string& name)
{
    auto found = kTypeNames.find(name);
    return found != kTypeNames.end() ? found->second : -1;
}

// The folder is copied into the function returned, so that it can outlive the argument. The file
// is opened again at each call; within one reading the parser caches what it has loaded.
FragmentLookup fragmentFolder(const std::string& folder)
{
    return [folder](const std::string& name) -> std::optional<std::string> {
        // Binary mode keeps the bytes as they are, so the size counted for the fragment is the
        // size of the file. A file that cannot be opened is an unknown fragment.
        std::ifstream file(folder + "/" + name + ".json", std::ios::binary);
        if (!file) {
            return std::nullopt;
        }
        return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    };
}

// The document is assigned only after the whole reading has succeeded, so on an error it keeps its
// defaults. Exceptions of other types, such as one thrown by the lookup itself, pass through to
// the caller.
SourceResult parseSource(const std::string& jsonText, const FragmentLookup& fragments)
{
    SourceResult result;
    try {
        const Json top = Json::parse(jsonText);
        result.document = SourceParser(fragments).parse(top);
    } catch (const SourceError& error) {
        result.error = error.what();
    } catch (const Json::exception& error) {
        result.error = std::string("not valid JSON: ") + error.what();
    }
    return result;
}

}  // namespace tdbi
