#pragma once

#include <cstdio>
#include <string>

#include "json/JsonValue.h"

namespace JsonCore::test {

// An unambiguous text of a value for tables: doubles carry a "d" so that 25 and 25.0
// differ, and containers list their members in iteration order.
inline std::string describe(const Value& value)
{
    switch (value.getType()) {
        case kString:
            return "\"" + value.getString() + "\"";
        case kInteger:
            return std::to_string(value.getInt());
        case kDouble: {
            char buffer[40];
            snprintf(buffer, sizeof(buffer), "%.17gd", value.getDouble());
            return buffer;
        }
        case kObject: {
            std::string text = "{";
            for (auto it = value.getObject().getBegin(); it != value.getObject().getEnd(); ++it) {
                text += (it == value.getObject().getBegin() ? "" : ",") + it->first + ":" + describe(it->second);
            }
            return text + "}";
        }
        case kArray: {
            std::string text = "[";
            for (auto it = value.getArray().getBegin(); it != value.getArray().getEnd(); ++it) {
                text += (it == value.getArray().getBegin() ? "" : ",") + describe(*it);
            }
            return text + "]";
        }
        case kBoolean:
            return value.getBoolean() ? "true" : "false";
        case kNull:
            return "null";
    }
    return "?";
}

}  // namespace JsonCore::test
