#pragma once

#include "json/JsonValue.h"

// Reads of shared JSON (the record, the tables) that never insert what they look for.

// The member of an object value, or a null value when it is missing or value is no object.
inline const JsonCore::Value& jsonMember(const JsonCore::Value& value, const char* key)
{
    static const JsonCore::Value kNull{};
    const JsonCore::Object& object = value.getObject();
    auto it = object.find(key);
    return it != object.getEnd() ? it->second : kNull;
}

// The element of an array, or a null value past its end.
inline const JsonCore::Value& jsonElement(const JsonCore::Array& array, unsigned index)
{
    static const JsonCore::Value kNull{};
    return index < array.getSize() ? array[index] : kNull;
}
