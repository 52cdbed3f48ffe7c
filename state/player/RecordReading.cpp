/*
 * Null-tolerant access to JSON values. The typed readers go through memberOf, which answers a
 * missing key with one shared null, so lookups chain without checks and without growing the
 * object. copyPresentKeys and storePresentEntries skip null values, so a partial change leaves the
 * other stored values standing. End times and parsed numbers are worked out in long long and
 * clamped to int last.
 */
#include "state/player/RecordReading.h"

#include <climits>
#include <cstdlib>

#include "engine/core/TDNotificationCenter.h"
#include "foundation/GameUtils.h"
#include "net/RecordView.h"

namespace record_reading {

namespace {
const JsonCore::Value& sharedNull()
{
    // Static, so the reference memberOf hands out stays valid after the call.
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

void storePlunderCopper(JsonCore::Value& dock, const JsonCore::Value& section)
{
    const JsonCore::Array& awards = arrayOf(section, "plunder_award_list");
    if (!awards.isEmpty()) {
        dock["plunder_Copper"] = intOf(awards[0], "num");
    }
}

int endTimeAfter(long long seconds)
{
    // Widened before adding, since an int sum could overflow: at clock 1000, 60 gives 1060, while
    // 2147483647 gives 2147483647.
    return saturateToInt(static_cast<long long>(getCurrentSeconds()) + seconds);
}

int decimalOf(const std::string& text)
{
    // strtoll skips leading spaces, takes a sign and stops at the first other character, so " -7x"
    // gives -7. Text beyond its range comes back as the long long limit, which is then clamped.
    long long number = strtoll(text.c_str(), nullptr, 10);
    return saturateToInt(number);
}

void copyPresentKeys(JsonCore::Value& target, const JsonCore::Value& source, std::initializer_list<const char*> keys,
                     bool asIntegers)
{
    for (const char* key : keys) {
        const JsonCore::Value& value = memberOf(source, key);
        // Skipped before target is indexed, so a source with none of the listed keys leaves target
        // untouched.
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

void storePresentEntries(JsonCore::Object& target, const JsonCore::Value& section)
{
    const JsonCore::Object& entries = section.getObject();
    for (auto it = entries.getBegin(); it != entries.getEnd(); ++it) {
        if (!it->second.isNull()) {
            target[it->first] = it->second;
        }
    }
}

void postChange(const char* name)
{
    tide::TDNotificationCenter::sharedNotificationCenter()->postNotification(name, nullptr);
}

}  // namespace record_reading
