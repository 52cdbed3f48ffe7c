#include "state/player/RecordReading.h"

#include <climits>
#include <cstdlib>

#include "engine/core/TDNotificationCenter.h"
#include "foundation/GameUtils.h"
#include "net/ReplyFaults.h"

namespace record_reading {

namespace {
const JsonCore::Value& sharedNull()
{
    static const JsonCore::Value null{};
    return null;
}

}  // namespace

int saturateToInt(long long value)
{
    if (value > INT_MAX) {
        return INT_MAX;
    }
    if (value < INT_MIN) {
        return INT_MIN;
    }
    return static_cast<int>(value);
}

const JsonCore::Value& memberOf(const JsonCore::Value& value, const std::string& key)
{
    const JsonCore::Object& object = value.getObject();
    auto it = object.find(key);
    return it != object.getEnd() ? it->second : sharedNull();
}

bool isPresent(const JsonCore::Value& value, const std::string& key)
{
    return !memberOf(value, key).isNull();
}

bool hasKey(const JsonCore::Value& value, const std::string& key)
{
    const JsonCore::Object& object = value.getObject();
    return object.find(key) != object.getEnd();
}

int intOf(const JsonCore::Value& value, const std::string& key)
{
    return memberOf(value, key).getInt();
}

const std::string& stringOf(const JsonCore::Value& value, const std::string& key)
{
    return memberOf(value, key).getString();
}

const JsonCore::Object& objectOf(const JsonCore::Value& value, const std::string& key)
{
    return memberOf(value, key).getObject();
}

const JsonCore::Array& arrayOf(const JsonCore::Value& value, const std::string& key)
{
    return memberOf(value, key).getArray();
}

const JsonCore::Value& sectionOf(const JsonCore::Value& owner, const std::string& key, JsonCore::ValueType type,
                                 const char* where)
{
    return sectionOf(owner, key, type, type, where);
}

const JsonCore::Value& sectionOf(const JsonCore::Value& owner, const std::string& key, JsonCore::ValueType type,
                                 JsonCore::ValueType otherType, const char* where)
{
    const JsonCore::Value& member = memberOf(owner, key);
    if (member.isNull() || member.getType() == type || member.getType() == otherType) {
        return member;
    }
    std::string expected = jsonTypeName(type);
    if (otherType != type) {
        expected += std::string(" or ") + jsonTypeName(otherType);
    }
    reportReplyFault(std::string(), std::string(where) + " \"" + key + "\"",
                     std::string("is ") + jsonTypeName(member.getType()) + ", not " + expected + "; read as empty");
    return sharedNull();
}

void keepCount(JsonCore::Value& section, const std::string& key, const std::string& where)
{
    const JsonCore::Value& count = memberOf(section, key);
    if (count.isInteger() && count.getInt() < 0) {
        section[key] = replyCount(count.getInt(), std::string(), where + " \"" + key + "\"");
    }
}

int endTimeAfter(long long seconds)
{
    return saturateToInt(static_cast<long long>(getCurrentSeconds()) + seconds);
}

int decimalOf(const std::string& text)
{
    long long number = strtoll(text.c_str(), nullptr, 10);
    return saturateToInt(number);
}

void copyPresentKeys(JsonCore::Value& target, const JsonCore::Value& source, std::initializer_list<const char*> keys,
                     bool asIntegers)
{
    for (const char* key : keys) {
        const JsonCore::Value& value = memberOf(source, key);
        if (value.isNull()) {
            continue;
        }
        if (asIntegers) {
            target[key] = value.getInt();
        } else {
            target[key] = value;
        }
    }
}

void postChange(const char* name)
{
    tide::TDNotificationCenter::sharedNotificationCenter()->postNotification(name, nullptr);
}

}  // namespace record_reading
