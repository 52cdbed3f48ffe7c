#pragma once

#include <initializer_list>
#include <sstream>
#include <string>

#include "json/JsonValue.h"

namespace tide::test {

// The value as compact JSON text: a whole table shape in one comparable, readable line,
// where 30 and "30" differ.
inline std::string jsonText(const JsonCore::Value& value)
{
    std::ostringstream stream;
    value.writeToStream(stream, false, false);
    return stream.str();
}

inline std::string jsonText(const JsonCore::Object& object)
{
    return jsonText(JsonCore::Value(object));
}

inline std::string jsonText(const JsonCore::Array& array)
{
    return jsonText(JsonCore::Value(array));
}

// An array of strings, as the tables hold comma-separated lists.
inline JsonCore::Value textList(std::initializer_list<const char*> texts)
{
    JsonCore::Array list;
    for (const char* text : texts) {
        list.pushBack(JsonCore::Value(text));
    }
    return JsonCore::Value(list);
}

}  // namespace tide::test
