#include "state/player/RecordReading.h"

#include <climits>
#include <cstdlib>
#include <vector>

#include "engine/core/TDNotificationCenter.h"
#include "foundation/GameUtils.h"
#include "net/RecordView.h"
#include "net/ReplyFaults.h"

namespace record_reading {

namespace {
const JsonCore::Value& sharedNull()
{
    static const JsonCore::Value null{};
    return null;
}

// keepCounts of one key, read through the section's view.
void keepCount(JsonCore::Value& section, const RecordView& view, const std::string& key)
{
    const JsonCore::Value& amount = memberOf(section, key);
    if (amount.isNull()) {
        return;
    }
    const int count = view[key].asCount();
    if (!amount.isInteger() || amount.getInt() != count) {
        section[key] = count;
    }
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
                                 const char* where, bool nullIsFault)
{
    const JsonCore::Value& member = memberOf(owner, key);
    if (member.getType() == type || (member.isNull() && !(nullIsFault && hasKey(owner, key)))) {
        return member;
    }
    const RecordView section = RecordView::inReply(owner, where)[key];
    if (type == JsonCore::kArray) {
        section.asArray();
    } else {
        section.asObject();
    }
    return sharedNull();
}

const JsonCore::Value& sectionOf(const JsonCore::Value& owner, const std::string& key, JsonCore::ValueType type,
                                 JsonCore::ValueType otherType, const char* where)
{
    const JsonCore::Value& member = memberOf(owner, key);
    if (member.isNull() || member.getType() == type || member.getType() == otherType) {
        return member;
    }
    // Logged as read as neither.
    RecordView::inReply(owner, where)[key].size();
    return sharedNull();
}

void keepCounts(JsonCore::Value& section, std::initializer_list<const char*> keys, const char* where)
{
    if (section.getType() != JsonCore::kObject) {
        return;
    }
    const RecordView view = RecordView::inReply(section, where);
    for (const char* key : keys) {
        keepCount(section, view, key);
    }
}

void keepEveryCount(JsonCore::Value& section, const char* where)
{
    if (section.getType() != JsonCore::kObject) {
        return;
    }
    std::vector<std::string> keys;
    for (auto it = section.getObject().getBegin(); it != section.getObject().getEnd(); ++it) {
        keys.push_back(it->first);
    }
    const RecordView view = RecordView::inReply(section, where);
    for (const std::string& key : keys) {
        keepCount(section, view, key);
    }
}

void keepEntryCounts(JsonCore::Object& entries, std::initializer_list<const char*> keys, const char* where)
{
    for (auto it = entries.getBegin(); it != entries.getEnd(); ++it) {
        keepCounts(it->second, keys, where);
    }
}

void keepEntryCounts(JsonCore::Array& entries, std::initializer_list<const char*> keys, const char* where)
{
    for (unsigned i = 0; i < entries.getSize(); ++i) {
        keepCounts(entries[i], keys, where);
    }
}

bool isId(const JsonCore::Value& value, IdKind kind)
{
    if (value.isInteger()) {
        return true;
    }
    return kind == IdKind::Text && value.isString() && !value.getString().empty();
}

int countOf(const JsonCore::Value& section, const std::string& key, const char* where)
{
    return RecordView::inReply(section, where)[key].asCount();
}

int integerOf(const JsonCore::Value& section, const std::string& key, const char* where)
{
    // A section the reply left out has nothing to say of its members.
    return section.isNull() ? 0 : RecordView::inReply(section, where)[key].asInteger();
}

std::string textOf(const JsonCore::Value& section, const std::string& key, const char* where)
{
    return section.isNull() ? std::string() : RecordView::inReply(section, where)[key].asTextOnly();
}

void storePlunderCopper(JsonCore::Value& dock, const JsonCore::Value& section, const std::string& where)
{
    const JsonCore::Array& awards = arrayOf(section, "plunder_award_list");
    if (!awards.isEmpty()) {
        const std::string list = where + " \"plunder_award_list\"[]";
        const int copper = countOf(awards[0], "num", list.c_str());
        dock["plunder_Copper"] = copper;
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
