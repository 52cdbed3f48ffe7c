#include "net/ReplyValues.h"

#include <climits>
#include <cstdio>

#include "net/ReplyFaults.h"

namespace reply_check {

// How the log shows what came.
std::string cameAs(const Value& value)
{
    char buffer[64];
    switch (value.getType()) {
        case JsonCore::kString:
            return "\"" + value.getString() + "\"";
        case JsonCore::kInteger:
            return std::to_string(value.getInt());
        case JsonCore::kDouble:
            std::snprintf(buffer, sizeof buffer, "%g", value.getDouble());
            return buffer;
        case JsonCore::kBoolean:
            return value.getBoolean() ? "true" : "false";
        default:
            return jsonTypeName(value.getType());
    }
}

std::string shownAs(const Value& value)
{
    if (value.isNull()) {
        return "nothing";
    }
    if (value.getType() == JsonCore::kObject) {
        return value.getObject().getSize() == 0 ? "empty" : "an object";
    }
    if (value.getType() == JsonCore::kArray) {
        return value.getArray().getSize() == 0 ? "empty" : "a list";
    }
    return cameAs(value);
}

// The characters of a UTF-8 text, and the byte where the first limit of them end.
std::size_t characters(const std::string& text, std::size_t limit, std::size_t* cut)
{
    std::size_t count = 0;
    *cut = text.size();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            if (count == limit) {
                *cut = i;
            }
            ++count;
        }
    }
    return count;
}

// The characters of a text, or of an integer's digits.
std::size_t textLength(const Value& value)
{
    std::size_t cut = 0;
    return value.isString() ? characters(value.getString(), 0, &cut) : std::to_string(value.getInt()).size();
}

// The text an id is used as: an integer's decimal digits, or the text itself.
std::string idText(const Value& value)
{
    return value.isInteger() ? std::to_string(value.getInt()) : value.getString();
}

}  // namespace reply_check
