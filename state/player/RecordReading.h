#pragma once

#include <initializer_list>
#include <string>

#include "json/JsonValue.h"

// How the record reads and writes the JSON it keeps, for its merge and for the screens. The
// readers never insert members: a missing key reads as null, an object or array of another value
// reads empty. They check nothing: what they read of a reply has passed its request's
// declaration (net/ReplyDeclaration.h). The writers further down store into a section of the
// record (the keys a change carries, the dock's plunder, end times) and tell the screens of it.
namespace record_reading {

// The member of an object value, or a shared null.
const JsonCore::Value& memberOf(const JsonCore::Value& value, const std::string& key);
// Present: there and not null.
bool isPresent(const JsonCore::Value& value, const std::string& key);
// Whether the object value has the key at all, null included.
bool hasKey(const JsonCore::Value& value, const std::string& key);
int intOf(const JsonCore::Value& value, const std::string& key);
const std::string& stringOf(const JsonCore::Value& value, const std::string& key);
const JsonCore::Object& objectOf(const JsonCore::Value& value, const std::string& key);
const JsonCore::Array& arrayOf(const JsonCore::Value& value, const std::string& key);

// The writers.

// The dock's plunder in copper, stored under dock's "plunder_Copper" when section's
// "plunder_award_list" has an award: the first award's "num".
void storePlunderCopper(JsonCore::Value& dock, const JsonCore::Value& section);

// The end time of a cool-down of the given remaining seconds, on the replaceable clock;
// saturated at the int range rather than wrapping.
int endTimeAfter(long long seconds);

// The value clamped to the int range.
int saturateToInt(long long value);

// Decimal number at the start of text ("12abc" gives 12), 0 when there is none; saturated.
int decimalOf(const std::string& text);

// Each listed key that source has present is copied into target (made an object when it
// is not one), as it came or read as an integer.
void copyPresentKeys(JsonCore::Value& target, const JsonCore::Value& source, std::initializer_list<const char*> keys,
                     bool asIntegers = false);

// Each entry of the section object that is not null is stored into target, added or replacing
// the one held; a null entry leaves the one held, as a value not given.
void storePresentEntries(JsonCore::Object& target, const JsonCore::Value& section);

// Posts a change notification with a null object.
void postChange(const char* name);

}  // namespace record_reading
