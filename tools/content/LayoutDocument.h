#pragma once

#include <string>
#include <vector>

#include "engine/layouts/TDBFormat.h"

// A compiled layout as the layout writer holds it before encoding: the node tree, its
// properties and timelines, and the document's sequences, each field as the file stores
// it. Built from a readable source (LayoutSource.h) or by hand in tests.
namespace tdbi {

// One stored field of a value, in file order.
struct Field {
    enum Kind { kFloat, kUnsigned, kSigned, kByte, kString };

    Kind kind = kFloat;
    double number = 0;
    std::string text;

    static Field floating(double value) { return {kFloat, value, {}}; }
    static Field unsignedInt(double value) { return {kUnsigned, value, {}}; }
    static Field signedInt(double value) { return {kSigned, value, {}}; }
    static Field byte(double value) { return {kByte, value, {}}; }
    static Field string(const std::string& value) { return {kString, 0, value}; }
};

using Value = std::vector<Field>;

// A property record: its type id, name, platform byte (0 or 1: applied on this platform)
// and value.
struct Property {
    int type = 0;
    std::string name;
    int platform = 0;
    Value value;
};

struct Keyframe {
    float time = 0;
    int easing = tide::extension::kEasingLinear;
    // Stored only for the easing types that take an option.
    float easingOption = 0;
    Value value;
};

struct AnimatedProperty {
    std::string name;
    int type = 0;
    std::vector<Keyframe> keyframes;
};

// The keyframes of one node in one sequence.
struct NodeTimeline {
    int sequenceId = 0;
    std::vector<AnimatedProperty> properties;
};

struct Node {
    // The name the reader looks its loader up by.
    std::string className;
    // Script-controlled documents only.
    std::string controllerName;
    // 0 none, 1 the document's root, 2 the owner.
    int memberTarget = 0;
    std::string memberName;
    std::vector<NodeTimeline> timelines;
    std::vector<Property> properties;
    // The custom properties a document declares on its root (or overrides on an embedded one).
    std::vector<Property> extraProperties;
    std::vector<Node> children;
};

struct CallbackKeyframe {
    float time = 0;
    std::string selector;
    int target = 0;
};

struct SoundKeyframe {
    float time = 0;
    std::string file;
    float pitch = 1;
    float pan = 0;
    float gain = 1;
};

struct Sequence {
    float duration = 0;
    std::string name;
    int id = 0;
    int chainedId = -1;
    std::vector<CallbackKeyframe> callbacks;
    std::vector<SoundKeyframe> sounds;
};

struct Document {
    int version = tide::extension::kTDBVersion;
    bool jsControlled = false;
    std::vector<Sequence> sequences;
    int autoPlaySequenceId = -1;
    Node root;
};

// The stored fields of each property type's value, for building documents by hand.
namespace values {
Value position(float x, float y, int type = 0);
Value size(float width, float height, int type = 0);
Value point(float x, float y);
Value scale(float x, float y, int type = 0);
Value number(float value);
Value integer(int value);
Value floatVariance(float value, float variance);
Value check(bool value);
Value spriteFrame(const std::string& sheet, const std::string& file);
Value text(const std::string& value);
Value byte(int value);
Value color(int red, int green, int blue);
Value colorVariance(const float (&color)[4], const float (&variance)[4]);
Value flip(bool x, bool y);
Value blendFunc(unsigned source, unsigned destination);
Value block(const std::string& selector, int target);
Value animation(const std::string& file, const std::string& name);
Value controlBlock(const std::string& selector, int target, unsigned events);
Value scaledFloat(float value, int type = 0);
}  // namespace values

}  // namespace tdbi
