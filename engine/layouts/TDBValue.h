#pragma once

#include <cstdint>
#include <string>

#include "engine/core/TDObject.h"
#include "engine/core/TDTypes.h"

namespace tide::extension {

// One scalar or text value read from a layout: keyframe values, base values and custom
// properties. Numbers share one 32-bit slot, so the getters reinterpret it as asked.
class TDBValue : public TDObject {
public:
    enum Type { kIntValue = 0, kFloatValue = 1, kBoolValue = 2, kUnsignedCharValue = 3, kStringValue = 4 };

    // Each a new autoreleased value of its kind.
    static TDBValue* create(int value);
    static TDBValue* create(float value);
    static TDBValue* create(bool value);
    static TDBValue* create(unsigned char value);
    static TDBValue* create(const std::string& value);
    // Each a new value owned by the caller (one reference, not autoreleased): for a reader
    // that hands thousands of keyframe and base values straight to their holders.
    static TDBValue* newValue(int value);
    static TDBValue* newValue(float value);
    static TDBValue* newValue(bool value);
    static TDBValue* newValue(unsigned char value);

    // The slot as an int, or as a float.
    int getIntValue() const { return m_value.intValue; }
    float getFloatValue() const { return m_value.floatValue; }
    // True when the slot holds exactly 1.
    bool getBoolValue() const { return m_value.intValue == 1; }
    // The slot's low byte.
    unsigned char getByteValue() const { return static_cast<unsigned char>(m_value.intValue & 0xff); }
    const std::string& getStringValue() const { return m_string; }
    Type getType() const { return m_type; }

private:
    TDBValue() = default;

    union {
        int32_t intValue;
        float floatValue;
    } m_value{0};
    std::string m_string;
    Type m_type = kIntValue;
};

// Two numbers read from a layout as one object: the [x, y] keyframe values of positions,
// scales and float pairs, and, with the type they are stored with, the [x, y, type] base
// values. A large screen has thousands of these: one object each, not an array of values.
class TDBPairValue : public TDObject {
public:
    // Each a new pair owned by the caller (one reference, not autoreleased).
    static TDBPairValue* newPair(float x, float y);
    static TDBPairValue* newStoredPair(float x, float y, int type);

    float getX() const { return m_x; }
    float getY() const { return m_y; }
    // False for a keyframe pair, which stores no type.
    bool hasType() const { return m_hasType; }
    int getType() const { return m_type; }

private:
    TDBPairValue() = default;
    float m_x = 0.0f;
    float m_y = 0.0f;
    int m_type = 0;
    bool m_hasType = false;
};

// One three-byte colour as an object (keyframe and base values of "color"). Spelled so.
class tdColor3BWapper : public TDObject {
public:
    static tdColor3BWapper* create(const tdColor3B& color);
    const tdColor3B& getColor() const { return m_color; }

private:
    tdColor3B m_color = {0, 0, 0};
};

}  // namespace tide::extension
