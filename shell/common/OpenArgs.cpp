/*
 * Converts between screen arguments and JSON values, and words the log lines for arguments that do
 * not fit. ArgFields calls the overload matching each field's type: toJson when an opener writes,
 * fromJson when a screen reads. A failed read answers false with the field untouched, which is how
 * defaults survive a bad argument.
 */
#include "shell/common/OpenArgs.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "base/TDLog.h"

namespace open_args_detail {

const char* typeText(const JsonCore::Value& value)
{
    switch (value.getType()) {
        case JsonCore::kString:
            return "a string";
        case JsonCore::kInteger:
            return "an integer";
        case JsonCore::kDouble:
            return "a number with a fraction";
        case JsonCore::kObject:
            return "an object";
        case JsonCore::kArray:
            return "an array";
        case JsonCore::kBoolean:
            return "a boolean";
        case JsonCore::kNull:
            return "null";
    }
    // Reached only when the type matches none of the cases above, so the log calls still get a
    // valid string.
    return "a value of no known type";
}

void logWrongType(const std::string& screen, const char* key, const char* wanted, const JsonCore::Value& found)
{
    tide::logMessage("%s: argument \"%s\" is %s, not %s; its default stays", screen.c_str(), key, typeText(found),
                     wanted);
}

void logUnknownKey(const std::string& screen, const std::string& key, const std::vector<std::string>& known)
{
    std::string names;
    for (const std::string& name : known) {
        // The separator goes in front of each name but the first: "a" and "b" give "a, b".
        names += (names.empty() ? "" : ", ") + name;
    }
    tide::logMessage("%s has no argument \"%s\" (its arguments: %s); left out", screen.c_str(), key.c_str(),
                     names.empty() ? "none" : names.c_str());
}

void logNotAnObject(const std::string& screen, const JsonCore::Value& found)
{
    tide::logMessage("%s: its arguments are %s, not an object; every default stays", screen.c_str(),
                     typeText(found));
}

JsonCore::Value toJson(const std::vector<int>& values)
{
    JsonCore::Array array;
    for (int value : values) {
        array.pushBack(JsonCore::Value(value));
    }
    return JsonCore::Value(array);
}

JsonCore::Value toJson(const std::vector<std::string>& values)
{
    JsonCore::Array array;
    for (const std::string& value : values) {
        array.pushBack(JsonCore::Value(value));
    }
    return JsonCore::Value(array);
}

// A number with a fraction is refused, not rounded, so the default stays.
bool fromJson(const JsonCore::Value& value, int& field)
{
    if (value.isInteger()) {
        field = value.getInt();
        return true;
    }
    // Values taken from a reply or a table may hold their numbers as text.
    if (value.isString()) {
        const std::string& text = value.getString();
        char* end = nullptr;
        // strtol sets errno on overflow but does not clear it on success, so an older error would
        // spoil the test below.
        errno = 0;
        const long number = std::strtol(text.c_str(), &end, 10);
        // The whole text must be one number in int range: "12" gives 12, while "12a" stops at the
        // "a" and fails. Empty text needs its own test because the end pointer then also stands on
        // the terminator. The errno test matters where long is as narrow as int, since an overflow
        // is then clamped to a value that passes the range test.
        if (!text.empty() && *end == '\0' && errno == 0 && number >= INT_MIN && number <= INT_MAX) {
            field = static_cast<int>(number);
            return true;
        }
    }
    return false;
}

bool fromJson(const JsonCore::Value& value, bool& field)
{
    if (value.getType() == JsonCore::kBoolean) {
        field = value.getBoolean();
        return true;
    }
    // Flags may come as the integers 0 and 1; 2 is refused, and so is the text "1".
    if (value.isInteger() && (value.getInt() == 0 || value.getInt() == 1)) {
        field = value.getInt() == 1;
        return true;
    }
    return false;
}

bool fromJson(const JsonCore::Value& value, double& field)
{
    if (value.getType() == JsonCore::kDouble) {
        field = value.getDouble();
        return true;
    }
    // A whole number may fill a fractional field: 3 is read as 3.0. Unlike for int, numbers held
    // as text are refused.
    if (value.isInteger()) {
        field = value.getInt();
        return true;
    }
    return false;
}

bool fromJson(const JsonCore::Value& value, float& field)
{
    // Reading through the double overload gives float the same accepted types; the result is then
    // narrowed to float precision.
    double wide = 0.0;
    if (!fromJson(value, wide)) {
        return false;
    }
    field = static_cast<float>(wide);
    return true;
}

bool fromJson(const JsonCore::Value& value, std::string& field)
{
    if (!value.isString()) {
        return false;
    }
    field = value.getString();
    return true;
}

// Takes a value of any type, null included, so this overload cannot report a wrong type.
bool fromJson(const JsonCore::Value& value, JsonCore::Value& field)
{
    field = value;
    return true;
}

bool fromJson(const JsonCore::Value& value, JsonCore::Object& field)
{
    if (value.getType() != JsonCore::kObject) {
        return false;
    }
    field = value.getObject();
    return true;
}

bool fromJson(const JsonCore::Value& value, JsonCore::Array& field)
{
    if (value.getType() != JsonCore::kArray) {
        return false;
    }
    field = value.getArray();
    return true;
}

bool fromJson(const JsonCore::Value& value, std::vector<int>& field)
{
    if (value.getType() != JsonCore::kArray) {
        return false;
    }
    // Elements gather in a local list, so one bad element fails the whole read without leaving the
    // field half filled. Each goes through the int overload: [1, "2"] gives 1 and 2, while [1,
    // "x"] is refused.
    std::vector<int> read;
    for (auto it = value.getArray().getBegin(); it != value.getArray().getEnd(); ++it) {
        int number = 0;
        if (!fromJson(*it, number)) {
            return false;
        }
        read.push_back(number);
    }
    field = std::move(read);
    return true;
}

bool fromJson(const JsonCore::Value& value, std::vector<std::string>& field)
{
    if (value.getType() != JsonCore::kArray) {
        return false;
    }
    std::vector<std::string> read;
    for (auto it = value.getArray().getBegin(); it != value.getArray().getEnd(); ++it) {
        // Strings must be strings already: ["a", 1] is refused as a whole, and the number is not
        // turned into text.
        if (!it->isString()) {
            return false;
        }
        read.push_back(it->getString());
    }
    field = std::move(read);
    return true;
}

}  // namespace open_args_detail
