#pragma once

#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "json/JsonValue.h"

// What an opener hands a screen, typed. A screen that takes arguments declares them as a struct
// of plain fields with one table naming each field's key in their JSON form:
//
//     struct Args {
//         int firstTab = 0;
//         std::string buildingKey;
//         static void fields(ArgFields<Args>& f)
//         {
//             f.field("first_tab", &Args::firstTab);
//             f.field("building_key", &Args::buildingKey);
//         }
//     };
//
// The JSON form is what travels: openScreen<Screen>(parent, Screen::Args{...}) writes it, and
// a library that cannot include the screen writes the same members for openNamed. The screen
// reads the struct back from its creation on (GameLayer::args()). A member the struct lacks, or
// one of another type than its field, is logged with the screen's name and left out: the field
// keeps its default. Fields: int, bool, double, float, std::string, JsonCore::Value,
// JsonCore::Object, JsonCore::Array, std::vector<int>, std::vector<std::string>.

namespace open_args_detail {

// The readable name of a JSON type ("an integer", "a string" ...).
const char* typeText(const JsonCore::Value& value);
// Logs a member of the wrong type, or a member the screen's arguments lack.
void logWrongType(const std::string& screen, const char* key, const char* wanted, const JsonCore::Value& found);
void logUnknownKey(const std::string& screen, const std::string& key, const std::vector<std::string>& known);
void logNotAnObject(const std::string& screen, const JsonCore::Value& found);

inline JsonCore::Value toJson(int value)
{
    return JsonCore::Value(value);
}
inline JsonCore::Value toJson(bool value)
{
    return JsonCore::Value(value);
}
inline JsonCore::Value toJson(double value)
{
    return JsonCore::Value(value);
}
inline JsonCore::Value toJson(float value)
{
    return JsonCore::Value(static_cast<double>(value));
}
inline JsonCore::Value toJson(const std::string& value)
{
    return JsonCore::Value(value);
}
inline JsonCore::Value toJson(const JsonCore::Value& value)
{
    return value;
}
inline JsonCore::Value toJson(const JsonCore::Object& value)
{
    return JsonCore::Value(value);
}
inline JsonCore::Value toJson(const JsonCore::Array& value)
{
    return JsonCore::Value(value);
}
JsonCore::Value toJson(const std::vector<int>& values);
JsonCore::Value toJson(const std::vector<std::string>& values);

// Each reads the value into field and answers true, or leaves field alone and answers false.
bool fromJson(const JsonCore::Value& value, int& field);
bool fromJson(const JsonCore::Value& value, bool& field);
bool fromJson(const JsonCore::Value& value, double& field);
bool fromJson(const JsonCore::Value& value, float& field);
bool fromJson(const JsonCore::Value& value, std::string& field);
bool fromJson(const JsonCore::Value& value, JsonCore::Value& field);
bool fromJson(const JsonCore::Value& value, JsonCore::Object& field);
bool fromJson(const JsonCore::Value& value, JsonCore::Array& field);
bool fromJson(const JsonCore::Value& value, std::vector<int>& field);
bool fromJson(const JsonCore::Value& value, std::vector<std::string>& field);

// What a field of that type wants, for the log line.
template <typename Field>
const char* wantedText()
{
    if constexpr (std::is_same_v<Field, int>) {
        return "an integer";
    } else if constexpr (std::is_same_v<Field, bool>) {
        return "a boolean";
    } else if constexpr (std::is_same_v<Field, double> || std::is_same_v<Field, float>) {
        return "a number";
    } else if constexpr (std::is_same_v<Field, std::string>) {
        return "a string";
    } else if constexpr (std::is_same_v<Field, JsonCore::Object>) {
        return "an object";
    } else if constexpr (std::is_same_v<Field, JsonCore::Array>) {
        return "an array";
    } else if constexpr (std::is_same_v<Field, std::vector<int>>) {
        return "an array of integers";
    } else if constexpr (std::is_same_v<Field, std::vector<std::string>>) {
        return "an array of strings";
    } else {
        return "any value";
    }
}

}  // namespace open_args_detail

// The table of an Args struct's fields, filled once by its static fields function.
template <typename Args>
class ArgFields {
public:
    // The field travels as the member key of the JSON form.
    template <typename Field>
    ArgFields& field(const char* key, Field Args::*member)
    {
        m_entries.push_back(Entry{
            key, [member](const Args& args) { return open_args_detail::toJson(args.*member); },
            [member, key](Args& args, const JsonCore::Value& value, const std::string& screen) {
                if (!open_args_detail::fromJson(value, args.*member)) {
                    open_args_detail::logWrongType(screen, key, open_args_detail::wantedText<Field>(), value);
                }
            }});
        return *this;
    }

    // The table of Args, built once.
    static const ArgFields& of()
    {
        static const ArgFields built = [] {
            ArgFields fields;
            Args::fields(fields);
            return fields;
        }();
        return built;
    }

    // The JSON form: an object with a member per field.
    JsonCore::Value write(const Args& args) const
    {
        JsonCore::Object object;
        for (const Entry& entry : m_entries) {
            object[entry.key] = entry.write(args);
        }
        return JsonCore::Value(object);
    }

    // The fields read from the JSON form (null reads as no member at all); what is missing
    // keeps its default, what is wrong is logged under the screen's name.
    Args read(const JsonCore::Value& json, const std::string& screen) const
    {
        Args args{};
        if (json.isNull()) {
            return args;
        }
        if (json.getType() != JsonCore::kObject) {
            open_args_detail::logNotAnObject(screen, json);
            return args;
        }
        const JsonCore::Object& members = json.getObject();
        for (auto it = members.getBegin(); it != members.getEnd(); ++it) {
            const Entry* entry = find(it->first);
            if (entry == nullptr) {
                open_args_detail::logUnknownKey(screen, it->first, keys());
                continue;
            }
            entry->read(args, it->second, screen);
        }
        return args;
    }

    // The members' keys, in table order.
    std::vector<std::string> keys() const
    {
        std::vector<std::string> found;
        for (const Entry& entry : m_entries) {
            found.push_back(entry.key);
        }
        return found;
    }

private:
    struct Entry {
        const char* key;
        std::function<JsonCore::Value(const Args&)> write;
        std::function<void(Args&, const JsonCore::Value&, const std::string&)> read;
    };

    const Entry* find(const std::string& key) const
    {
        for (const Entry& entry : m_entries) {
            if (key == entry.key) {
                return &entry;
            }
        }
        return nullptr;
    }

    std::vector<Entry> m_entries;
};

// The JSON form of a screen's arguments.
template <typename Args>
JsonCore::Value argsToJson(const Args& args)
{
    return ArgFields<Args>::of().write(args);
}

// The arguments read back from their JSON form; problems are logged under the screen's name.
template <typename Args>
Args argsFromJson(const JsonCore::Value& json, const std::string& screen)
{
    return ArgFields<Args>::of().read(json, screen);
}
